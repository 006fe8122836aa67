// The retained UI module: hit-tests the current touches against buttons and
// draggable sliders in the input phase, presses buttons bound to keys, and
// draws every canvas after the 3D world (canvases in ascending sortingOrder,
// each in hierarchy order, later siblings on top). The topmost shown modal
// window covers everything drawn before it: a shade over it, and no touch or
// key reaches it.
#include <algorithm>
#include <cmath>
#include <set>

#include "common/ads.h"
#include "common/engine.h"
#include "common/scene.h"
#include "common/settings.h"
#include "common/ui.h"
#include "engine/core/engine_module.h"
#include "engine/gui/font_atlas.h"
#include "engine/gui/gui_module.h"
#include "engine/render/gl_util.h"
#include "engine/render/texture_library.h"
#include "engine/ui/ui_layout.h"

namespace wh {

// Widgets in drawing order (first drawn first).
static void Collect(SceneObject* o, std::vector<SceneObject*>& out) {
    if (!o->activeInHierarchy()) return;
    out.push_back(o);
    for (SceneObject* c : o->children()) Collect(c, out);
}

std::vector<SceneObject*> UiDrawOrder(Scene& s) {
    std::vector<Canvas*> canvases = s.FindAll<Canvas>();
    // Nested canvases draw with their parents.
    std::erase_if(canvases, [](Canvas* c) {
        return c->object().parent() && c->object().parent()->GetComponentInParent<Canvas>();
    });
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    std::vector<SceneObject*> out;
    for (Canvas* c : canvases)
        if (c->enabled()) Collect(c->gameObject(), out);
    return out;
}

namespace {

bool Usable(Component* c) {
    return c && c->enabled();
}

// Index in the drawing order of the topmost shown modal window (the widgets
// before it are covered), or -1.
int ModalIndex(const std::vector<SceneObject*>& objs) {
    for (int i = static_cast<int>(objs.size()) - 1; i >= 0; --i)
        if (Usable(objs[i]->GetComponent<ModalWindow>())) return i;
    return -1;
}

}  // namespace

bool IsPointerOverUI(Scene& scene, Vec2 screen) {
    if (IsModalOpen(scene)) return true;
    if (Adverts::Card(scene.engine()).visible && !Adverts::Card(scene.engine()).waiting &&
        Adverts::CardRect(scene.engine().input()).Contains(screen))
        return true;
    for (SceneObject* o : UiDrawOrder(scene)) {
        RectTransform* rt = o->GetComponent<RectTransform>();
        if (!rt) continue;
        Image* img = o->GetComponent<Image>();
        bool target = (Usable(img) && img->raycastTarget) || Usable(o->GetComponent<Button>()) ||
                      Usable(o->GetComponent<Slider>()) || Usable(o->GetComponent<RawImage>());
        if (target && rt->ScreenRect().Contains(screen)) return true;
    }
    return false;
}

class UiModule : public EngineModule {
  public:
    void OnSceneUnloading(Scene& s) override {
        seen_.clear();
        keyed_.clear();
        // The next scene's camera asks for the pointer lock again if it wants it.
        s.engine().input().SetPointerLocked(false);
    }

    void Input(Engine& e) override {
        Scene* s = e.scene();
        if (!s) return;
        InputState& in = e.input();
        ReleaseKeys(in);
        // A camera drag does not go on under a window that owns the screen.
        if (in.pointerCaptured() && IsModalOpen(*s)) in.ReleasePointer();
        const auto& touches = in.touches();
        const bool anyKey = !in.keysDown().empty();
        if (touches.empty() && seen_.empty() && !anyKey) return;
        std::vector<SceneObject*> objs = UiDrawOrder(*s);
        const int modal = ModalIndex(objs);
        if (anyKey) PressKeys(objs, modal, in, Settings::Of(e));
        std::set<int> present;
        for (const Touch& t : touches) {
            present.insert(t.fingerId);
            bool fresh = !seen_.count(t.fingerId);
            if (t.phase == TouchPhase::Began || fresh) {
                seen_.insert(t.fingerId);
                Begin(objs, modal, t);
            }
            if (t.phase == TouchPhase::Moved || t.phase == TouchPhase::Stationary) Drag(t);
            if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
                End(*s, t.fingerId, t.position, t.phase == TouchPhase::Canceled);
                seen_.erase(t.fingerId);
            }
        }
        // Fingers that vanished without an end (input cleared) are released.
        for (auto it = seen_.begin(); it != seen_.end();) {
            if (present.count(*it)) {
                ++it;
                continue;
            }
            End(*s, *it, {-1e9f, -1e9f}, true);
            it = seen_.erase(it);
        }
    }

