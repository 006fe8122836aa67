// Reads scene data (JSON) into a Scene. See docs/scene-format.md.
// Errors name the file, the object path and the field; a scene with errors
// is not loaded.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/scene.h"

namespace wh {

class Engine;

struct SceneLoadResult {
    std::unique_ptr<Scene> scene;
    std::vector<std::string> errors;
};

// Loads the scene file (a path relative to the content folder).
SceneLoadResult LoadSceneFile(Engine& engine, const std::string& relativePath);
// Loads from text; `fileName` is used in error messages and for nothing else.
SceneLoadResult LoadSceneText(Engine& engine, const std::string& text, const std::string& fileName);

// Reads a whole file; false if it cannot be read.
bool ReadTextFile(const std::string& path, std::string& out);

}  // namespace wh
