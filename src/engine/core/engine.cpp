// The engine and its frame loop. The whole order of a frame lives here:
//
//   1. clock        raw frame time capped at 0.333 s (a fixed-delta engine,
//                   the headless runner's, takes it uncapped: a frame of
//                   --dt 0.5 lasts 0.5 s), then scaled by the time scale;
//                   time since start += that delta time
//   2. input        modules' Input (window events, UI hit tests), then the
//                   UI presses and releases of the input script
//   3. starts       Start of every component not yet started
//   4. physics      every 0.02 s of scaled time owed: components' FixedUpdate,
//                   then the modules' FixedStep (simulation, trigger and
//                   controller callbacks); deltaTime reads 0.02 inside
//   5. update       starts again (components made by physics), then Update
//   6. routines     waits that are over resume; due Invoke calls run
//   7. animation    modules' Animate (then the "moved the object" callbacks)
//   8. late update  LateUpdate
//   9. removals     objects and components due for removal go (OnDisable,
//                   OnDestroy)
//  10. end frame    modules' EndFrame (the progress store commits here)
//  11. drawing      3D render, retained UI, GUI pass (OnGUI), present
//  12. scene load   a scene load requested in this frame happens, after the
//                   frame is drawn: that frame is the one on screen while the
//                   next scene loads (the screen fade's loading picture)
//  13. input edges  ended touches leave, per-frame key edges clear
//
// Components made during a frame start before their first frame step.
#include "common/engine.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "common/log.h"
#include "common/random.h"
#include "common/registry.h"
#include "engine/core/content_dir.h"
#include "engine/core/current_engine.h"
#include "engine/core/engine_module.h"
#include "engine/core/frame_loop.h"
#include "engine/core/scene_loader.h"
#include "engine/core/scene_runtime.h"

namespace wh {

namespace {
Engine* g_current = nullptr;
}

std::vector<ModuleFactory>& ModuleFactories() {
    static std::vector<ModuleFactory> f;
    return f;
}

Engine::Engine(EngineConfig config) : config_(std::move(config)) {
    g_current = this;
    contentDir_ = config_.contentDir.empty() ? DefaultContentDir() : config_.contentDir;
    Random::Seed(config_.seed);
    if (config_.fixedDelta) FrameLoop::Uncap(clock_);
    input_.SetScreenSize({static_cast<float>(config_.width), static_cast<float>(config_.height)});
    auto factories = ModuleFactories();
    std::stable_sort(factories.begin(), factories.end(),
                     [](const ModuleFactory& a, const ModuleFactory& b) { return a.order < b.order; });
    for (auto& f : factories) modules_.push_back(f.make());
    for (auto& m : modules_) m->OnEngineStart(*this);
}

Engine::~Engine() {
    g_current = this;
    UnloadScene();
    for (auto it = modules_.rbegin(); it != modules_.rend(); ++it) (*it)->OnEngineStop(*this);
    while (!modules_.empty()) modules_.pop_back();
    if (g_current == this) g_current = nullptr;
}

Engine* CurrentEngine() {
    return g_current;
}

bool Engine::LoadSceneList(std::string* error) {
    std::string text;
    std::string path = contentDir_ + "/scenes.json";
    auto fail = [&](const std::string& m) {
        if (error) *error = m;
        Log::Error(m);
        return false;
    };
    if (std::string why; !ReadTextFile(path, text, &why))
        return fail("cannot read the scene list " + path + " (" + why + ")");
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
        return fail("scenes.json: expected {\"scenes\": [{\"name\", \"file\"}, ...]}");
    sceneList_.clear();
    int n = 0;
    for (auto& e : j["scenes"]) {
        if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || !e.contains("file") ||
            !e["file"].is_string())
            return fail(Str("scenes.json: entry ", n, " needs \"name\" and \"file\""));
        sceneList_.push_back({n, e["name"].get<std::string>(), e["file"].get<std::string>()});
        ++n;
    }
    return true;
}

const SceneEntry* Engine::FindScene(const std::string& key) const {
    for (auto& e : sceneList_)
        if (e.name == key) return &e;
    // A number names a scene only written in decimal digits and within the
    // list ("4294967298" is no scene, not scene 2).
    int n = -1;
    auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), n, 10);
    if (!key.empty() && key.find_first_not_of("0123456789") == std::string::npos && ec == std::errc() &&
        end == key.data() + key.size() && n >= 0 && n < static_cast<int>(sceneList_.size()))
        return &sceneList_[n];
    return nullptr;
}

void Engine::LoadScene(int number) {
    if (sceneList_.empty()) LoadSceneList();
    if (number < 0 || number >= static_cast<int>(sceneList_.size())) {
        Log::Error(Str("no scene number ", number, " in the scene list"));
        return;
    }
    pendingLoad_ = number;
}

void Engine::LoadScene(const std::string& name) {
    if (sceneList_.empty()) LoadSceneList();
    for (auto& e : sceneList_)
        if (e.name == name) {
            pendingLoad_ = e.number;
            return;
        }
    Log::Error("no scene named '" + name + "' in the scene list");
}

void Engine::ReloadScene() {
    if (scene_ && scene_->number() >= 0) pendingLoad_ = scene_->number();
}