    void RenderUI(Engine& e) override {
        Scene* s = e.scene();
        GuiModule* gm = e.module<GuiModule>();
        if (!s || !gm) return;
        std::vector<SceneObject*> objs = UiDrawOrder(*s);
        if (objs.empty()) return;
        ImDrawList* dl = gm->FrameDrawList(e);
        if (!dl) return;
        Vec2 screen = e.input().screenSize();
        const int modal = ModalIndex(objs);
        for (int i = 0; i < static_cast<int>(objs.size()); ++i) {
            if (i == modal) {
                const Color shade = objs[i]->GetComponent<ModalWindow>()->shade;
                DrawPanel(dl, {0, 0, screen.x, screen.y}, shade, "white");
            }
            // A mask on an ancestor clips what its descendants draw.
            bool clipped = false;
            for (SceneObject* a = objs[i]->parent(); a; a = a->parent()) {
                RectMask2D* mask = a->GetComponent<RectMask2D>();
                RectTransform* mrt = a->GetComponent<RectTransform>();
                if (!Usable(mask) || !mrt) continue;
                Rect m = ToGui(mrt->ScreenRect(), screen);
                dl->PushClipRect(ImVec2(m.x, m.y), ImVec2(m.x + m.width, m.y + m.height), true);
                clipped = true;
                break;
            }
            Draw(dl, objs[i], screen);
            if (clipped) dl->PopClipRect();
        }
    }

  private:
    // Each key that went down this frame presses the topmost interactable
    // button bound to it that no modal window covers.
    // A button with an `action` answers to that action's keys in the
    // player's controls instead of the defaults its list names.
    void PressKeys(const std::vector<SceneObject*>& objs, int modal, const InputState& in,
                   const Settings* settings) {
        for (const std::string& key : in.keysDown()) {
            for (int i = static_cast<int>(objs.size()) - 1; i >= std::max(modal, 0); --i) {
                Button* b = objs[i]->GetComponent<Button>();
                if (!Usable(b)) continue;
                const std::vector<std::string> keys = settings && !b->action.empty()
                                                          ? settings->controls().KeysFor(b->action, b->keys)
                                                          : b->keys;
                if (std::find(keys.begin(), keys.end(), key) == keys.end()) continue;
                if (b->KeyPress()) {
                    keyed_.push_back({Ref<Button>(b), key});
                    break;
                }
            }
        }
    }

    // A key-held button is released when its key is no longer held (also
    // when focus loss let go of every key).
    void ReleaseKeys(const InputState& in) {
        auto list = keyed_;
        std::erase_if(keyed_, [&](const KeyRec& k) { return !k.button || !in.GetKey(k.key); });
        for (auto& k : list)
            if (k.button && !in.GetKey(k.key)) k.button->KeyRelease();
    }

    void Begin(const std::vector<SceneObject*>& objs, int modal, const Touch& t) {
        // Topmost first: the last drawn widget under the finger takes it. A
        // modal window swallows every touch that reaches what it covers.
        for (int i = static_cast<int>(objs.size()) - 1; i >= 0; --i) {
            if (i < modal) return;
            SceneObject* o = objs[i];
            RectTransform* rt = o->GetComponent<RectTransform>();
            if (!rt || !rt->ScreenRect().Contains(t.position)) continue;
            if (Button* b = o->GetComponent<Button>(); Usable(b)) {
                if (b->TouchBegan(t.fingerId, t.position)) pressed_.push_back({Ref<Button>(b), t.fingerId});
                return;  // an unusable button still covers what lies below it
            }
            if (Slider* sl = o->GetComponent<Slider>(); Usable(sl) && sl->interactable) {
                drags_.push_back({Ref<Slider>(sl), t.fingerId});
                SetFromTouch(*sl, t.position);
                return;
            }
            Image* img = o->GetComponent<Image>();
            if (Usable(img) && img->raycastTarget) return;
        }
    }

    void Drag(const Touch& t) {
        for (auto& d : drags_)
            if (d.finger == t.fingerId && d.slider) SetFromTouch(*d.slider, t.position);
    }

    void End(Scene&, int finger, Vec2 pos, bool canceled) {
        auto list = pressed_;
        std::erase_if(pressed_, [&](const PressRec& p) { return p.finger == finger || !p.button; });
        for (auto& p : list)
            if (p.finger == finger && p.button) p.button->TouchEnded(finger, pos, canceled);
        std::erase_if(drags_, [&](const DragRec& d) { return d.finger == finger || !d.slider; });
    }

    static void SetFromTouch(Slider& s, Vec2 p) {
        RectTransform* rt = s.GetComponent<RectTransform>();
        if (!rt) return;
        Rect r = rt->ScreenRect();
        if (r.width > 0) s.SetNormalizedValue((p.x - r.x) / r.width);
    }

