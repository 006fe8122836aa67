// The player's touch controllers: how both find their character (markers,
// the lookingForPlayerManager flag, a character that arrives late), the
// third-person controller's areas, presses and walk, and the top-down
// controller's taps through the main camera on the real fox and wolf: walking
// to the ground with a marker, chasing and biting an enemy, taps that hit
// nothing, an enemy that disappears, a finger held down.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "character/character_skill_base.h"
#include "character/character_status.h"
#include "character/character_system.h"
#include "common/engine.h"
#include "common/render.h"
#include "control/player_character_controller.h"
#include "control/player_character_topdown_controller.h"
#include "control/player_manager.h"
#include "engine/core/frame_loop.h"
#include "engine/core/scene_runtime.h"

namespace wh {
namespace {

// One step is 0.02 s, so frame counts below read as time: 50 frames are a second, and waits of 70
// and 80 frames are 1.4 and 1.6 s.
constexpr float kDt = 0.02f;

// ---- finding the character --------------------------------------------------

enum class Marker { None, Manager, Instance };

// One scene layout with the outcome expected from each controller. The two results are separate
// fields because the same markers can satisfy one controller and not the other.
struct SearchCase {
    const char* what;
    Marker first;            // marker on the object with a CharacterSystem ("Fox")
    bool bareManager;        // a PlayerManager on an object without one, made first
    bool lookingForManager;  // the third-person flag
    bool thirdPersonFinds;   // Fox found by PlayerCharacterController
    bool topdownFinds;       // Fox found by PlayerCharacterTopdownController
};

// Rows two and three differ just in the flag: set, the third-person controller does not settle for
// a PlayerInstance; clear, it does. The top-down result stays true in both, so the flag has no
// bearing on it. The two bare rows repeat this pair with a PlayerManager that has no
// CharacterSystem beside it, which must neither be taken as a character nor end the search early.
const SearchCase kSearchCases[] = {
    {"a PlayerManager", Marker::Manager, false, true, true, true},
    {"a PlayerInstance, flag set", Marker::Instance, false, true, false, true},
    {"a PlayerInstance, flag clear", Marker::Instance, false, false, true, true},
    {"a bare PlayerManager before the instance, flag set", Marker::Instance, true, true, false, true},
    {"a bare PlayerManager before the instance, flag clear", Marker::Instance, true, false, true, true},
    {"no markers", Marker::None, false, false, false, false},
};

// Builds the markers of a case; the controllers sit on an object of their own.
SceneObject* BuildSearchScene(Scene& s, const SearchCase& c) {
    // Created before the fox on purpose: a search that gave up at the first PlayerManager it met
    // would stop here, at an object with no character to offer.
    if (c.bareManager) s.CreateObject("Bare")->AddComponent<PlayerManager>();
    SceneObject* fox = s.CreateObject("Fox");
    // Away from the origin, so that a positionTarget left at zero would fail the comparison with
    // the fox's position.
    fox->SetPosition({3, 0, 4});
    fox->AddComponent<CharacterSystem>();
    if (c.first == Marker::Manager) fox->AddComponent<PlayerManager>();
    if (c.first == Marker::Instance) fox->AddComponent<PlayerInstance>();
    return fox;
}

TEST(PlayerControllerSearchTest, MarkersAndTheFlag) {
    for (const SearchCase& c : kSearchCases) {
        SCOPED_TRACE(c.what);
        // A new engine for each row keeps the markers and controllers of one case out of the
        // search of the next.
        Engine e;
        Scene& s = e.NewScene("Search");
        SceneObject* fox = BuildSearchScene(s, c);
        auto* third = s.CreateObject("Third")->AddComponent<PlayerCharacterController>();
        third->lookingForPlayerManager = c.lookingForManager;
        auto* top = s.CreateObject("Top")->AddComponent<PlayerCharacterTopdownController>();
        e.Start();
        e.RunFrames(2, kDt);
        auto* cs = fox->GetComponent<CharacterSystem>();
        EXPECT_EQ(third->character.get(), c.thirdPersonFinds ? cs : nullptr);
        EXPECT_EQ(top->character.get(), c.topdownFinds ? cs : nullptr);
        if (c.topdownFinds) {
            EXPECT_EQ(top->positionTarget, fox->position()) << "a new character stands still";
        }
    }
}

// Three controllers face one marked character that none of them may take. Two sit on an object
// with its own CharacterSystem, and the third is given a character before the scene starts. Since
// "Marked" carries a PlayerManager, a controller that went to the markers first would end up with
// the wrong character and fail here.
TEST(PlayerControllerSearchTest, ASetCharacterOrTheControllersOwnIsKept) {
    Engine e;
    Scene& s = e.NewScene("Own");
    SceneObject* marked = s.CreateObject("Marked");
    marked->AddComponent<CharacterSystem>();
    marked->AddComponent<PlayerManager>();
    SceneObject* own = s.CreateObject("Own");
    own->SetPosition({-2, 0, 1});
    auto* ownCs = own->AddComponent<CharacterSystem>();
    auto* third = own->AddComponent<PlayerCharacterController>();
    auto* top = own->AddComponent<PlayerCharacterTopdownController>();
    SceneObject* chosen = s.CreateObject("Chosen");
    auto* chosenCs = chosen->AddComponent<CharacterSystem>();
    auto* preset = s.CreateObject("Preset")->AddComponent<PlayerCharacterController>();
    // Assigned before Start, so the search already finds the field filled when it first gets its
    // turn. The object "Preset" has no CharacterSystem, which leaves this assignment as the sole
    // way to reach chosenCs.
    preset->character = chosenCs;
    e.Start();
    e.RunFrames(3, kDt);
    EXPECT_EQ(third->character.get(), ownCs) << "its own object's CharacterSystem before the markers";
    EXPECT_EQ(top->character.get(), ownCs);
    EXPECT_EQ(top->positionTarget, Vec3(-2, 0, 1));
    EXPECT_EQ(preset->character.get(), chosenCs);
}

// Covers both sides of the repeated search. While the field is empty, the controllers must go on
// looking after the scene has started, and once it is filled, a change of markers must not alter
// it.
TEST(PlayerControllerSearchTest, ACharacterThatArrivesLateIsTakenAndThenKept) {
    Engine e;
    Scene& s = e.NewScene("Late");
    auto* third = s.CreateObject("Third")->AddComponent<PlayerCharacterController>();
    auto* top = s.CreateObject("Top")->AddComponent<PlayerCharacterTopdownController>();
    e.Start();
    e.RunFrames(5, kDt);
    // Five frames without a candidate must leave both fields empty. This also proves that the
    // character found below was picked up while running and not at the start.
    EXPECT_FALSE(third->character);
    EXPECT_FALSE(top->character);
    SceneObject* fox = s.CreateObject("Fox");
    fox->SetPosition({1, 0, 7});
    auto* cs = fox->AddComponent<CharacterSystem>();
    fox->AddComponent<PlayerManager>();
    e.RunFrames(2, kDt);
    EXPECT_EQ(third->character.get(), cs);
    EXPECT_EQ(top->character.get(), cs);
    EXPECT_EQ(top->positionTarget, Vec3(1, 0, 7));
    // A second player marker later does not take the controllers over.
    SceneObject* other = s.CreateObject("Other");
    other->AddComponent<CharacterSystem>();
    other->AddComponent<PlayerManager>();
    // This removes the marker component, not the fox, so the CharacterSystem the controllers hold
    // stays alive. With the marker now on the other object alone, a controller that searched again
    // would switch to it.
    s.Destroy(fox->GetComponent<PlayerManager>());
    e.RunFrames(2, kDt);
    EXPECT_EQ(third->character.get(), cs);
    EXPECT_EQ(top->character.get(), cs);
}

// ---- third person ------------------------------------------------------------

TEST(PlayerCharacterControllerTest, AreasForScreenWidths) {
    // Two press areas are expected because the first frame replaces the one set at the start. For
    // a width of 1920, the area begins at half the width, 960, and moves to 1920 / 1.5 = 1280. At
    // 1001 x 601, the sizes drop their fractions (1001 / 3 gives 333, 601 / 2 gives 300) and so
    // does the first x (500), while the later x keeps its fraction, 667.333.
    struct Case {
        int w, h;
        Rect mover;
        Rect pressAtStart;
        Rect press;
    } cases[] = {
        {1920, 1080, {0, 0, 640, 1080}, {960, 0, 640, 540}, {1280, 0, 640, 540}},
        {1280, 720, {0, 0, 426, 720}, {640, 0, 426, 360}, {1280 / 1.5f, 0, 426, 360}},
        // Not a multiple of 3: the area starts at a fraction and stops short of the edge.
        {1001, 601, {0, 0, 333, 601}, {500, 0, 333, 300}, {1001 / 1.5f, 0, 333, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        EngineConfig cfg;
        cfg.width = c.w;
        cfg.height = c.h;
        Engine e(cfg);
        Scene& s = e.NewScene("Areas");
        SceneObject* fox = s.CreateObject("Fox");
        fox->AddComponent<CharacterSystem>();
        fox->AddComponent<PlayerManager>();
        auto* pc = s.CreateObject("Control")->AddComponent<PlayerCharacterController>();
        e.Start();
        // Runs the scene's starts without a frame. After a whole frame, the area set at the start
        // would already be overwritten and pressAtStart could not be checked.
        SceneRuntime::RunStarts(s);
        EXPECT_EQ(pc->touchScreenMover.AreaTouch, c.mover);
        EXPECT_EQ(pc->touchScreenPress.AreaTouch, c.pressAtStart);
        e.RunFrames(1, kDt);
        EXPECT_EQ(pc->touchScreenMover.AreaTouch, c.mover);
        const Rect p = pc->touchScreenPress.AreaTouch;
        EXPECT_FLOAT_EQ(p.x, c.press.x);
        EXPECT_FLOAT_EQ(p.width, c.press.width);
        EXPECT_FLOAT_EQ(p.height, c.press.height);
        EXPECT_EQ(p.y, 0);
    }
    // 1001 wide: x 667.333 to 1000.333.
    EXPECT_NEAR(1001 / 1.5f + 333, 1000.333f, 1e-3f);
}

// Tests how often the controller attacks by counting transform writes. The cost of a single Attack
// is measured on the spot, and a controller call is then compared with a multiple of it, so the
// tests don't depend on how many writes an attack makes.
class ThirdPersonTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Scene& s = engine.NewScene("Third");
        fox = s.CreateObject("Fox");
        character = fox->AddComponent<CharacterSystem>();
        fox->AddComponent<PlayerManager>();
        control = s.CreateObject("Control")->AddComponent<PlayerCharacterController>();
        engine.Start();
        engine.RunFrames(1, kDt);
        ASSERT_EQ(control->character.get(), character);
    }
    // The transform writes one Attack makes on the character.
    uint64_t WritesOfOneAttack() {
        // The version rises with writes to the fox's transform, so the difference of two readings
        // is the number made in between. No frame runs between the readings, as movement would add
        // writes of its own.
        const uint64_t v = fox->transformVersion();
        character->Attack();
        return fox->transformVersion() - v;
    }
    // The transform writes one mobileController call makes.
    uint64_t WritesOfOneControl() {
        // Calls the controller's step directly instead of running a frame, for the same reason. It
        // sees the input as it stands, so a test has to feed its touch events before calling this.
        const uint64_t v = fox->transformVersion();
        control->mobileController();
        return fox->transformVersion() - v;
    }
    Engine engine;  // 1280 x 720: walk on x 0..426, bite on x 853.3..1279.3, y 0..360
    SceneObject* fox = nullptr;
    CharacterSystem* character = nullptr;
    PlayerCharacterController* control = nullptr;
};

TEST_F(ThirdPersonTest, APressAttacksTwiceAndAMovingFingerDoesNot) {
    const uint64_t one = WritesOfOneAttack();
    // Guards the comparisons that follow: if an attack wrote nothing, 2 * one would be 0 and equal
    // to no attack at all.
    ASSERT_GT(one, 0u);
    InputState& in = engine.input();
    EXPECT_EQ(WritesOfOneControl(), 0u) << "no finger: no attack";

    in.TouchEvent(1, {1100, 200}, TouchPhase::Began);
    EXPECT_EQ(WritesOfOneControl(), 2 * one) << "a touch-down on the bite area";
    engine.RunFrames(1, kDt);
    EXPECT_GT(character->attackStack, 0) << "the press reached the character in its frame";

    // Moves the input on by a frame without running the scene. The finger's phase passes from
    // Began to stationary while the fox stays untouched, so the write counts remain comparable.
    FrameLoop::NextInputFrame(in);  // the finger stands still: still pressed
    EXPECT_EQ(WritesOfOneControl(), 2 * one);
    FrameLoop::NextInputFrame(in);
    in.TouchEvent(1, {1150, 250}, TouchPhase::Moved);
    EXPECT_EQ(WritesOfOneControl(), 0u) << "a finger moving on the area is no press";
    FrameLoop::NextInputFrame(in);
    in.TouchEvent(1, {1150, 250}, TouchPhase::Ended);
    EXPECT_EQ(WritesOfOneControl(), 0u) << "nor is one that lifts";
    FrameLoop::NextInputFrame(in);
    in.TouchEvent(2, {1100, 500}, TouchPhase::Began);  // upper right: not the bite area
    EXPECT_EQ(WritesOfOneControl(), 0u);
    // Finger 2 is still in its touch-down phase here, as the input has not moved on. A result of
    // two attacks and not four therefore shows that it adds nothing. The point also pins down the
    // limits: y = 360 counts as inside, and x = 1279 lies just short of 853.33 + 426 = 1279.33.
    in.TouchEvent(3, {1279, 360}, TouchPhase::Began);  // its top edge, near its right end
    EXPECT_EQ(WritesOfOneControl(), 2 * one);
}

TEST_F(ThirdPersonTest, APressOffersTheAnimalsSkill) {
    auto* skills = fox->AddComponent<CharacterSkillBase>();
    ASSERT_FALSE(skills->attackingSkill);
    engine.input().TouchEvent(1, {1100, 200}, TouchPhase::Began);
    // No frame follows the call, so the flag is read just as the press left it.
    control->mobileController();
    EXPECT_TRUE(skills->attackingSkill) << "armed for the bite's damage moment";
}

// What counts is where the finger is now and its phase, not where it landed. At x = 700 it is past
// the walk area, which ends at 426, and short of the bite area, which begins at 853.3. At 1000 it
// is inside but moving, and one input frame later it rests there and counts as a press.
TEST_F(ThirdPersonTest, AFingerDraggedIntoTheBiteAreaPressesItOnceItStops) {
    const uint64_t one = WritesOfOneAttack();
    InputState& in = engine.input();
    in.TouchEvent(1, {700, 200}, TouchPhase::Began);  // between the two areas
    EXPECT_EQ(WritesOfOneControl(), 0u);
    FrameLoop::NextInputFrame(in);
    in.TouchEvent(1, {1000, 200}, TouchPhase::Moved);
    EXPECT_EQ(WritesOfOneControl(), 0u);
    FrameLoop::NextInputFrame(in);
    EXPECT_EQ(WritesOfOneControl(), 2 * one) << "stationary in the area";
}

TEST_F(ThirdPersonTest, TheDragWalksAlongTheWorldAxesWhileTheOtherFingerBites) {
    InputState& in = engine.input();
    // Finger 1 goes down on the left third and drags right; finger 2 bites.
    in.TouchEvent(1, {200, 300}, TouchPhase::Began);
    // The touch-down needs a frame of its own: it fixes the point the drag is measured from, and
    // the direction is still zero.
    engine.RunFrames(1, kDt);
    EXPECT_EQ(character->direction, Vec3(0, 0, 0)) << "the touch-down frame stands";
    in.TouchEvent(1, {300, 300}, TouchPhase::Moved);
    in.TouchEvent(2, {1100, 100}, TouchPhase::Began);
    engine.RunFrames(1, kDt);
    Vec3 d = character->direction;
    EXPECT_GT(d.x, 0) << "right on the screen is world +x";
    EXPECT_NEAR(d.y, 0, 1e-6f);
    EXPECT_NEAR(d.z, 0, 1e-6f);
    EXPECT_GT(character->attackStack, 0) << "and it bites in the same frame";
    // Up on the screen is world +z, whatever way anything faces.
    in.TouchEvent(1, {200, 450}, TouchPhase::Moved);
    engine.RunFrames(1, kDt);
    d = character->direction;
    // The drag is measured from the touch-down at (200, 300), so the finger at (200, 450) is 0
    // across and 150 up. Measured from its previous place, (300, 300), it would point to the left
    // as well and x would not be near zero.
    EXPECT_NEAR(d.x, 0, 1e-4f);
    EXPECT_GT(d.z, 0);
    // Lifted: the character is told to stand.
    in.TouchEvent(1, {200, 450}, TouchPhase::Ended);
    engine.RunFrames(2, kDt);
    EXPECT_EQ(character->direction, Vec3(0, 0, 0));
}

// Lock and capture are separate states. The lock is held as soon as the controller runs, without a
// button down, while capture also needs the right button and ends when the time scale is 0.
TEST_F(ThirdPersonTest, ThePointerLockIsAskedForAndGivenBack) {
    InputState& in = engine.input();
    EXPECT_TRUE(in.pointerLocked());
    // A right drag holds the pointer; a paused game lets go of it.
    in.MouseButton(1, true);
    EXPECT_TRUE(in.pointerCaptured());
    engine.clock().SetTimeScale(0);
    engine.RunFrames(1, kDt);
    EXPECT_FALSE(in.pointerCaptured());
    engine.clock().SetTimeScale(1);
    in.MouseButton(1, false);
    // The lock is checked with no frame in between, so it has to be given back by the disabling
    // itself and not by a later update.
    control->SetEnabled(false);
    EXPECT_FALSE(in.pointerLocked()) << "a controller that stops keeps no lock";
}

// ---- top down ----------------------------------------------------------------

// Flat ground, the fox at the origin, a wolf ahead of it, a camera straight
// above and the controller with both markers, from the real templates.
const char* kTopdownScene = R"({"name": "Topdown", "objects": [
  {"name": "Ground", "position": [0, -0.5, 0], "scale": [80, 1, 80],
   "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]},
  {"template": "Fox", "name": "Player", "tag": "Player", "position": [0, 0.02, 0],
   "components": [{"type": "CharacterStatus", "main_character": true, "BaseDamage": 3, "DamageInventory": 0},
                  {"type": "PlayerManager"}]},
  {"template": "Wolf", "name": "Wolf", "tag": "Enemy", "position": [0, 0.02, 8], "euler": [0, 180, 0],
   "components": [{"type": "CharacterStatus", "HP": 9, "isenemy": true, "DefendInventory": 0}]},
  {"name": "Camera", "tag": "MainCamera", "position": [0, 30, 4], "euler": [90, 0, 0],
   "components": [{"type": "Camera", "fieldOfView": 60}]},
  {"name": "Control", "components": [{"type": "PlayerCharacterTopdownController",
     "Indicator": {"template": "GroundMarker"}, "Indicator_Attack": {"template": "AttackMarker"}}]}
]})";

