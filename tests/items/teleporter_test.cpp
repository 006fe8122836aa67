// Doors: the player walking in, the enter button above the door while the
// player is near it, entering by the button and at once (TeleporterHitEnter),
// and where entering leads (another scene, a spot in this one, or nowhere
// when the door names no scene or the scene has no fade).
#include "items/teleporter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/engine.h"
#include "common/physics.h"
#include "common/render.h"
#include "common/ui.h"
#include "control/player_manager.h"
#include "engine/gui/gui_module.h"
#include "menus/black_fade.h"

namespace wh::test {
namespace {

EngineConfig DoorConfig() {
    EngineConfig c;
    c.headless = true;
    c.fixedDelta = true;
    c.storePath = ":memory:";
    c.contentDir = WH_TEST_DATA_DIR "/menus";  // scenes 0..4, GameDeer is 3
    return c;
}

class DoorTest : public ::testing::Test {
  protected:
    DoorTest() : engine(DoorConfig()) {}

    template <typename Door = Teleporter>
    Door* Build(bool withFade = true) {
        Scene& s = engine.NewScene("Woods");
        fade = nullptr;
        SceneObject* ground = s.CreateObject("Ground");
        ground->SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->size = {100, 1, 100};
        SceneObject* cam = s.CreateObject("Camera");
        cam->SetTag("MainCamera");
        cam->SetPosition({0, 3, -10});
        cam->AddComponent<Camera>();
        door = s.CreateObject("Door");
        door->SetPosition({0, 0, 0});
        auto* trigger = door->AddComponent<BoxCollider>();
        trigger->isTrigger = true;
        trigger->center = {0, 1, 0};
        trigger->size = {2, 2, 2};
        Door* d = door->AddComponent<Door>();
        d->DoorName = "Den";
        d->SceneNameToGo = "GameDeer";
        player = Animal("Player");
        player->AddComponent<PlayerManager>();
        if (withFade) {
            fade = s.CreateObject("Fade")->AddComponent<BlackFade>();
            fade->BG = "black";
        }
        engine.Start();
        Frames(2);
        return d;
    }
    SceneObject* Animal(const std::string& name) {
        SceneObject* a = engine.scene()->CreateObject(name);
        a->SetPosition({10, 0, 0});
        auto* cc = a->AddComponent<CharacterController>();
        cc->radius = 0.4f;
        cc->height = 1.2f;
        cc->center = {0, 0.6f, 0};
        return a;
    }
    void Frames(int n) { engine.RunFrames(n, 0.02f); }
    void StandAt(SceneObject* who, Vec3 p) {
        who->SetPosition(p);
        Frames(2);
    }
    // The enter buttons of the last GUI pass.
    std::vector<GuiCommand> Buttons() const {
        std::vector<GuiCommand> out;
        for (const GuiCommand& c : engine.module<GuiModule>()->lastPass())
            if (c.kind == GuiCommand::Panel && c.name.rfind("Enter - ", 0) == 0) out.push_back(c);
        return out;
    }
    int SceneNumber() const { return engine.scene()->number(); }

    Engine engine;
    SceneObject *door = nullptr, *player = nullptr;
    BlackFade* fade = nullptr;
};

TEST_F(DoorTest, TheButtonShowsAboveTheDoorFromTheEntryUntilThePlayerIsFarFromIt) {
    Teleporter* t = Build();
    EXPECT_FALSE(t->entering);
    EXPECT_TRUE(Buttons().empty());

    StandAt(player, {0, 0, 0.5f});
    EXPECT_TRUE(t->entering);
    EXPECT_EQ(t->player.get(), player);
    std::vector<GuiCommand> shown = Buttons();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].name, "Enter - Den");
    // 150 wide, centred on the point 2 units above the door, hanging below
    // it, and 48 high: a thumb's size, more than the 30 it would be.
    const Vec3 above = Camera::main(*engine.scene())->WorldToScreenPoint({0, 2, 0});
    EXPECT_EQ(shown[0].rect, (Rect{above.x - 75, 720 - above.y, 150, 48}));
    // On a phone (844x390 points at 3 pixels a point) it keeps that size in
    // points: 150 reference pixels of 0.75 points, 48 points high.
    const Rect phone = Teleporter::ButtonRect({1266, 600}, 1170, 3 * Canvas::kMinPoints, 3);
    EXPECT_FLOAT_EQ(phone.width / 3, 150 * Canvas::kMinPoints);
    EXPECT_FLOAT_EQ(phone.height / 3, 48);
    EXPECT_FLOAT_EQ(phone.x + phone.width / 2, 1266);
    EXPECT_FLOAT_EQ(phone.y, 1170 - 600);

