// The GUI module and the Gui functions (see gui.h and gui_module.h): the
// pass's state and the commands each Gui call adds to it, clicks and holds
// read from the touches, and the drawing of the sorted commands through Dear
// ImGui at the end of the pass. The advert card drawn over them last is the
// adverts' own (engine/ads/advert_card.cpp).
#include "engine/gui/gui_module.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "common/log.h"
#include "common/render.h"
#include "common/scene.h"
#include "engine/ads/advert_card.h"
#include "engine/core/current_engine.h"
#include "engine/gui/font_atlas.h"
#include "engine/gui/hud_cache.h"
#include "engine/render/gl_api.h"
#include "engine/render/gl_util.h"
#include "engine/render/gl_window.h"
#include "engine/render/texture_library.h"

namespace wh {

// ---- GuiMatrix -----------------------------------------------------------------

GuiMatrix GuiMatrix::RotationAbout(float deg, Vec2 p) {
    // GUI y points down, so a positive angle turns clockwise on the screen.
    float r = deg * kDeg2Rad, cs = std::cos(r), sn = std::sin(r);
    // With a,b as the first column and c,d as the second, tx and ty cancel what the rotation does
    // to the pivot, so p stays where it is. For 90 degrees about (10, 0), tx is 10 and ty is -10:
    // (20, 0) lands on (10, 10), below the pivot.
    GuiMatrix m;
    m.a = cs, m.b = sn, m.c = -sn, m.d = cs;
    m.tx = p.x - (cs * p.x - sn * p.y);
    m.ty = p.y - (sn * p.x + cs * p.y);
    return m;
}

// The product applies o first and this matrix second, so the order of the operands matters.
GuiMatrix GuiMatrix::operator*(const GuiMatrix& o) const {
    GuiMatrix r;
    r.a = a * o.a + c * o.b;
    r.b = b * o.a + d * o.b;
    r.c = a * o.c + c * o.d;
    r.d = b * o.c + d * o.d;
    r.tx = a * o.tx + c * o.ty + tx;
    r.ty = b * o.tx + d * o.ty + ty;
    return r;
}

GuiMatrix GuiMatrix::Inverse() const {
    float det = a * d - b * c;
    // A matrix that flattens everything cannot be inverted. Identity keeps the division below
    // finite, and hit tests then use plain screen coordinates.
    if (std::fabs(det) < 1e-12f) return Identity();
    GuiMatrix r;
    r.a = d / det, r.b = -b / det, r.c = -c / det, r.d = a / det;
    // The inverse translation is the old one negated and passed through the inverted linear part:
    // scale 2 with tx 10 gives scale 0.5 with tx -5.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

// ---- skins in scene data ---------------------------------------------------------

WH_REGISTER_RECORD(GuiStyle);
void GuiStyle::Describe(Builder& d) {
    d.Field("fontSize", &GuiStyle::fontSize)
        .Field("textColor", &GuiStyle::textColor)
        .Field("alignment", &GuiStyle::alignment)
        .Field("bold", &GuiStyle::bold)
        .Field("wordWrap", &GuiStyle::wordWrap)
        .Field("background", &GuiStyle::background)
        .Field("backgroundTexture", &GuiStyle::backgroundTexture);
}

WH_REGISTER_RECORD(GuiSkin);
void GuiSkin::Describe(Builder& d) {
    d.Field("label", &GuiSkin::label).Field("button", &GuiSkin::button).Field("box", &GuiSkin::box);
}

bool FieldTraits<GuiSkinRef>::Read(const Json& j, GuiSkinRef& v, LoadContext& ctx) {
    if (j.is_null()) {
        v.reset();
        return true;
    }
    // The skin is filled before it is assigned, so a failed read leaves v as it was. Each read
    // makes its own object, so equal JSON in two fields does not give a shared skin.
    auto s = std::make_shared<GuiSkin>();
    if (!FieldTraits<GuiSkin>::Read(j, *s, ctx)) return false;
    v = s;
    return true;
}

Json FieldTraits<GuiSkinRef>::Write(const GuiSkinRef& v) {
    // An empty reference is written as null, which Read turns back into an empty reference.
    if (!v) return nullptr;
    return FieldTraits<GuiSkin>::Write(*v);
}

// ---- state and the Gui functions ----------------------------------------------------

void GuiState::ResetPass() {
    tint = Color::White();
    depth = 0;
    matrix = GuiMatrix::Identity();
    // Without a skin, Gui::skin() returns defaultSkin. That one is not reset here, so changes made
    // to it outlast the pass.
    skin.reset();
    commands.clear();
}

// Only tint and matrix start afresh; depth and skin carry on to the components that follow until
// ResetPass.
void GuiState::ResetComponent() {
    tint = Color::White();
    matrix = GuiMatrix::Identity();
}

namespace {
// The fallback gives Gui calls a state to work on when there is no current engine or it has no GUI
// module. EndGui draws the module's own state, so commands in the fallback are not drawn by it.
GuiState& S() {
    static GuiState fallback;
    if (Engine* e = CurrentEngine())
        if (GuiModule* m = e->module<GuiModule>()) return m->state();
    return fallback;
}

// Stamps the command with the depth, matrix and tint in force now, so later changes to them affect
// only later commands. Whatever the caller put in these fields is overwritten.
void Push(GuiCommand c) {
    GuiState& s = S();
    c.depth = s.depth;
    c.seq = static_cast<int>(s.commands.size());
    c.matrix = s.matrix;
    c.tint = s.tint;
    // A pass keeps at most 100000 commands, so a runaway loop cannot eat memory.
    if (s.commands.size() < 100000) s.commands.push_back(std::move(c));
}

}  // namespace

// Gives code outside this file the same stamping and the same limit as the Gui calls.
void PushGuiCommand(GuiCommand c) {
    Push(std::move(c));
}

namespace {
// True in a frame where a touch ends inside r, having also begun there. The points are taken back
// through the current matrix instead of moving the rectangle, so rotated buttons work with the
// same plain test.
bool Clicked(Rect r) {
    GuiState& s = S();
    if (!s.engine) return false;
    GuiMatrix inv = s.matrix.Inverse();
    for (const Touch& t : s.engine->input().touches()) {
        if (t.phase != TouchPhase::Ended) continue;
        // Touches count y from the bottom, the GUI from the top: with a screen height of 600, a
        // touch at y 550 is at GUI y 50.
        Vec2 end = inv.Apply({t.position.x, s.screenH - t.position.y});
        auto it = s.touchBegan.find(t.fingerId);
        // The start was stored by Input, already flipped but without any matrix. A finger with no
        // stored start is judged by its end alone.
        Vec2 began = it != s.touchBegan.end() ? inv.Apply(it->second) : end;
        if (r.Contains(end) && r.Contains(began)) return true;
    }
    return false;
}

// Looks only at where a finger is now, not where it went down. A finger that slides onto a button
// therefore darkens it, yet lifting it there is no click.
bool Held(Rect r) {
    GuiState& s = S();
    if (!s.engine) return false;
    GuiMatrix inv = s.matrix.Inverse();
    for (const Touch& t : s.engine->input().touches()) {
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
        if (r.Contains(inv.Apply({t.position.x, s.screenH - t.position.y}))) return true;
    }
    return false;
}
}  // namespace

Color Gui::color() {
    return S().tint;
}
void Gui::SetColor(Color c) {
    S().tint = c;
}
int Gui::depth() {
    return S().depth;
}
// EndGui draws lower depths first, so a command at depth 5 covers one at depth 0.
void Gui::SetDepth(int d) {
    S().depth = d;
}
GuiMatrix Gui::matrix() {
    return S().matrix;
}
void Gui::SetMatrix(const GuiMatrix& m) {
    S().matrix = m;
}
void Gui::RotateAroundPivot(float angle, Vec2 pivot) {
    GuiState& s = S();
    // The rotation is applied after the current matrix, so the pivot is in screen coordinates.
    // Under a matrix that moves by (100, 0), the pivot (100, 0) turns things about their local
    // origin.
    s.matrix = GuiMatrix::RotationAbout(angle, pivot) * s.matrix;
}
// The reference is to the live skin: changing it alters the default skin, or the skin object
// shared with whoever else holds it.
GuiSkin& Gui::skin() {
    GuiState& s = S();
    return s.skin ? *s.skin : s.defaultSkin;
}
// A null reference goes back to the default skin.
void Gui::SetSkin(const GuiSkinRef& sk) {
    S().skin = sk;
}

void Gui::DrawTexture(Rect r, const std::string& texture, ScaleMode mode) {
    GuiCommand c;
    c.kind = GuiCommand::Texture;
    c.rect = r;
    // Only the name is kept; the texture is looked up when the pass is drawn.
    c.name = texture;
    c.scale = mode;
    Push(std::move(c));
}

void Gui::DrawRect(Rect r, Color col) {
    GuiCommand c;
    c.kind = GuiCommand::RectFill;
    c.rect = r;
    c.color = col;
    Push(std::move(c));
}

void Gui::Label(Rect r, const std::string& text) {
    Label(r, text, skin().label);
}
void Gui::Label(Rect r, const std::string& text, const GuiStyle& style) {
    GuiCommand c;
    c.kind = GuiCommand::Text;
    c.rect = r;
    c.name = text;
    // The style is copied, so the caller may change or drop its own afterwards. A Text command
    // ignores the style's background; only Panel draws it.
    c.style = style;
    Push(std::move(c));
}

void Gui::Box(Rect r, const std::string& text) {
    GuiCommand c;
    c.kind = GuiCommand::Panel;
    c.rect = r;
    c.name = text;
    c.style = skin().box;
    Push(std::move(c));
}

bool Gui::Button(Rect r, const std::string& text) {
    return Button(r, text, skin().button);
}
bool Gui::Button(Rect r, const std::string& text, const GuiStyle& style) {
    GuiCommand c;
    c.kind = GuiCommand::Panel;
    c.rect = r;
    c.name = text;
    c.style = style;
    // Held skips ended touches, so in the frame that reports the click the button is already back
    // to its normal colour.
    if (Held(r)) c.style.background = c.style.background * Color{0.7f, 0.7f, 0.7f, 1.0f};
    Push(std::move(c));
    return Clicked(r);
}

bool Gui::ButtonTexture(Rect r, const std::string& texture) {
    GuiCommand c;
    c.kind = GuiCommand::Texture;
    c.rect = r;
    c.name = texture;
    if (Held(r)) c.color = {0.75f, 0.75f, 0.75f, 1};
    Push(std::move(c));
    return Clicked(r);
}

// No wrap width is passed on, so the size is that of the unwrapped lines even for a style with
// wordWrap.
Vec2 Gui::CalcSize(const std::string& text, const GuiStyle& style) {
    return FontAtlas::Get().Measure(text, static_cast<float>(style.fontSize), style.bold);
}

Vec2 Gui::TextureSize(const std::string& texture) {
    int w = 0, h = 0;
    // The wh:: is needed, as the bare name would find this member instead of the free function. An
    // unknown texture gives a zero size, which Emit takes as a reason not to fit it.
    if (!wh::TextureSize(texture, w, h)) return {0, 0};
    return {static_cast<float>(w), static_cast<float>(h)};
}

int Gui::screenWidth() {
    return S().screenW;
}
int Gui::screenHeight() {
    return S().screenH;
}

// ---- GuiText ------------------------------------------------------------------------

WH_REGISTER_COMPONENT(GuiText);
void GuiText::Describe(ClassBuilder& d) {
    d.Field("text", &GuiText::text)
        .Field("pixelOffset", &GuiText::pixelOffset)
        .Field("style", &GuiText::style)
        .Field("shadow", &GuiText::shadow);
}

void GuiText::OnGUI() {
    if (text.empty()) return;
    Vec2 size = Gui::CalcSize(text, style);
    Vec3 p = object().position();
    // The object's position is a fraction of the screen, with y upwards. On 800x600, position
    // (0.5, 0.1), offset (10, 0) and a text 20 high give x 410, yUp 60 and a top edge at 600 - 60
    // - 20 = 520.
    float x = p.x * Gui::screenWidth() + pixelOffset.x;
    float yUp = p.y * Gui::screenHeight() + pixelOffset.y;  // bottom edge of the text, from the bottom
    Rect r{x, Gui::screenHeight() - yUp - size.y, size.x + 2, size.y + 2};
    GuiStyle st = style;
    if (shadow) {
        GuiStyle sh = st;
        // The shadow's alpha follows the text's, so both fade together: text at 0.5 has a shadow
        // at 0.35.
        sh.textColor = {0, 0, 0, 0.7f * st.textColor.a};
        // Pushed before the text at the same depth, and the sort is stable, so the shadow stays
        // underneath.
        Gui::Label({r.x + 1, r.y + 1, r.width, r.height}, text, sh);
    }
    Gui::Label(r, text, st);
}

// ---- the module ---------------------------------------------------------------------

GuiModule::GuiModule() : cache_(std::make_unique<HudCache>()) {}
// Defined here because the unique_ptr needs the complete HudCache type to delete it.
GuiModule::~GuiModule() = default;

void GuiModule::OnEngineStart(Engine& e) {
    state_.engine = &e;
    state_.screenW = static_cast<int>(e.input().screenSize().x);
    state_.screenH = static_cast<int>(e.input().screenSize().y);
    FontAtlas::Get();  // builds the atlas: sizes work headless too
    // Without a window no ImGui context is made, but Gui calls still measure text and collect
    // commands.
    if (e.headless() || !GlWindow::Current()) return;
    ImGuiContext* prev = ImGui::GetCurrentContext();
    // A context given an atlas does not own it, so destroying the context leaves the shared atlas
    // alive.
    ctx_ = ImGui::CreateContext(FontAtlas::Get().atlas());
    ImGui::SetCurrentContext(ctx_);
    ImGuiIO& io = ImGui::GetIO();
    // Null names keep ImGui from writing its settings and log files.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.BackendPlatformName = "wildhood";  // our own input feed (see FrameDrawList)
    // The backend compiles its shaders with the version line of ours; its
    // default ("#version 130") is not the language of our GL 3.3 core context.
    rendererReady_ = ImGui_ImplOpenGL3_Init(kGlslVersion);
    if (rendererReady_) {
        rendererName_ = io.BackendRendererName ? io.BackendRendererName : "";
        glslVersion_ = kGlslVersion;
    } else {
        Log::Error("the GUI's OpenGL backend did not start: the HUD is not drawn");
    }
    if (prev) ImGui::SetCurrentContext(prev);
}

void GuiModule::OnEngineStop(Engine&) {
    if (ctx_) {
        // The teardown below acts on the current context, so ours is selected first. An open frame
        // is closed undrawn, and the cache and backend go before the context they were used with.
        ImGui::SetCurrentContext(ctx_);
        if (frameOpen_) ImGui::EndFrame();
        frameOpen_ = false;
        cache_->Release();
        if (rendererReady_) ImGui_ImplOpenGL3_Shutdown();  // also frees the font texture
        rendererReady_ = false;
        rendererName_.clear();
        glslVersion_.clear();
        ImGui::DestroyContext(ctx_);
        ctx_ = nullptr;
    }
    // With no engine, Clicked and Held return false.
    state_.engine = nullptr;
}

void GuiModule::Input(Engine& e) {
    state_.screenW = static_cast<int>(e.input().screenSize().x);
    state_.screenH = static_cast<int>(e.input().screenSize().y);
    // Where each finger went down, for button clicks (down and up inside).
    for (auto it = state_.touchBegan.begin(); it != state_.touchBegan.end();)
        it = e.input().FindTouch(it->first) ? std::next(it) : state_.touchBegan.erase(it);
    // Must run before the components' OnGUI, since Clicked reads these starts. A new Began
    // replaces an old start under the same finger id, and a finger first seen in a later phase
    // starts where it is first seen.
    for (const Touch& t : e.input().touches())
        if (t.phase == TouchPhase::Began || !state_.touchBegan.count(t.fingerId))
            state_.touchBegan[t.fingerId] = {t.position.x, state_.screenH - t.position.y};
}

// The first call in a frame opens the ImGui frame, and later calls get the same list until EndGui
// renders it. What is drawn here before EndGui therefore lies under the GUI's commands. Our
// context stays current afterwards.
ImDrawList* GuiModule::FrameDrawList(Engine& e) {
    if (!drawing()) return nullptr;
    ImGui::SetCurrentContext(ctx_);
    if (!frameOpen_) {
        ImGuiIO& io = ImGui::GetIO();
        // At least 1 each way, because the framebuffer scale below divides by it. A window 1600
        // pixels wide over an input width of 800 gives a scale of 2.
        io.DisplaySize =
            ImVec2(std::max(1.0f, e.input().screenSize().x), std::max(1.0f, e.input().screenSize().y));
        if (GlWindow* w = GlWindow::Current())
            io.DisplayFramebufferScale =
                ImVec2(w->width() / io.DisplaySize.x, w->height() / io.DisplaySize.y);
        // ImGui requires a positive time step, so a frame with no measured time still gets a tiny
        // one.
        io.DeltaTime = std::max(1e-4f, e.clock().unscaledDeltaTime());
        Vec2 m = e.input().mousePosition();
        io.MousePos = ImVec2(m.x, io.DisplaySize.y - m.y);
        for (int b = 0; b < 3; ++b) io.MouseDown[b] = e.input().GetMouseButton(b);
        ImGui_ImplOpenGL3_NewFrame();  // makes its shaders and the font texture on first use
        ImGui::NewFrame();
        frameOpen_ = true;
    }
    return ImGui::GetBackgroundDrawList();
}

void GuiModule::BeginGui(Engine& e) {
    state_.ResetPass();
    state_.screenW = static_cast<int>(e.input().screenSize().x);
    state_.screenH = static_cast<int>(e.input().screenSize().y);
}

void GuiModule::BeforeComponentGui(Engine&) {
    state_.ResetComponent();
}

// The names white, rounded, circle and ring are shapes drawn without a texture; any other name is
// looked up as one. An empty name means a plain rectangle.
void DrawPanel(ImDrawList* dl, Rect r, Color c, const std::string& texture, bool flipV) {
    if (!dl || c.a <= 0) return;
    ImVec2 a(r.x, r.y), b(r.x + r.width, r.y + r.height);
    if (texture.empty() || texture == "white") {
        dl->AddRectFilled(a, b, ToImColor(c));
    } else if (texture == "rounded") {
        // The corner radius is 0.3 of the shorter side: 12 for a 100x40 panel.
        dl->AddRectFilled(a, b, ToImColor(c), std::min(std::fabs(r.width), std::fabs(r.height)) * 0.3f);
    } else if (texture == "circle") {
        dl->AddCircleFilled(ImVec2(r.x + r.width * 0.5f, r.y + r.height * 0.5f),
                            std::min(r.width, r.height) * 0.5f, ToImColor(c), 40);
    } else if (texture == "ring") {
        // The line is centred a little inside the edge so that its thickness stays within r: for a
        // radius of 20 it runs at 18.4, is 2.4 wide and ends at 19.6.
        float rad = std::min(r.width, r.height) * 0.5f;
        dl->AddCircle(ImVec2(r.x + r.width * 0.5f, r.y + r.height * 0.5f), rad * 0.92f, ToImColor(c), 40,
                      rad * 0.12f);
    } else {
        // The GL texture name travels inside the pointer-sized id; EndGui casts it back the same
        // way to ask for the content version.
        ImTextureID id =
            reinterpret_cast<ImTextureID>(static_cast<intptr_t>(GlTextures::Get().Find(texture)));
        dl->AddImage(id, a, b, ImVec2(0, flipV ? 1.0f : 0.0f), ImVec2(1, flipV ? 0.0f : 1.0f), ToImColor(c));
    }
}

void GuiModule::Emit(ImDrawList* dl, const GuiCommand& c) {
    // An index and not a pointer, since adding vertices can move the buffer. It marks where this
    // command's vertices begin, so the matrix below leaves earlier commands alone.
    int first = dl->VtxBuffer.Size;
    Color tint = c.tint;
    switch (c.kind) {
        case GuiCommand::Texture: {
            Rect r = c.rect;
            // Render textures are drawn with v flipped, unlike other textures.
            bool rt = TextureLibrary::Get().IsRenderTexture(c.name);
            if (c.scale == ScaleMode::ScaleToFit) {
                Vec2 ts = Gui::TextureSize(c.name);
                if (ts.x > 0 && ts.y > 0) {
                    // The smaller ratio fits the whole texture, centred in the rectangle: 200x100
                    // in a 100x100 square gives s 0.5, so 100x50 placed 25 down.
                    float s = std::min(r.width / ts.x, r.height / ts.y);
                    r = {r.x + (r.width - ts.x * s) * 0.5f, r.y + (r.height - ts.y * s) * 0.5f, ts.x * s,
                         ts.y * s};
                }
            }
            DrawPanel(dl, r, tint * c.color, c.name.empty() ? "white" : c.name, rt);
            break;
        }
        case GuiCommand::RectFill:
            DrawPanel(dl, c.rect, tint * c.color, "white");
            break;
        case GuiCommand::Panel:
            // A background with zero alpha draws nothing, but the text still follows through the
            // fallthrough.
            DrawPanel(dl, c.rect, tint * c.style.background,
                      c.style.backgroundTexture.empty() ? "white" : c.style.backgroundTexture);
            [[fallthrough]];
        case GuiCommand::Text:
            FontAtlas::Get().Draw(dl, c.rect, c.name, static_cast<float>(c.style.fontSize),
                                  tint * c.style.textColor, c.style.alignment, c.style.bold,
                                  c.style.wordWrap);
            break;
    }
    // The matrix is applied to the finished vertices, so shapes, images and text all turn alike
    // without each drawing call knowing about it.
    if (!c.matrix.IsIdentity())
        for (int i = first; i < dl->VtxBuffer.Size; ++i) {
            ImDrawVert& v = dl->VtxBuffer[i];
            Vec2 p = c.matrix.Apply({v.pos.x, v.pos.y});
            v.pos = ImVec2(p.x, p.y);
        }
}

void GuiModule::EndGui(Engine& e) {
    // Called before the sort, so commands it adds to the state are ordered and drawn with the
    // rest.
    DrawAdvertCard(state_, e);
    // Stable, so commands of equal depth keep the order of their calls.
    std::stable_sort(state_.commands.begin(), state_.commands.end(),
                     [](const GuiCommand& a, const GuiCommand& b) { return a.depth < b.depth; });
    lastPass_.swap(state_.commands);  // both keep their storage from frame to frame
    state_.commands.clear();
    // Past the swap, so lastPass_ holds the sorted commands even when nothing is drawn.
    if (!drawing()) return;
    ImDrawList* dl = FrameDrawList(e);
    for (const GuiCommand& c : lastPass_) Emit(dl, c);
    ImGui::Render();
    // Render has ended the ImGui frame, so the next FrameDrawList call must open a new one.
    frameOpen_ = false;
    // Over the finished 3D frame in the window (a camera may have left its
    // render texture bound).
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ImDrawData* data = ImGui::GetDrawData();
    // A camera's render texture changes under the same triangles.
    const auto version = [](ImTextureID id) {
        return GlTextures::Get().ContentVersion(static_cast<GLuint>(reinterpret_cast<intptr_t>(id)));
    };
    // When the cache is off or its Draw returns false, the whole pass is drawn directly.
    if (!cached_ || !cache_->Draw(data, version)) ImGui_ImplOpenGL3_RenderDrawData(data);
}

void GuiModule::SetCached(bool on) {
    cached_ = on;
    // Passes drawn while caching is off bypass the cache, so what it held is dropped and not
    // reused when it is turned on again.
    if (!on) cache_->Invalidate();
}

int GuiModule::cacheRedrawnTiles() const {
    // Reports 0 while caching is off, not the count of the last cached pass.
    return cached_ ? cache_->redrawnTiles() : 0;
}

int GuiModule::cacheShownTiles() const {
    return cached_ ? cache_->shownTiles() : 0;
}

WH_ENGINE_MODULE(GuiModule, 800);

}  // namespace wh