void Engine::UnloadScene() {
    if (!scene_) return;
    for (auto& m : modules_) m->OnSceneUnloading(*scene_);
    SceneRuntime::Clear(*scene_);
    scene_.reset();
}

void Engine::InstallScene(std::unique_ptr<Scene> s) {
    UnloadScene();
    scene_ = std::move(s);
    started_ = false;
    Start();
}

void Engine::Start() {
    if (!scene_ || started_) return;
    started_ = true;
    g_current = this;
    SceneRuntime::ActivateLoaded(*scene_);
    for (auto& m : modules_) m->OnSceneLoaded(*scene_);
}

Scene& Engine::NewScene(const std::string& name) {
    UnloadScene();
    scene_ = std::make_unique<Scene>(this, name);
    started_ = false;
    return *scene_;
}

bool Engine::LoadSceneNow(int number, std::vector<std::string>* errors) {
    if (sceneList_.empty() && !LoadSceneList()) return false;
    if (number < 0 || number >= static_cast<int>(sceneList_.size())) {
        std::string m = Str("no scene number ", number, " in the scene list");
        Log::Error(m);
        if (errors) errors->push_back(m);
        return false;
    }
    g_current = this;
    return InstallLoaded(LoadSceneFile(*this, sceneList_[number].file), number, errors);
}

bool Engine::LoadSceneNow(const std::string& nameOrNumber, std::vector<std::string>* errors) {
    std::string listError;
    if (sceneList_.empty() && !LoadSceneList(&listError)) {
        Log::Error(listError);
        if (errors) errors->push_back(listError);
        return false;
    }
    const SceneEntry* e = FindScene(nameOrNumber);
    if (!e) {
        std::string m = "no scene named '" + nameOrNumber + "' in the scene list";
        Log::Error(m);
        if (errors) errors->push_back(m);
        return false;
    }
    return LoadSceneNow(e->number, errors);
}

bool Engine::LoadSceneFromText(const std::string& json, const std::string& fileName,
                               std::vector<std::string>* errors, int number) {
    g_current = this;
    return InstallLoaded(LoadSceneText(*this, json, fileName), number, errors);
}

bool Engine::InstallLoaded(SceneLoadResult r, int number, std::vector<std::string>* errors) {
    if (!r.scene) {
        for (auto& e : r.errors) Log::Error(e);
        if (errors) *errors = r.errors;
        return false;
    }
    SceneRuntime::SetNumber(*r.scene, number);
    InstallScene(std::move(r.scene));
    return true;
}

void Engine::PerformPendingLoad() {
    if (pendingLoad_ < 0) return;
    int n = pendingLoad_;
    if (!LoadSceneNow(n)) Log::Error(Str("scene ", n, " did not load; the current scene stays"));
    pendingLoad_ = -1;
}

void Engine::Frame(float rawDelta, double wallDelta) {
    g_current = this;
    if (scene_ && !started_) Start();
    FrameLoop::BeginFrame(clock_, rawDelta, wallDelta);

    for (auto& m : modules_) m->Input(*this);
    if (scene_) {
        // UI presses and releases named by the input script.
        for (const ScriptedButtonEvent& e : input_.buttonEvents()) {
            SceneObject* o = scene_->FindByPath(e.path);
            bool handled = false;
            if (o && o->activeInHierarchy()) {
                for (size_t i = 0; i < o->components().size(); ++i) {
                    auto* p = dynamic_cast<Pressable*>(o->components()[i].get());
                    if (!p) continue;
                    handled = true;
                    if (e.press)
                        p->ScriptPress();
                    else
                        p->ScriptRelease();
                    break;
                }
            }
            if (!handled) Log::Warn("input script: no active button at '" + e.path + "'");
        }
    }

    if (scene_) {
        Scene& s = *scene_;
        SceneRuntime::RunStarts(s);
        int steps = FrameLoop::TakeFixedSteps(clock_);
        for (int i = 0; i < steps && scene_.get() == &s; ++i) {
            FrameLoop::SetInFixedStep(clock_, true);
            SceneRuntime::RunStarts(s);
            SceneRuntime::RunFixedUpdate(s);
            for (auto& m : modules_) m->FixedStep(s, clock_.fixedDeltaTime());
            FrameLoop::AdvanceFixed(clock_);
            FrameLoop::SetInFixedStep(clock_, false);
        }
        SceneRuntime::RunStarts(s);
        SceneRuntime::RunUpdate(s);
        SceneRuntime::RunRoutines(s);
        for (auto& m : modules_) m->Animate(s, clock_.deltaTime());
        SceneRuntime::RunLateUpdate(s);
        SceneRuntime::ProcessRemovals(s);
    }
    for (auto& m : modules_) m->EndFrame(*this);

    for (auto& m : modules_) m->Render(*this);
    for (auto& m : modules_) m->RenderUI(*this);
    for (auto& m : modules_) m->BeginGui(*this);
    if (scene_)
        SceneRuntime::RunGUI(*scene_, [this] {
            for (auto& m : modules_) m->BeforeComponentGui(*this);
        });
    for (auto& m : modules_) m->EndGui(*this);
    for (auto& m : modules_) m->Present(*this);

    PerformPendingLoad();
    FrameLoop::NextInputFrame(input_);
}

void Engine::RunFrames(int count, float dt) {
    for (int i = 0; i < count && !quit_; ++i) Frame(dt);
}

}  // namespace wh