    // Out of the trigger but within 3 units: still at the door.
    StandAt(player, {0, 0, 2.8f});
    EXPECT_TRUE(t->entering);
    EXPECT_EQ(Buttons().size(), 1u);

    // Farther: the pass that notices still draws it, the next one does not.
    player->SetPosition({0, 0, 3.5f});
    engine.Frame(0.02f);
    EXPECT_FALSE(t->entering);
    EXPECT_EQ(Buttons().size(), 1u);
    engine.Frame(0.02f);
    EXPECT_TRUE(Buttons().empty());
    EXPECT_EQ(t->player.get(), player);  // the door remembers who came

    // A door behind the camera puts no button in the air.
    StandAt(player, {0, 0, 0.5f});
    engine.scene()->FindByPath("Camera")->SetPosition({0, 3, 10});
    engine.Frame(0.02f);
    EXPECT_TRUE(t->entering);
    EXPECT_TRUE(Buttons().empty());
    engine.scene()->FindByPath("Camera")->SetPosition({0, 3, -10});
    StandAt(player, {0, 0, 3.5f});

    // Walking back in shows it again; with ShowGUI off nothing is drawn.
    t->ShowGUI = false;
    StandAt(player, {0, 0, 0.5f});
    EXPECT_TRUE(t->entering);
    EXPECT_TRUE(Buttons().empty());
}

TEST_F(DoorTest, OnlyThePlayerOpensTheDoorAndAnEmptyNameLeavesTheLabelBare) {
    Teleporter* t = Build();
    t->DoorName = "";
    SceneObject* stranger = Animal("Stranger");
    StandAt(stranger, {0, 0, 0.5f});
    EXPECT_FALSE(t->entering);
    EXPECT_FALSE(t->player);
    StandAt(player, {0.8f, 0, 0.5f});
    ASSERT_EQ(Buttons().size(), 1u);
    EXPECT_EQ(Buttons()[0].name, "Enter - ");
}

TEST_F(DoorTest, ClickingTheButtonEntersAndTheDoorLeadsToItsScene) {
    Teleporter* t = Build();
    StandAt(player, {0, 0, 0.5f});
    const Rect r = Buttons().at(0).rect;
    const Vec2 at{r.x + r.width / 2, 720 - (r.y + r.height / 2)};  // screen, origin bottom-left
    engine.input().TouchEvent(1, at, TouchPhase::Began);
    engine.Frame(0.02f);
    engine.input().TouchEvent(1, at, TouchPhase::Ended);
    engine.Frame(0.02f);
    // Black at once, clearing; the next scene is asked for in the next frame
    // step and loads after that frame.
    EXPECT_FLOAT_EQ(fade->alphaTarget, 0);
    EXPECT_GT(fade->Alpha, 0.95f);
    EXPECT_EQ(engine.scene()->name(), "Woods");
    engine.Frame(0.02f);
    EXPECT_EQ(SceneNumber(), engine.FindScene("GameDeer")->number);
    (void)t;
}

