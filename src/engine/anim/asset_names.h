// Asset names from scene data become file names under content/ (clips,
// graphs, sounds). A name may use sub-folders ("birds/flap") but must stay
// inside its folder: no "..", no absolute path, no backslash or control bytes.
// ResolveContentDir picks the content folder those names are read under;
// ReadAssetRef/WriteAssetRef are the scene-data form of a Ref to such an asset.
#pragma once

#include <string>

#include "common/engine.h"
#include "common/log.h"
#include "common/registry.h"
#include "engine/core/content_dir.h"
#include "engine/core/current_engine.h"

namespace wh {

inline bool IsSafeAssetName(const std::string& name, std::string* why) {
    auto bad = [&](const char* m) {
        if (why) *why = m;
        return false;
    };
    if (name.empty()) return bad("empty name");
    if (name.front() == '/') return bad("absolute paths are not asset names");
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f || c == '\\') return bad("control characters or backslashes in the name");
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        std::string seg = name.substr(start, end - start);
        if (seg.empty() || seg == "." || seg == "..") return bad("the name leaves its content folder");
        start = end + 1;
    }
    return true;
}

// The content folder assets are read from: the caller's, else the running
// engine's, else the one the build was made with.
inline std::string ResolveContentDir(const std::string& contentDir) {
    std::string dir = contentDir;
    if (dir.empty() && CurrentEngine()) dir = CurrentEngine()->contentDir();
    if (dir.empty()) dir = DefaultContentDir();
    return dir;
}

// A field naming an asset in scene data: a string (null or "": none) looked
// up with T::Find(name, contentDir). A missing asset is logged by Find and
// reads as none; a value that is not a string is an error.
template <typename T>
bool ReadAssetRef(const Json& j, Ref<T>& v, LoadContext& ctx, const char* what) {
    v.reset();
    if (j.is_null()) return true;
    if (!j.is_string()) {
        ctx.Error(Str("expected a ", what, " name, got ", j.type_name()));
        return false;
    }
    const std::string& name = j.get_ref<const std::string&>();
    if (!name.empty()) v = T::Find(name, ctx.contentDir());
    return true;
}

template <typename T>
Json WriteAssetRef(const Ref<T>& v) {
    if (!v) return nullptr;
    return v->name();
}

}  // namespace wh
