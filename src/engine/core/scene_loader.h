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

// The most a scene-data file (scene list, scene, template) may hold; ours
// are a few hundred KB.
constexpr size_t kMaxContentFileBytes = 8u << 20;

// Reads a whole regular file of at most `limit` bytes; false if it cannot be
// read, with `why` (when given) saying why: a FIFO, a device or a folder is
// never read (it could hang the load or never end), nor a file past the limit.
bool ReadTextFile(const std::string& path, std::string& out, std::string* why = nullptr,
                  size_t limit = kMaxContentFileBytes);

}  // namespace wh
