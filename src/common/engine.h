// The engine: one per run. Owns the clock, the input state, the scene list,
// the current scene and the engine modules (physics, animation, audio, store,
// rendering, UI, GUI) and runs the frame loop (engine/core/engine.cpp).
//
// Tests build scenes in code:
//   Engine engine;                              // headless
//   Scene& s = engine.NewScene("Test");
//   s.CreateObject("Fox")->AddComponent<CharacterMotor>();
//   engine.Start();                             // awakens what was built
//   engine.RunFrames(10, 0.02f);
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/input.h"
#include "common/scene.h"

namespace wh {

struct EngineConfig {
    bool headless = true;
    std::string contentDir;  // empty: the build's content/ folder
    std::string storePath;   // empty: $XDG_DATA_HOME/wildhood/progress.db
    // A difficulty preset to set in the player's settings at the start
    // (empty: the settings as stored).
    std::string difficulty;
    uint64_t seed = 1;
    int width = 1280;
    int height = 720;
    // true (headless runs): each frame advances by exactly the delta time it is
    // given, uncapped; false: the measured clock, capped at 0.333 s a frame.
    bool fixedDelta = false;
    std::string screenshotPath;
    // Opens the machine's sound output. Runs that nobody listens to (the
    // headless game, the bot) leave it off: no device is probed, nothing is
    // printed, and sources keep time by the game's frames all the same.
    bool audioDevice = true;
};

class Engine;
struct SceneLoadResult;

// An engine service's hooks into the frame loop (engine/core/engine_module.h).
class EngineModule;

struct SceneEntry {
    int number = 0;
    std::string name;
    std::string file;  // relative to the content folder
};

class Engine {
  public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    const EngineConfig& config() const { return config_; }
    const std::string& contentDir() const { return contentDir_; }
    bool headless() const { return config_.headless; }
    FrameClock& clock() { return clock_; }
    const FrameClock& clock() const { return clock_; }
    InputState& input() { return input_; }
    const InputState& input() const { return input_; }
    Scene* scene() const { return scene_.get(); }

    // Scene list (content/scenes.json): number -> file, names.
    bool LoadSceneList(std::string* error = nullptr);
    const std::vector<SceneEntry>& sceneList() const { return sceneList_; }
    const SceneEntry* FindScene(const std::string& nameOrNumber) const;

    // Requests, performed at the end of the current frame.
    void LoadScene(int number);
    void LoadScene(const std::string& name);
    void ReloadScene();
    // True from a load request until the new scene has loaded.
    bool IsLoadingScene() const { return pendingLoad_ >= 0; }

    // Running the engine: these stay here because whoever owns an engine (main,
    // every folder's tests, the benchmarks) runs it; components load scenes
    // with the end-of-frame requests above and never step frames.
    //
    // Loads at once (start-up, tests). On errors, logs them, keeps the current
    // scene and returns false; `errors` receives them.
    bool LoadSceneNow(int number, std::vector<std::string>* errors = nullptr);
    // The same by the scene's name in the list (or its number written out);
    // an unknown name or an unreadable list is an error like a bad file.
    bool LoadSceneNow(const std::string& nameOrNumber, std::vector<std::string>* errors = nullptr);
    bool LoadSceneFromText(const std::string& json, const std::string& fileName,
                           std::vector<std::string>* errors = nullptr, int number = -1);
    // An empty scene to build in code; Start() then awakens it.
    Scene& NewScene(const std::string& name);
    void Start();

    // One whole frame with the given raw frame time. `wallDelta` is what the
    // frame really took on the wall clock, when the caller gives the frame a
    // time of its own (a replay at a fixed step); the clock's wallTime counts it.
    void Frame(float rawDelta, double wallDelta = -1);
    void RunFrames(int count, float dt);

    // The engine's module of class M (engine code names its modules).
    template <typename M>
    M* module() const {
        for (auto& m : modules_)
            if (auto* p = dynamic_cast<M*>(m.get())) return p;
        return nullptr;
    }

    void Quit() { quit_ = true; }
    bool quitRequested() const { return quit_; }

  private:
    void PerformPendingLoad();
    void InstallScene(std::unique_ptr<Scene> s);
    bool InstallLoaded(SceneLoadResult r, int number, std::vector<std::string>* errors);
    void UnloadScene();

    EngineConfig config_;
    std::string contentDir_;
    FrameClock clock_;
    InputState input_;
    std::unique_ptr<Scene> scene_;
    std::vector<std::unique_ptr<EngineModule>> modules_;
    std::vector<SceneEntry> sceneList_;
    int pendingLoad_ = -1;
    bool started_ = false;
    bool quit_ = false;
};

}  // namespace wh