    // An image turned by `angle` radians (counterclockwise on the screen)
    // about its pivot (fractions of the rectangle, y up).
    static void DrawTurned(ImDrawList* dl, Rect g, Vec2 pivot, float angle, Color c, const std::string& tex) {
        if (c.a <= 0) return;
        const float cs = std::cos(angle), sn = std::sin(angle);
        const Vec2 p{g.x + g.width * pivot.x, g.y + g.height * (1 - pivot.y)};
        auto turn = [&](float x, float y) {
            const float dx = x - p.x, dy = y - p.y;  // GUI y points down
            return ImVec2(p.x + dx * cs + dy * sn, p.y - dx * sn + dy * cs);
        };
        ImTextureID id = reinterpret_cast<ImTextureID>(static_cast<intptr_t>(GlTextures::Get().Find(tex)));
        dl->AddImageQuad(id, turn(g.x, g.y), turn(g.x + g.width, g.y), turn(g.x + g.width, g.y + g.height),
                         turn(g.x, g.y + g.height), ImVec2(0, 0), ImVec2(1, 0), ImVec2(1, 1), ImVec2(0, 1),
                         ToImColor(c));
    }

    static Rect ToGui(Rect r, Vec2 screen) { return {r.x, screen.y - r.y - r.height, r.width, r.height}; }

    void Draw(ImDrawList* dl, SceneObject* o, Vec2 screen) {
        RectTransform* rt = o->GetComponent<RectTransform>();
        if (!rt) return;
        float scale = 1;
        const InputState& in = o->scene()->engine().input();
        // One walk up to the canvas for both.
        Rect sr = rt->ScreenRect(screen, in.pixelRatio(), in.safeInsets(), &scale);
        Rect g = ToGui(sr, screen);
        Button* btn = o->GetComponent<Button>();
        Color tint = Usable(btn) ? btn->CurrentTint() : Color::White();
        for (const auto& comp : o->components()) {
            Component* c = comp.get();
            if (!c->enabled()) continue;
            if (auto* img = dynamic_cast<Image*>(c)) {
                // Turned about the screen's normal: a rotated quad about the pivot.
                const Vec3 right = o->rotation() * Vec3{1, 0, 0};
                const float angle = std::atan2(right.y, right.x);
                if (std::fabs(angle) > 1e-4f && img->fillAmount >= 1) {
                    DrawTurned(dl, g, rt->pivot, angle, img->color * tint,
                               img->activeSprite().empty() ? "white" : img->activeSprite());
                    continue;
                }
                Rect r = g;
                r.width *= mathf::Clamp01(img->fillAmount);
                DrawPanel(dl, r, img->color * tint,
                          img->activeSprite().empty() ? "white" : img->activeSprite());
            } else if (auto* raw = dynamic_cast<RawImage*>(c)) {
                if (raw->texture.empty()) {
                    DrawPanel(dl, g, raw->color, "white");
                    continue;
                }
                bool rtex = TextureLibrary::Get().IsRenderTexture(raw->texture);
                ImTextureID id = reinterpret_cast<ImTextureID>(
                    static_cast<intptr_t>(GlTextures::Get().Find(raw->texture)));
                float v0 = raw->uvRect.y + raw->uvRect.height, v1 = raw->uvRect.y;  // uv origin bottom-left
                if (!rtex) v0 = 1 - v0, v1 = 1 - v1;
                dl->AddImage(id, ImVec2(g.x, g.y), ImVec2(g.x + g.width, g.y + g.height),
                             ImVec2(raw->uvRect.x, v0), ImVec2(raw->uvRect.x + raw->uvRect.width, v1),
                             ToImColor(raw->color));
            } else if (auto* sl = dynamic_cast<Slider*>(c)) {
                DrawPanel(dl, g, sl->backgroundColor,
                          sl->backgroundSprite.empty() ? "white" : sl->backgroundSprite);
                Rect f = g;
                f.width *= sl->normalizedValue();
                if (f.width > 0)
                    DrawPanel(dl, f, sl->fillColor, sl->fillSprite.empty() ? "white" : sl->fillSprite);
            } else if (auto* tx = dynamic_cast<Text*>(c)) {
                FontAtlas::Get().Draw(dl, g, tx->text, tx->fontSize * scale, tx->color, tx->alignment,
                                      tx->bold, false, tx->outline, tx->shadow, tx->effectColor,
                                      {tx->effectDistance.x * scale, -tx->effectDistance.y * scale});
            }
        }
    }

    struct PressRec {
        Ref<Button> button;
        int finger;
    };
    struct DragRec {
        Ref<Slider> slider;
        int finger;
    };
    struct KeyRec {
        Ref<Button> button;
        std::string key;
    };
    std::vector<KeyRec> keyed_;
    std::vector<PressRec> pressed_;
    std::vector<DragRec> drags_;
    std::set<int> seen_;
};

WH_ENGINE_MODULE(UiModule, 700);

}  // namespace wh