TEST_F(DoorTest, EnterOrTheGamepadPressTheShownButtonButNotUnderAWindow) {
    Teleporter* t = Build();
    t->SceneNameToGo = "Woods";               // enter without leaving the scene
    engine.input().KeyEvent("Return", true);  // not at the door yet
    engine.Frame(0.02f);
    engine.input().KeyEvent("Return", false);
    EXPECT_FLOAT_EQ(fade->Alpha, 0);

    StandAt(player, {0, 0, 0.5f});
    SceneObject* window = engine.scene()->CreateObject("PauseWindow");
    window->AddComponent<ModalWindow>();
    engine.input().KeyEvent("Pad LB", true);
    engine.Frame(0.02f);
    engine.input().KeyEvent("Pad LB", false);
    EXPECT_FLOAT_EQ(fade->Alpha, 0);

    window->SetActive(false);
    for (const char* key : {"Return", "Pad LB"}) {
        SCOPED_TRACE(key);
        player->SetPosition({0, 0, 0.5f});
        Frames(2);
        fade->Fade(0, 0);
        engine.input().KeyEvent(key, true);
        engine.Frame(0.02f);
        engine.input().KeyEvent(key, false);
        EXPECT_GT(fade->Alpha, 0.95f);
        EXPECT_EQ(player->position(), Vec3::Zero());  // brought to the door's spot
        Frames(2);
    }
}

TEST_F(DoorTest, EnteringNeedsAPlayerASceneNameAndTheFade) {
    struct Case {
        const char* what;
        std::string sceneName;
        bool fade;
        bool playerCame;
        bool fades;
    };
    const Case cases[] = {
        {"empty scene name", "", true, true, false},
        {"no fade in the scene", "GameDeer", false, true, false},
        {"nobody came to the door", "GameDeer", true, false, false},
        {"a scene not in the list", "Nowhere", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Teleporter* t = Build(c.fade);
        t->SceneNameToGo = c.sceneName;
        if (c.playerCame) t->player = player;
        t->Enter();
        if (fade) {
            EXPECT_FLOAT_EQ(fade->Alpha, c.fades ? 1 : 0);
            EXPECT_FLOAT_EQ(fade->alphaTarget, 0);
        }
        Frames(3);
        EXPECT_EQ(engine.scene()->name(), "Woods");  // no scene was loaded
        EXPECT_EQ(player->position(), (Vec3{10, 0, 0}));
    }
}

TEST_F(DoorTest, ADoorToItsOwnSceneBringsThePlayerToItsSpawnPoint) {
    Teleporter* t = Build();
    t->SceneNameToGo = "Woods";
    t->SpawnOffset = {20, 0, -5};
    StandAt(player, {0, 0, 0.5f});
    t->Enter();
    EXPECT_FLOAT_EQ(fade->Alpha, 1);
    EXPECT_EQ(player->position(), (Vec3{20, 0, -5}));
    Frames(2);
    EXPECT_EQ(engine.scene()->name(), "Woods");
    EXPECT_FALSE(t->entering);  // far from the door now
}

TEST_F(DoorTest, HitEnterEntersAtOnceAndKeepsTheScreenBlackWhileThePlayerStays) {
    auto* t = Build<TeleporterHitEnter>();
    t->SceneNameToGo = "";  // the fade alone: stay in this scene
    StandAt(player, {0, 0, 0.5f});
    EXPECT_FLOAT_EQ(fade->Alpha, 0);  // an empty name never enters

    t->SceneNameToGo = "Woods";
    t->SpawnOffset = {0, 0, 1};  // comes out still within 3 units
    Frames(30);
    EXPECT_GT(fade->Alpha, 0.95f);
    EXPECT_FLOAT_EQ(fade->alphaTarget, 0);
    EXPECT_EQ(Buttons().size(), 1u);  // ShowGUI also holds for it

    t->SpawnOffset = {0, 0, 12};  // now it leads away from the door
    Frames(2);
    EXPECT_FALSE(t->entering);
    const float a = fade->Alpha;
    Frames(10);
    EXPECT_LT(fade->Alpha, a);  // clearing
}

}  // namespace
}  // namespace wh::test
