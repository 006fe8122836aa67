// A process-wide library of one kind of JSON asset (animation clips, animator
// graphs): assets built in code under a name, assets loaded from
// <content>/anim/<name><suffix> once per file, and the files or names that
// failed (each warned about once, then answered with nullptr).
//
//   static JsonAssetLibrary<AnimationClip> lib("animation clip", ".json");
//   AnimationClip* c = lib.Find(name, contentDir, [](AnimationClip& a, const Json& j,
//                                                   const std::string& dir, std::string* error) {...});
#pragma once

#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "common/log.h"
#include "common/registry.h"
#include "engine/anim/asset_names.h"

namespace wh {

template <typename T>
class JsonAssetLibrary {
  public:
    JsonAssetLibrary(const char* kind, const char* suffix) : kind_(kind), suffix_(suffix) {}

    // Builds a new asset under `name`; one built before under that name is replaced.
    T& Create(const std::string& name) {
        auto& slot = built_[name];
        slot = std::make_unique<T>(name);  // a replaced asset's Refs read none
        return *slot;
    }

    // The asset built under `name`, else the one loaded from its file, read
    // by `read(asset, json, dir, &error)` -> bool. A bad name, a missing
    // file, invalid JSON, a failed read or a JSON value of the wrong type
    // logs one warning and gives nullptr.
    template <typename Read>
    T* Find(const std::string& name, const std::string& contentDir, Read read) {
        if (auto it = built_.find(name); it != built_.end()) return it->second.get();
        std::string why;
        if (!IsSafeAssetName(name, &why)) {
            if (failed_.insert("name:" + name).second) Log::Warn(Str(kind_, " \"", name, "\": ", why));
            return nullptr;
        }
        const std::string dir = ResolveContentDir(contentDir);
        const std::string file = dir + "/anim/" + name + suffix_;
        if (auto it = loaded_.find(file); it != loaded_.end()) return it->second.get();
        if (failed_.count(file)) return nullptr;
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            failed_.insert(file);
            Log::Warn(Str(kind_, " \"", name, "\": cannot read ", file));
            return nullptr;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        Json j = Json::parse(ss.str(), nullptr, false);
        auto asset = std::make_unique<T>(name);
        std::string error = j.is_discarded() ? "not valid JSON" : "";
        // A value of the wrong JSON type deep in the file is an error, not a crash.
        auto readChecked = [&] {
            try {
                return read(*asset, j, dir, &error);
            } catch (const Json::exception& e) {
                error = e.what();
                return false;
            }
        };
        if (!error.empty() || !readChecked()) {
            failed_.insert(file);
            Log::Warn(Str(file, ": ", error));
            return nullptr;
        }
        T* raw = asset.get();
        loaded_[file] = std::move(asset);
        return raw;
    }

  private:
    const char* kind_;
    const char* suffix_;
    std::map<std::string, std::unique_ptr<T>> built_;
    std::map<std::string, std::unique_ptr<T>> loaded_;
    std::set<std::string> failed_;
};

}  // namespace wh
