// A headless engine for the menu tests: the progress store in memory and a
// scene list of empty scenes (tests/data/menus: 0 Splash, 1 MenuScene, then
// the game scenes GameFox, GameDeer, GameGoose), so that a load can be asked
// for and carried out.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/audio.h"
#include "common/engine.h"
#include "common/store.h"

namespace wh::test {

inline EngineConfig MenuTestConfig() {
    EngineConfig c;
    c.headless = true;
    c.fixedDelta = true;
    c.storePath = ":memory:";
    c.contentDir = WH_TEST_DATA_DIR "/menus";
    return c;
}

class MenuEngineTest : public ::testing::Test {
  protected:
    MenuEngineTest() : engine(MenuTestConfig()) {}

    ProgressStore& store() { return *ProgressStore::Of(engine); }
    Scene& scene() { return *engine.scene(); }
    // The number of the scene loaded now (-1 for one built in code).
    int SceneNumber() const { return engine.scene() ? engine.scene()->number() : -1; }
    int SceneNumberOf(const std::string& name) const {
        const SceneEntry* e = engine.FindScene(name);
        return e ? e->number : -1;
    }
    // A one-second silent clip: every one-shot of it is a voice for a second.
    static AudioClip* TestClick() {
        return &AudioClip::Create("menu_test_click", std::vector<int16_t>(8000), 8000);
    }

    Engine engine;
};

}  // namespace wh::test
