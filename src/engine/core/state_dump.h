// The state dump: every object (path, active flags, world position, rotation,
// scale, local scale) and every described field of every component, as JSON.
// Same state, same text, byte for byte.
#pragma once

#include <map>
#include <string>

#include "common/registry.h"
#include "common/scene.h"

namespace wh {

Json DumpScene(const Scene& scene);
// Every object's path as the dump names it: names joined by '/', a sibling
// that repeats a name with "#n".
std::map<const SceneObject*, std::string> ObjectPaths(const Scene& scene);
// Every described field of one component, as the dump writes them.
Json DumpFields(const Component& c);
std::string DumpSceneText(const Scene& scene);

}  // namespace wh
