// Remapped controls: the binding rules (conflicts refused with a word that
// names both actions, shared pad buttons, fixed keys), a remapped key
// presses its HUD button while the old one no longer does, the walking keys
// move with the mapping, the prompts follow it, and a reset brings every
// default back.
#include <gtest/gtest.h>

#include "common/control_map.h"
#include "common/engine.h"
#include "common/scene.h"
#include "common/settings.h"
#include "common/ui.h"
#include "menus/control_prompt.h"

namespace wh::test {
namespace {

TEST(ControlMap, RefusesWhatWouldBreakAnotherControlAndSaysWhy) {
    struct Case {
        const char* action;
        ControlMap::Device device;
        const char* key;
        const char* refusal;  // "" when it binds
    };
    const Case cases[] = {
        {"Attack", ControlMap::kKeyboard, "G", ""},
        {"Attack", ControlMap::kKeyboard, "E", "E is already Drink. Give Drink another key first."},
        {"Attack", ControlMap::kKeyboard, "W",
         "W is already Walk forward. Give Walk forward another key first."},
        {"Attack", ControlMap::kKeyboard, "Escape",
         "Escape stays as it is: it opens, closes and confirms windows."},
        {"Attack", ControlMap::kKeyboard, "Up", "Up stays as it is: it opens, closes and confirms windows."},
        {"Attack", ControlMap::kKeyboard, "Pad B", "\"Pad B\" is not a keyboard key."},
        {"Attack", ControlMap::kGamepad, "J", "\"J\" is not a gamepad button."},
        {"Attack", ControlMap::kGamepad, "Pad Y", "Pad Y is already Love. Give Love another pad first."},
        // Drink and Eat are never offered at once: they may share a button.
        {"Eat", ControlMap::kGamepad, "Pad X", ""},
        {"Drink", ControlMap::kGamepad, "Pad LB", ""},
        {"MoveForward", ControlMap::kGamepad, "Pad A", "Walk forward is on the stick, not on a button."},
        {"Fly", ControlMap::kKeyboard, "G", "There is no control called \"Fly\"."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " " + c.key);
        ControlMap map;
        const std::string before = map.Binding(c.action, c.device);
        EXPECT_EQ(map.Bind(c.action, c.device, c.key), c.refusal);
        EXPECT_EQ(map.Binding(c.action, c.device), *c.refusal ? before : std::string(c.key));
    }
}

TEST(ControlMap, AStoredSwapLoadsAndAClashFallsBackToTheDefaults) {
    ControlMap map;
    // Bite and Drink swapped: each entry alone clashes with the other's default.
    EXPECT_TRUE(map.Load({{"key.Attack", "E"}, {"key.Drink", "Space"}}).empty());
    EXPECT_EQ(map.Key("Attack"), "E");
    EXPECT_EQ(map.Key("Drink"), "Space");
    // Two actions on one key: one of them goes back to its default, and a
    // fixed key is never taken.
    const auto problems = map.Load({{"key.Attack", "G"}, {"key.Love", "G"}, {"key.Skill", "Return"}});
    EXPECT_EQ(problems.size(), 2u);
    EXPECT_EQ(map.Key("Skill"), "Q");
    EXPECT_EQ(map.Key("Attack"), "Space");
    EXPECT_EQ(map.Key("Love"), "G");
    // The table written back holds every binding, so it loads to the same map.
    ControlMap copy;
    EXPECT_TRUE(copy.Load(map.Table()).empty());
    EXPECT_EQ(copy.Table(), map.Table());
}

class RemapTest : public ::testing::Test {
  protected:
    RemapTest() : engine_(Config()) {
        Scene& s = engine_.NewScene("Remap");
        SceneObject* canvas = s.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        SceneObject* o = s.CreateObject("PauseButton", canvas);
        o->AddComponent<RectTransform>()->sizeDelta = {100, 100};
        button_ = o->AddComponent<Button>();
        // As the game HUD lists it: Escape beside the action's own keys.
        button_->keys = {"Escape", "P", "Pad Start"};
        button_->action = "Pause";
        button_->onPressCallback = [this] { ++presses_; };
        SceneObject* prompt = s.CreateObject("Prompt", canvas);
        prompt->AddComponent<RectTransform>();
        text_ = prompt->AddComponent<Text>();
        prompt->AddComponent<ControlPrompt>()->Format = "Pause: {Pause} or {pad:Pause}; walk {MoveForward}";
        engine_.Start();
        settings_ = Settings::Of(engine_);
    }
    static EngineConfig Config() {
        EngineConfig c;
        c.storePath = ":memory:";
        c.fixedDelta = true;
        return c;
    }
    // Presses `key` for a frame and lets it go; true if the button went down.
    bool Presses(const std::string& key) {
        const int before = presses_;
        engine_.input().KeyEvent(key, true);
        engine_.RunFrames(1, 0.02f);
        engine_.input().KeyEvent(key, false);
        engine_.RunFrames(1, 0.02f);
        return presses_ > before;
    }

    Engine engine_;
    Button* button_ = nullptr;
    Text* text_ = nullptr;
    Settings* settings_ = nullptr;
    int presses_ = 0;
};

TEST_F(RemapTest, ARemappedKeyPressesItsButtonAndTheOldOneNoLongerDoes) {
    ASSERT_NE(settings_, nullptr);
    EXPECT_TRUE(Presses("P"));
    EXPECT_TRUE(Presses("Pad Start"));

    ASSERT_EQ(settings_->BindControl("Pause", ControlMap::kKeyboard, "O"), "");
    ASSERT_EQ(settings_->BindControl("Pause", ControlMap::kGamepad, "Pad LB"), "");
    EXPECT_TRUE(Presses("O"));
    EXPECT_FALSE(Presses("P"));
    EXPECT_TRUE(Presses("Pad LB"));
    EXPECT_FALSE(Presses("Pad Start"));
    EXPECT_TRUE(Presses("Escape")) << "the fixed key listed beside them stays";

    settings_->ResetControls();
    EXPECT_TRUE(Presses("P"));
    EXPECT_FALSE(Presses("O"));
}

TEST_F(RemapTest, TheWalkingKeysAndThePromptsFollowTheMapping) {
    InputState& in = engine_.input();
    engine_.RunFrames(1, 0.02f);
    EXPECT_EQ(text_->text, "Pause: P or Start; walk W");
    ASSERT_EQ(settings_->BindControl("MoveForward", ControlMap::kKeyboard, "T"), "");
    ASSERT_EQ(settings_->BindControl("Pause", ControlMap::kGamepad, "Pad LB"), "");
    engine_.RunFrames(1, 0.02f);
    EXPECT_EQ(text_->text, "Pause: P or LB; walk T");

    struct Case {
        const char* key;
        float vertical;
    } cases[] = {{"T", 1}, {"W", 0}, {"Up", 1}, {"S", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        in.KeyEvent(c.key, true);
        engine_.RunFrames(1, 0.02f);
        EXPECT_EQ(in.GetAxis("Vertical"), c.vertical);
        in.KeyEvent(c.key, false);
        engine_.RunFrames(1, 0.02f);
    }
}

}  // namespace
}  // namespace wh::test
