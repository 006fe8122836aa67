// Font files through fontconfig (see font_lookup.h). The web build has no
// fontconfig: its page packs the DejaVu faces under /fonts.
#include "engine/gui/font_lookup.h"

#include <unistd.h>

#ifdef __EMSCRIPTEN__

namespace wh {

std::optional<FontFile> FindFont(const std::string& family, bool bold) {
    FontFile f;
    f.family = "DejaVu Sans";
    f.path = bold ? "/fonts/DejaVuSans-Bold.ttf" : "/fonts/DejaVuSans.ttf";
    f.exact = family == f.family;
    if (access(f.path.c_str(), R_OK) != 0) return std::nullopt;
    return f;
}

}  // namespace wh

#else

#include <fontconfig/fontconfig.h>

#include <memory>

namespace wh {

namespace {
struct PatternFree {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternFree>;
struct ConfigFree {
    void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};
using Config = std::unique_ptr<FcConfig, ConfigFree>;

const FcChar8* Bytes(const std::string& s) {
    return reinterpret_cast<const FcChar8*>(s.c_str());
}
}  // namespace

std::optional<FontFile> FindFont(const std::string& family, bool bold) {
    // A configuration of our own, freed after the lookup: fontconfig's
    // process-wide one is never released.
    Config config(FcInitLoadConfigAndFonts());
    if (!config) return std::nullopt;
    Pattern want(FcPatternCreate());
    if (!want) return std::nullopt;
    FcPatternAddString(want.get(), FC_FAMILY, Bytes(family));
    FcPatternAddInteger(want.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(want.get(), FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddInteger(want.get(), FC_WIDTH, FC_WIDTH_NORMAL);
    // Dear ImGui rasterises outlines; bitmap fonts are of no use to it.
    FcPatternAddBool(want.get(), FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config.get(), want.get(), FcMatchPattern);
    FcDefaultSubstitute(want.get());
    FcResult result = FcResultNoMatch;
    Pattern found(FcFontMatch(config.get(), want.get(), &result));
    if (!found || result != FcResultMatch) return std::nullopt;

    FcChar8* file = nullptr;
    FcBool scalable = FcFalse;
    if (FcPatternGetString(found.get(), FC_FILE, 0, &file) != FcResultMatch || !file) return std::nullopt;
    if (FcPatternGetBool(found.get(), FC_SCALABLE, 0, &scalable) == FcResultMatch && !scalable)
        return std::nullopt;
    FontFile f;
    f.path = reinterpret_cast<const char*>(file);
    // A stale font cache can name a file that is gone.
    if (access(f.path.c_str(), R_OK) != 0) return std::nullopt;
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(found.get(), FC_FAMILY, i, &name) == FcResultMatch; ++i) {
        if (i == 0) f.family = reinterpret_cast<const char*>(name);
        if (FcStrCmpIgnoreCase(name, Bytes(family)) == 0) {
            f.family = reinterpret_cast<const char*>(name);
            f.exact = true;
            break;
        }
    }
    return f;
}

}  // namespace wh

#endif  // __EMSCRIPTEN__
