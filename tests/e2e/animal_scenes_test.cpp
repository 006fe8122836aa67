// End to end: each animal's game scene (the fox, the deer, the goose) runs
// headless the first part of the lake walk without a single warning or error
// line, with every transform finite and the right animal under the player's
// control; and from each of them the death window's restart and the pause
// menu's main-menu button lead to the menu scene.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "character/character_status.h"
#include "common/engine.h"
#include "common/scene.h"
#include "e2e/run_game.h"
#include "survival/game_ui.h"

namespace {

using namespace wh::test;

struct AnimalCase {
    const char* scene;
    const char* name;    // shown on the HUD
    const char* clips;   // prefix of the animal's clips
    const char* corpse;  // template its body leaves
    bool egg;            // its baby hatches from an egg
};

const AnimalCase kAnimals[] = {
    {"Game", "Fox", "fox", "FoxCorpse", false},
    {"GameDeer", "Deer", "deer", "DeerCorpse", false},
    {"GameGoose", "Goose", "goose", "GooseCorpse", true},
};

class AnimalScenes : public ::testing::TestWithParam<AnimalCase> {};

bool Finite(const Json& v) {
    if (!v.is_array()) return false;
    for (const Json& x : v)
        if (!x.is_number() || !std::isfinite(x.get<double>())) return false;
    return true;
}

// The walk to the lake: the first drops collected, the first drinks taken.
constexpr int kFrames = 400;

TEST_P(AnimalScenes, RunsCleanlyWithItsOwnAnimal) {
    const AnimalCase& c = GetParam();
    GameRun* run = new GameRun(
        RunGame("walk_drink_eat_collect.json", kFrames, std::string("animal_") + c.scene, c.scene));
    ASSERT_EQ(run->exitCode, 0) << run->log;
    ASSERT_TRUE(run->dump.is_object());
    EXPECT_EQ(run->dump.value("scene", ""), c.scene);
    EXPECT_EQ(run->dump.value("frame", 0), kFrames);

    std::istringstream lines(run->log);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_EQ(line.find("[error]"), std::string::npos) << line;
        EXPECT_EQ(line.find("[warning]"), std::string::npos) << line;
    }
    for (const Json& o : run->dump["objects"])
        for (const char* key : {"position", "rotation", "scale"})
            EXPECT_TRUE(Finite(o[key])) << o.value("path", "") << " " << key << " " << o[key].dump();

    const Json* system = FindComponent(run->dump, "Player", "CharacterSystem");
    ASSERT_NE(system, nullptr);
    EXPECT_EQ((*system)["PoseIdle"], std::string(c.clips) + "_idle");
    EXPECT_EQ((*system)["PoseLove"], std::string(c.clips) + "_love");
    EXPECT_TRUE((*system)["main_character"].get<bool>());
    const Json* movement = FindComponent(run->dump, "Player", "MainCharacterMovement");
    ASSERT_NE(movement, nullptr);
    EXPECT_EQ((*movement)["RunAnimation"], std::string(c.clips) + "_run");
    const Json* status = FindComponent(run->dump, "Player", "CharacterStatus");
    ASSERT_NE(status, nullptr);
    EXPECT_NE((*status)["DeadbodyModel"].dump().find(c.corpse), std::string::npos)
        << (*status)["DeadbodyModel"];

    const Json* ui = FindComponent(run->dump, "Canvas", "GameUI");
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ((*ui)["CharacterName"], c.name);
    EXPECT_EQ((*ui)["EggSystem"].get<bool>(), c.egg);
    const Json* name = FindComponent(run->dump, "Canvas/CharacterStatus/Name", "Text");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ((*name)["text"], c.name) << "the status panel names the animal once the tutorial is over";
    // The HUD's texts are shared by the animals; each names its own.
    std::string lower = c.name, upper = c.name;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    const Json* death = FindComponent(run->dump, "Canvas/DeadWindow/Line1", "Text");
    ASSERT_NE(death, nullptr);
    EXPECT_EQ((*death)["text"], "Your little " + lower + " did not survive.");
    const Json* welcome = FindComponent(run->dump, "Canvas/TutorialWindow/Title", "Text");
    ASSERT_NE(welcome, nullptr);
    EXPECT_EQ((*welcome)["text"], "WELCOME, LITTLE " + upper);

    // The animal walked north to the lake and drank there, as the fox does.
    const Json* player = FindObject(run->dump, "Player");
    ASSERT_NE(player, nullptr);
    EXPECT_GT((*player)["position"][2].get<float>(), 15.0f);
    EXPECT_GT((*ui)["WaterBar_Value"].get<float>(), 0.85f);
    FinishRun(run);
}

// Both ways out of a game scene lead to the menu: the death window's restart
// loads scene number 1, the pause menu's button the scene named "MenuScene".
// Before the restart the animal dies: its corpse, of its own kind, lies where
// it stood and the death window shows.
TEST_P(AnimalScenes, DeathAndThePauseMenuLeadToTheMenu) {
    const AnimalCase& c = GetParam();
    wh::EngineConfig config;
    config.storePath = ":memory:";
    wh::Engine engine(config);
    ASSERT_TRUE(engine.LoadSceneList());
    const wh::SceneEntry* entry = engine.FindScene(c.scene);
    ASSERT_NE(entry, nullptr);
    for (bool die : {true, false}) {
        SCOPED_TRACE(die ? "dead, restart" : "pause, main menu");
        std::vector<std::string> errors;
        ASSERT_TRUE(engine.LoadSceneNow(entry->number, &errors)) << (errors.empty() ? "" : errors[0]);
        engine.RunFrames(3, 0.02f);
        wh::Scene& scene = *engine.scene();
        auto* ui = scene.FindByPath("Canvas")->GetComponent<wh::GameUI>();
        ASSERT_NE(ui, nullptr);
        if (die) {
            wh::SceneObject* player = scene.FindByPath("Player");
            const wh::Vec3 at = player->position();
            player->GetComponent<wh::CharacterStatus>()->hp_control = 1;
            engine.RunFrames(30, 0.02f);
            EXPECT_FALSE(player->activeSelf());
            EXPECT_TRUE(scene.FindByPath("Canvas/DeadWindow")->activeSelf());
            wh::SceneObject* corpse = scene.FindByPath(c.corpse);
            ASSERT_NE(corpse, nullptr) << "no " << c.corpse;
            EXPECT_LT((corpse->position() - at).Length(), 0.5f);
            wh::SceneObject* body = corpse->Find("Body");
            ASSERT_NE(body, nullptr);
            EXPECT_TRUE(std::isfinite(body->position().y));
            EXPECT_GT(body->position().y, at.y - 0.2f) << "the corpse fell through the ground";
            ui->Restart();
        } else {
            ui->OpenPauseMenu();
            ui->GoToMainMenu();
        }
        engine.RunFrames(1, 0.02f);
        EXPECT_EQ(engine.scene()->name(), "MenuScene");
        EXPECT_EQ(engine.scene()->number(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Animals, AnimalScenes, ::testing::ValuesIn(kAnimals),
                         [](const ::testing::TestParamInfo<AnimalCase>& i) {
                             return std::string(i.param.scene);
                         });

}  // namespace