// Loads the scene above and drives it through touches at the pixels of world points. Some tests
// call SetUp again to start afresh, which reassigns the pointers below; addresses kept from the
// earlier scene must not be used after that.
class TopdownTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::vector<std::string> errors;
        ASSERT_TRUE(engine.LoadSceneFromText(kTopdownScene, "topdown_test.json", &errors))
            << (errors.empty() ? "" : errors[0]);
        scene = engine.scene();
        fox = scene->FindByPath("Player");
        wolf = scene->FindByPath("Wolf");
        control = scene->FindFirst<PlayerCharacterTopdownController>();
        ASSERT_TRUE(fox && wolf && control);
        // These frames also give the controller time to find the fox by its marker, which the next
        // check relies on.
        engine.RunFrames(10, kDt);  // settle on the ground
        ASSERT_EQ(control->character.get(), fox->GetComponent<CharacterSystem>());
    }
    Vec2 ScreenOf(Vec3 world) const {
        // Projects through the main camera's present pose, so the camera has to be placed and
        // turned before this is called. The depth in s.z is dropped.
        const Vec3 s = Camera::main(*scene)->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    // A touch that goes down in one frame and lifts in the next.
    void Tap(Vec2 screen) {
        // The two frames of a tap count towards later timings: 70 frames after a Tap are 72 after
        // the touch-down, which is 1.44 s.
        engine.input().TouchEvent(7, screen, TouchPhase::Began);
        engine.RunFrames(1, kDt);
        engine.input().TouchEvent(7, screen, TouchPhase::Ended);
        engine.RunFrames(1, kDt);
    }
    int GroundMarkers() const {
        int n = 0;
        scene->ForEachObject([&](SceneObject* o) {
            // Matches part of the name, so an instance whose name has something added still
            // counts. Markers already marked for destruction are left out, or one at the end of
            // its life could be counted as present.
            if (o->name().find("GroundMarker") != std::string::npos && !o->isBeingDestroyed()) ++n;
        });
        return n;
    }
    bool AttackMarkerShown() const {
        // The attack marker is switched on and off through its renderer and the object itself
        // remains, so its existence says nothing about being shown. A missing marker counts as not
        // shown.
        SceneObject* m = control->attack_indicator.get();
        return m && m->GetComponentInChildren<MeshRenderer>()->enabled();
    }
    float Flat(Vec3 a, Vec3 b) const { return Vec3::Distance({a.x, 0, a.z}, {b.x, 0, b.z}); }

    Engine engine;
    Scene* scene = nullptr;
    SceneObject* fox = nullptr;
    SceneObject* wolf = nullptr;
    PlayerCharacterTopdownController* control = nullptr;
};

