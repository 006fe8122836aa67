// The way into a game and back, played through the real menu buttons: the
// splash leads to the menu, a new game in slot 1, the carousel steps to the goose, the choice is
// confirmed and Play starts the goose's scene, whose first frame performs the
// pending reset; and when the goose dies, the death window's restart returns
// to the menu.
#include <gtest/gtest.h>

#include <string>

#include "common/engine.h"
#include "common/store.h"
#include "e2e/run_game.h"

namespace wh::test {
namespace {

// The scene-list name of a scene number.
std::string SceneNamed(int number) {
    EngineConfig config;
    config.storePath = ":memory:";
    Engine engine(config);
    if (!engine.LoadSceneList() || number < 0 || number >= static_cast<int>(engine.sceneList().size()))
        return "";
    return engine.sceneList()[static_cast<size_t>(number)].name;
}

TEST(MenuFlow, SplashMenuGooseConfirmPlayStartsTheGooseWithTheResetDone) {
    // Splash 2.5 s (menu from frame 127); then PLAY, NEW GAME in slot 1, >, >,
    // SELECT, YES, PLAY a few frames apart from frame 140.
    GameRun* run = new GameRun(RunGame("menu_choose_goose.json", 180, "menu_goose", "Splash"));
    ASSERT_EQ(run->exitCode, 0) << run->log;
    EXPECT_EQ(run->log.find("[error]"), std::string::npos) << run->log;
    EXPECT_EQ(run->log.find("[warning]"), std::string::npos) << run->log;
    EXPECT_EQ(run->dump.value("scene", ""), SceneNamed(2 + 2));
    EXPECT_EQ(run->dump.value("scene", ""), "GameGoose");

    ProgressStore store(run->store.string());
    EXPECT_EQ(store.GetInt("CHARACTER"), 2);
    // The pending reset was performed as the scene started, the new run's
    // first start with it: the flag is down and the goose is small, level 1,
    // with "FIRSTPLAY" set so that the next scene start keeps what it earns.
    EXPECT_EQ(store.GetInt("RESETGAME"), 0);
    EXPECT_FLOAT_EQ(store.GetFloat("BUYUME_X"), 0.7f);
    EXPECT_EQ(store.GetInt("CHARACTERLEVEL"), 1);
    EXPECT_EQ(store.GetInt("FIRSTPLAY"), 1);
    EXPECT_EQ(store.GetInt("WOMANCONTROL"), 0);
    const Json* player = FindObject(run->dump, "Player");
    ASSERT_NE(player, nullptr);
    EXPECT_FLOAT_EQ((*player)["localScale"][0].get<float>(), 0.7f);
    FinishRun(run);
}

TEST(MenuFlow, TheGooseDiesAndTheDeathWindowsRestartReturnsToTheMenu) {
    // One-second frames: the same choice by frame 21; no drinking or eating,
    // so the goose starves within about 750 s; RESTART is pressed every few
    // frames from frame 700 on (a warning while the window is not shown).
    GameRun* run = new GameRun(
        RunGame("menu_goose_death_restart.json", 1000, "menu_goose_death", "Splash", {}, {"--dt", "1"}));
    ASSERT_EQ(run->exitCode, 0) << run->log;
    EXPECT_EQ(run->log.find("[error]"), std::string::npos) << run->log;
    EXPECT_EQ(run->dump.value("scene", ""), SceneNamed(1));
    ProgressStore store(run->store.string());
    EXPECT_EQ(store.GetInt("CHARACTER"), 2);
    EXPECT_EQ(store.GetInt("RESETGAME"), 0);
    FinishRun(run);
}

}  // namespace
}  // namespace wh::test
