// The shared font atlas (see font_atlas.h).
#include "engine/gui/font_atlas.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "common/log.h"
#include "engine/gui/font_lookup.h"

namespace wh {

namespace {
const char* kFamily = "DejaVu Sans";
// Pick takes the first entry that is large enough, so these must stay in ascending order, and
// their number must match the three slots of regular_ and bold_.
const float kSizes[3] = {16, 32, 64};

// The file of the family's regular or bold face, with a log line when it is
// missing or replaced by a substitute.
std::optional<std::string> FontPath(bool bold) {
    const char* face = bold ? "DejaVu Sans Bold" : "DejaVu Sans";
    std::optional<FontFile> f = FindFont(kFamily, bold);
    if (!f) {
        Log::Error(std::string("no font for ") + face +
                   " found through fontconfig (install fonts-dejavu-core): " +
                   (bold ? "bold text uses the regular face" : "text uses Dear ImGui's small built-in font"));
        return std::nullopt;
    }
    // A substitute face still counts as found: its path is returned after the warning.
    if (!f->exact)
        Log::Warn(std::string(face) + " is not installed (fonts-dejavu-core): text uses " + f->family + " (" +
                  f->path + ")");
    return f->path;
}
}  // namespace

ImU32 ToImColor(Color c) {
    // Clamping comes first so that an out-of-range channel cannot spill into its neighbour's byte.
    // Adding 0.5 rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128.
    auto b = [](float v) { return static_cast<ImU32>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}

FontAtlas& FontAtlas::Get() {
    static FontAtlas f;
    return f;
}

FontAtlas::FontAtlas() {
    std::optional<std::string> regular = FontPath(false);
    // Without a regular face, the bold one is not looked up: the built-in font then fills both
    // sets and one error is logged instead of two.
    std::optional<std::string> bold = regular ? FontPath(true) : std::nullopt;
    for (int i = 0; i < 3; ++i) {
        ImFontConfig cfg;
        cfg.OversampleH = 2;
        cfg.OversampleV = 1;
        cfg.PixelSnapH = false;
        if (regular) regular_[i] = atlas_.AddFontFromFileTTF(regular->c_str(), kSizes[i], &cfg);
        // Null here covers both a missing path and a file that ImGui could not load.
        if (!regular_[i]) {
            ImFontConfig d;
            d.SizePixels = kSizes[i];
            regular_[i] = atlas_.AddFontDefault(&d);
        }
        if (bold) bold_[i] = atlas_.AddFontFromFileTTF(bold->c_str(), kSizes[i], &cfg);
        // The bold slot falls back to the regular font of the same size, so Pick has a font to
        // return for either style.
        if (!bold_[i]) bold_[i] = regular_[i];
    }
    unsigned char* px;
    int w, h;
    // The pixels are not used here; the call is made for its side effect, as text cannot be
    // measured before the glyphs are baked.
    atlas_.GetTexDataAsRGBA32(&px, &w, &h);  // builds the atlas
}

ImFont* FontAtlas::Pick(float size, bool bold) {
    ImFont** set = bold ? bold_ : regular_;
    // A baked font may be enlarged by up to 10% before the next one takes over: 17 fits the 16
    // font (limit 17.6), 18 goes to the 32 one. Beyond 70.4 the largest is stretched.
    for (int i = 0; i < 3; ++i)
        if (size <= kSizes[i] * 1.1f) return set[i];
    return set[2];
}

Vec2 FontAtlas::Measure(const std::string& text, float size, bool bold, float wrapWidth) {
    if (size <= 0) return {0, 0};
    ImFont* f = Pick(size, bold);
    // The huge maximum width keeps ImGui from cutting the line short; a wrap width of 0 turns
    // wrapping off.
    ImVec2 s = f->CalcTextSizeA(size, 1e9f, wrapWidth, text.c_str(), text.c_str() + text.size());
    float lineH = size;
    return {std::ceil(s.x), std::max(std::ceil(s.y), text.empty() ? 0.0f : lineH)};
}

void FontAtlas::Draw(ImDrawList* dl, Rect r, const std::string& text, float size, Color color,
                     TextAnchor align, bool bold, bool wrap, bool outline, bool shadow, Color effect,
                     Vec2 effectOffset) {
    if (!dl || text.empty() || size <= 0) return;
    ImFont* f = Pick(size, bold);
    float wrapW = wrap ? r.width : 0;
    const char* b = text.c_str();
    const char* e = b + text.size();
    // Lines are aligned one by one so centred text stays centred per line.
    std::vector<std::pair<const char*, const char*>> lines;
    // Wrapped text stays in one piece because ImGui picks its line breaks while drawing. It
    // therefore starts at the left edge whatever the anchor's column.
    if (wrap) {
        lines.push_back({b, e});
    } else {
        const char* s = b;
        // The loop runs up to and including the end, which closes the last line like a newline
        // would: "a\nb" gives two lines, and "a\n" gives "a" and an empty one.
        for (const char* p = b; p <= e; ++p)
            if (p == e || *p == '\n') {
                lines.push_back({s, p});
                s = p + 1;
            }
    }
    Vec2 total = Measure(text, size, bold, wrapW);
    // The anchor's number is read as a cell in a 3 by 3 grid, row by row: 4 gives column 1, row 1,
    // the middle.
    int col = static_cast<int>(align) % 3, row = static_cast<int>(align) / 3;
    float y = r.y;
    if (row == 1) y = r.y + (r.height - total.y) * 0.5f;
    if (row == 2) y = r.y + r.height - total.y;
    ImU32 main = ToImColor(color);
    // The effect's alpha is scaled by the text's, so both fade together: 0.6 with text at 0.5
    // gives 0.3.
    ImU32 fx = ToImColor({effect.r, effect.g, effect.b, effect.a * color.a});
    for (auto& [ls, le] : lines) {
        ImVec2 ts = f->CalcTextSizeA(size, 1e9f, wrapW, ls, le);
        float x = r.x;
        if (!wrap) {
            if (col == 1) x = r.x + (r.width - ts.x) * 0.5f;
            if (col == 2) x = r.x + r.width - ts.x;
        }
        x = std::round(x);
        float yy = std::round(y);
        if (outline) {
            // Thickness grows with the text but stays at least one pixel: size 36 gives 2, size 12
            // gives 1. The eight shifted copies go in before the main text, which must cover their
            // middle.
            const float o = std::max(1.0f, size / 18.0f);
            const float d[8][2] = {{-o, 0}, {o, 0}, {0, -o}, {0, o}, {-o, -o}, {o, o}, {-o, o}, {o, -o}};
            for (auto& k : d) dl->AddText(f, size, ImVec2(x + k[0], yy + k[1]), fx, ls, le, wrapW);
        }
        if (shadow) dl->AddText(f, size, ImVec2(x + effectOffset.x, yy + effectOffset.y), fx, ls, le, wrapW);
        dl->AddText(f, size, ImVec2(x, yy), main, ls, le, wrapW);
        y += wrap ? ts.y : size;
    }
}

}  // namespace wh