TEST_F(TopdownTest, BeforeTheFirstTapTheCharacterStands) {
    EXPECT_EQ(control->speedMult, 0);
    const Vec3 start = fox->position();
    engine.RunFrames(30, kDt);
    EXPECT_LT(Flat(fox->position(), start), 0.01f);
    ASSERT_TRUE(control->attack_indicator) << "the attack marker is made once, before the first frame";
    EXPECT_FALSE(AttackMarkerShown());
}

TEST_F(TopdownTest, ATapOnTheGroundWalksThereWithAMarkerForThreeSeconds) {
    Tap(ScreenOf({5, 0, 2}));
    EXPECT_EQ(control->speedMult, 1);
    EXPECT_FALSE(control->objectFollowing);
    EXPECT_NEAR(control->positionTarget.x, 5, 0.05f);
    EXPECT_NEAR(control->positionTarget.z, 2, 0.05f);
    EXPECT_EQ(GroundMarkers(), 1) << "one marker for one touch-down; the lifting frame adds none";
    engine.RunFrames(70, kDt);  // 1.44 s after the tap
    // The way from the origin to (5, 2) is about 5.4 units, so arriving within 0.3 in 1.44 s takes
    // an average of at least 3.5 units a second.
    EXPECT_LT(Flat(fox->position(), {5, 0, 2}), 0.3f) << "walked there and stopped";
    EXPECT_EQ(GroundMarkers(), 1);
    // The counts before and after this wait bracket the marker's life: still there at 1.44 s, gone
    // at 3.04 s.
    engine.RunFrames(80, kDt);  // 3.04 s after the tap
    EXPECT_EQ(GroundMarkers(), 0);
    EXPECT_LT(Flat(fox->position(), {5, 0, 2}), 0.3f);
    EXPECT_FALSE(AttackMarkerShown());
}

// Both events arrive before a frame runs, so the controller first sees the finger or button when
// it is already up. It still has to treat that as a tap, while a release that follows a touch-down
// seen in an earlier frame must not count again.
TEST_F(TopdownTest, AClickPressedAndReleasedInOneFrameWalksToo) {
    struct Case {
        const char* how;
        std::function<void(Engine&, Vec2)> click;
    } cases[] = {
        {"a finger",
         [](Engine& e, Vec2 at) {
             e.input().TouchEvent(3, at, TouchPhase::Began);
             e.input().TouchEvent(3, at, TouchPhase::Ended);
         }},
        {"the mouse",
         [](Engine& e, Vec2 at) {
             e.input().MouseMove(at);
             e.input().MouseButton(0, true);
             e.input().MouseButton(0, false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Puts the fox back at the origin and clears the marker of the previous case, so the count
        // of 1 holds for each way of clicking.
        SetUp();
        c.click(engine, ScreenOf({-4, 0, 3}));
        engine.RunFrames(1, kDt);
        EXPECT_EQ(control->speedMult, 1);
        EXPECT_NEAR(control->positionTarget.x, -4, 0.05f);
        EXPECT_NEAR(control->positionTarget.z, 3, 0.05f);
        EXPECT_EQ(GroundMarkers(), 1);
        engine.RunFrames(80, kDt);
        EXPECT_LT(Flat(fox->position(), {-4, 0, 3}), 0.3f) << "walked there";
    }
    // An ordinary release (the finger was down the frame before) is no new tap.
    SetUp();
    engine.input().TouchEvent(4, ScreenOf({3, 0, 3}), TouchPhase::Began);
    engine.RunFrames(1, kDt);
    // Lifts far from where it went down, so a release wrongly taken for a tap would move the
    // target from x = 3 to x = -5.
    engine.input().TouchEvent(4, ScreenOf({-5, 0, -5}), TouchPhase::Ended);
    engine.RunFrames(1, kDt);
    EXPECT_NEAR(control->positionTarget.x, 3, 0.05f);
    EXPECT_EQ(GroundMarkers(), 1);
}

TEST_F(TopdownTest, TappingItsOwnCharacterWalksToThePointInsteadOfChasing) {
    // Aims 0.8 above the fox's position, at its body and not at the ground beside it, so the tap
    // really meets its own character.
    Tap(ScreenOf(fox->position() + Vec3(0.1f, 0.8f, 0)));
    EXPECT_FALSE(control->objectFollowing);
    EXPECT_EQ(GroundMarkers(), 1);
}

TEST_F(TopdownTest, ATapOnAnEnemyChasesBitesAndKillsIt) {
    auto* wolfStatus = wolf->GetComponent<CharacterStatus>();
    Tap(ScreenOf(wolf->position() + Vec3(0, 0.8f, 0)));
    EXPECT_EQ(control->objectFollowing.get(), wolf);
    EXPECT_EQ(GroundMarkers(), 0) << "no ground marker for a chase";
    EXPECT_TRUE(AttackMarkerShown());
    EXPECT_NEAR(Flat(control->attack_indicator->position(), wolf->position()), 0, 1e-4f);
    EXPECT_NEAR(control->attack_indicator->position().y, wolf->position().y + 0.1f, 1e-4f);
    const float reach = fox->GetComponent<CharacterStatus>()->PrimaryWeaponDistance;
    // Walk up to it, then stop in reach and bite until it dies.
    bool bitten = false;
    float closest = 100;
    // The wolf is looked up by path because the raw pointer keeps its old value after the object
    // is destroyed. The lookup is repeated right after the frame, since that frame may be the one
    // that kills it, and its position and status are read only after that. The limit of 600
    // frames, 12 s, ends the loop if the wolf survives.
    for (int i = 0; i < 600 && wolf && scene->FindByPath("Wolf"); ++i) {
        engine.RunFrames(1, kDt);
        if (!scene->FindByPath("Wolf")) break;
        closest = std::min(closest, Flat(fox->position(), wolf->position()));
        bitten |= wolfStatus->HP < 9;
    }
    EXPECT_TRUE(bitten);
    EXPECT_EQ(scene->FindByPath("Wolf"), nullptr) << "killed";
    // The smallest distance of the whole chase is held between two limits: near enough to bite,
    // with 0.05 to spare for the last step, and no nearer than 0.8.
    EXPECT_LE(closest, reach + 0.05f);
    EXPECT_GT(closest, 0.8f) << "it stops in reach instead of walking into the enemy";
    // The chase ends with the enemy: the marker goes out, the fox stands.
    engine.RunFrames(2, kDt);
    EXPECT_FALSE(control->objectFollowing);
    EXPECT_FALSE(AttackMarkerShown());
    const Vec3 here = fox->position();
    engine.RunFrames(40, kDt);
    EXPECT_LT(Flat(fox->position(), here), 0.3f);
}

TEST_F(TopdownTest, AnEnemyThatDisappearsLeavesTheLastTarget) {
    Tap(ScreenOf(wolf->position() + Vec3(0, 0.8f, 0)));
    ASSERT_EQ(control->objectFollowing.get(), wolf);
    engine.RunFrames(5, kDt);
    // The target follows the enemy while it is chased, so this is its last known place. Losing the
    // enemy clears objectFollowing but must leave this point as the goal of the walk.
    const Vec3 last = control->positionTarget;
    EXPECT_NEAR(last.z, wolf->position().z, 0.01f);
    scene->Destroy(wolf);
    engine.RunFrames(2, kDt);
    EXPECT_FALSE(control->objectFollowing);
    EXPECT_FALSE(AttackMarkerShown());
    engine.RunFrames(120, kDt);
    EXPECT_LT(Flat(fox->position(), last), 0.3f) << "walked on to where the enemy was";
}

TEST_F(TopdownTest, ReachIsInclusive) {
    struct Case {
        float distance;
        bool attacks;
    } cases[] = {{2.0f, true}, {2.01f, false}};
    auto* cs = fox->GetComponent<CharacterSystem>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        // The enemy placed exactly; the tap picks it and the same frame decides.
        control->objectFollowing = nullptr;
        // attackStack above zero is the sign of an attack below, so presses left over from the
        // previous case have to be cleared first.
        cs->attackStack = 0;
        engine.RunFrames(30, kDt);  // older presses forgotten, everything at rest
        const Vec3 f = fox->position();
        // Measured from where the fox came to rest, not from the origin, so that small drifts
        // don't blur the difference between 2.0 and 2.01. The tap then aims 0.3 further out, at
        // the side of the wolf away from the fox.
        wolf->SetPosition({f.x + c.distance, wolf->position().y, f.z});
        engine.input().TouchEvent(9, ScreenOf(wolf->position() + Vec3(0.3f, 0.8f, 0)), TouchPhase::Began);
        engine.RunFrames(1, kDt);
        engine.input().TouchEvent(9, {0, 0}, TouchPhase::Ended);
        ASSERT_EQ(control->objectFollowing.get(), wolf);
        EXPECT_EQ(cs->attackStack > 0, c.attacks);
        if (c.attacks) {
            // The character is stopped by making its own position the target, which leaves no way
            // to go while it attacks.
            EXPECT_EQ(control->positionTarget, fox->position()) << "sent to its own place";
        }
        engine.RunFrames(1, kDt);
    }
}

TEST_F(TopdownTest, ATapThatHitsNothingChangesNothing) {
    Tap(ScreenOf({5, 0, 2}));
    engine.RunFrames(5, kDt);
    const Vec3 target = control->positionTarget;
    // Turn the camera to the sky: nothing under any pixel.
    scene->FindByPath("Camera")->SetEulerAngles({-90, 0, 0});
    // The middle of the 1280 x 720 screen, given as a fixed pixel because no ground point can be
    // projected while the camera looks up.
    Tap({640, 360});
    EXPECT_EQ(control->positionTarget, target);
    EXPECT_EQ(GroundMarkers(), 1) << "only the first tap's marker";
    // Nor does it drop a chase.
    scene->FindByPath("Camera")->SetEulerAngles({90, 0, 0});
    // The camera was turned down again first, since ScreenOf needs the wolf in view to give a
    // usable pixel.
    Tap(ScreenOf(wolf->position() + Vec3(0, 0.8f, 0)));
    ASSERT_EQ(control->objectFollowing.get(), wolf);
    scene->FindByPath("Camera")->SetEulerAngles({-90, 0, 0});
    Tap({640, 360});
    EXPECT_EQ(control->objectFollowing.get(), wolf);
}

TEST_F(TopdownTest, AFingerHeldDownReAimsEveryFrameAndAMovingOneDoesNot) {
    InputState& in = engine.input();
    SceneObject* cam = scene->FindByPath("Camera");
    // The camera looks straight down from above (0, 0, 4), so this is the centre of the screen.
    // Moving the camera by 1 in x then moves the ground under that pixel by exactly 1.
    const Vec2 centre = ScreenOf({0, 0, 4});
    in.TouchEvent(3, centre, TouchPhase::Began);
    engine.RunFrames(1, kDt);
    EXPECT_NEAR(control->positionTarget.x, 0, 0.05f);
    // The finger stays; the camera slides: the same pixel now looks at other ground.
    for (int i = 1; i <= 3; ++i) {
        cam->SetPosition(cam->position() + Vec3(1, 0, 0));
        engine.RunFrames(1, kDt);
        EXPECT_NEAR(control->positionTarget.x, static_cast<float>(i), 0.05f) << "frame " << i;
    }
    // One marker from the touch-down and three from the held frames. Four frames last 0.08 s, too
    // short for the first to have gone out.
    EXPECT_EQ(GroundMarkers(), 4) << "a marker for every frame the finger presses";
    // Now it slides: moving fingers do not aim.
    const Vec3 aimed = control->positionTarget;
    for (int i = 0; i < 3; ++i) {
        // The finger is at a new place in each frame, 40, 80 and 120 pixels from the centre, so it
        // stays in the moving phase and each position would give a different target if it aimed.
        in.TouchEvent(3, centre + Vec2(40.0f * static_cast<float>(i + 1), 0), TouchPhase::Moved);
        engine.RunFrames(1, kDt);
    }
    EXPECT_NEAR(control->positionTarget.x, aimed.x, 1e-4f);
    EXPECT_NEAR(control->positionTarget.z, aimed.z, 1e-4f);
    EXPECT_FALSE(in.pointerLocked()) << "the top-down controller keeps the pointer free";
}

}  // namespace
}  // namespace wh
