// The player animal's movement: joystick events choose the gait (axis speeds,
// clip, energy), releasing a stick restores energy while standing, footsteps
// come from the right list (and an empty or stale one plays nothing), and the
// water, food and mate volumes switch the HUD's buttons.
#include <gtest/gtest.h>

#include "common/animation.h"
#include "common/audio.h"
#include "common/joystick.h"
#include "common/physics.h"
#include "hud_fixture.h"

namespace wh::test {
namespace {

// Puts a player animal in a small scene, feeds it key presses, raised joystick events and zone
// changes, and reads the outcome from the sticks, the energy bar, the sound source and the
// buttons. SetUp finishes the wiring before it starts the scene. The tests then change a key with
// Hold and run Frames, so that the input reaches the sticks and the movement before anything is
// checked. A frame lasts 0.02 s, so the energy rates are measured over 50 frames for one second or
// 100 for two. The zone tests either move the animal through trigger volumes or call ZoneEntered
// and ZoneLeft directly.
class MovementTest : public HudFixture {
  protected:
    void SetUp() override {
        Build();
        TutorialDone();
        stick = scene->CreateObject("MovementJoystick")->AddComponent<VirtualJoystick>();
        stick->joystickName = "MovementJoystick";
        stick->keys = JoystickKeys::Movement;
        camera = scene->CreateObject("CameraJoystick")->AddComponent<VirtualJoystick>();
        camera->joystickName = "CameraJoystick";
        camera->keys = JoystickKeys::Camera;
        anim = fox->AddComponent<Animation>();
        for (const char* clip : {"idle", "walk", "run"}) {
            AnimationClip& c = AnimationClip::Create(std::string("movement_test_") + clip);
            c.length = 1;
            c.wrapMode = WrapMode::Loop;
            // The second argument is the name the animal plays the clip by, so it must match the
            // IdleAnimation, WalkAnimation and RunAnimation strings set below.
            anim->AddClip(&c, clip);
        }
        movement->IdleAnimation = "idle";
        movement->WalkAnimation = "walk";
        movement->RunAnimation = "run";
        source = fox->AddComponent<AudioSource>();
        source->playOnAwake = false;
        // 44100 samples at 44100 Hz make one second of sound, long enough to be still playing when
        // a test looks a frame after the key press.
        land = Ref<AudioClip>(
            &AudioClip::Create("movement_test_land", std::vector<int16_t>(44100, 1000), 44100));
        water = Ref<AudioClip>(
            &AudioClip::Create("movement_test_water", std::vector<int16_t>(44100, 1000), 44100));
        // Each list holds a single sound, so whichever entry is picked, the expected clip is
        // known.
        movement->Run_Sound = {land};
        movement->Walk_Sound = {land};
        movement->Water_Walk_Sound = {water};
        // Comes last so that whatever runs at scene start finds the sticks, clips and sounds in
        // place.
        Start();
    }
    void Hold(const char* key, bool down) { engine.input().KeyEvent(key, down); }
    // The clip the animal is fading to (or playing at full weight).
    bool Playing(const char* clip) { return anim->IsPlaying(clip); }

    // These point to components that belong to scene objects; the fixture never deletes them.
    VirtualJoystick* stick = nullptr;
    VirtualJoystick* camera = nullptr;
    Animation* anim = nullptr;
    AudioSource* source = nullptr;
    Ref<AudioClip> land, water;
};

TEST_F(MovementTest, RunningCostsEnergyAndATiredAnimalWalks) {
    EXPECT_FALSE(movement->canattack);
    Hold("W", true);
    Frames(1);
    EXPECT_TRUE(movement->canattack);
    EXPECT_FALSE(movement->Stop_Move);
    EXPECT_EQ(stick->speedX, 40.0f);
    EXPECT_EQ(stick->speedY, 10.0f);
    EXPECT_TRUE(Playing("run"));
    EXPECT_EQ(source->clip.get(), land.get());
    EXPECT_TRUE(source->isPlaying());
    const float before = ui->EnergyBar_Value;
    Frames(100);  // 2 s of running
    // 100 frames of 0.02 s are 2 s, so a loss of 0.02 means running costs 0.01 a second.
    EXPECT_NEAR(ui->EnergyBar_Value, before - 0.02f, 1e-4f);

    ui->EnergyBar_Value = 0.095f;  // the HUD makes it tired this frame
    // Two frames are enough for the HUD to clear Run_Control and for the held stick to pick the
    // slower gait, whichever of them updates first.
    Frames(2);
    EXPECT_FALSE(movement->Run_Control);
    EXPECT_EQ(stick->speedX, 20.0f);
    EXPECT_EQ(stick->speedY, 5.0f);
    EXPECT_TRUE(Playing("walk"));
    // Read after the switch to walking, so no running frame's cost slips into the measured second.
    const float tired = ui->EnergyBar_Value;
    Frames(50);
    EXPECT_NEAR(ui->EnergyBar_Value, tired + 0.02f, 1e-4f) << "walking earns 0.02 a second";
}

TEST_F(MovementTest, StandingAfterAReleaseRestoresEnergyWithThePlusShown) {
    ui->EnergyBar_Value = 0.5f;
    // A full second of standing with no stick ever released: Stop_Move is still false, and the bar
    // must stay at exactly 0.5.
    Frames(50);
    EXPECT_EQ(ui->EnergyBar_Value, 0.5f) << "before the first release standing restores nothing";
    EXPECT_FALSE(movement->Stop_Move);

    Hold("W", true);
    Frames(5);
    Hold("W", false);
    Frames(2);
    EXPECT_TRUE(movement->Stop_Move);
    // The baseline is taken once Stop_Move is set, so the next 50 frames measure standing alone:
    // 0.05 in one second, or 0.001 a frame.
    const float e = ui->EnergyBar_Value;
    Frames(50);
    EXPECT_NEAR(ui->EnergyBar_Value, e + 0.05f, 1e-4f);
    EXPECT_TRUE(Shown(ui->EnergyPlus));
    EXPECT_TRUE(Shown(ui->EnergyPlusBG));
    EXPECT_TRUE(Playing("idle"));
    EXPECT_FALSE(source->isPlaying());

    // A step that passes the top is clamped and the indicator hidden (a sum
    // landing on exactly 1.0 is not above the ceiling and leaves it shown).
    ui->EnergyBar_Value = 0.9995f;
    // At 0.001 a frame, the first step takes 0.9995 to 1.0005, which is above the top and so is
    // cut to 1.0.
    Frames(2);
    EXPECT_EQ(ui->EnergyBar_Value, 1.0f);
    EXPECT_FALSE(Shown(ui->EnergyPlus)) << "the HUD hides it at the top";
    Frames(2);
    EXPECT_FALSE(Shown(ui->EnergyPlus)) << "a full bar is not raised again";
}

TEST_F(MovementTest, CameraStickWalksAndOtherSticksOnlyArm) {
    Hold("L", true);  // the camera stick's keys
    Frames(1);
    EXPECT_TRUE(Playing("walk"));
    EXPECT_EQ(stick->speedX, 1.0f) << "the movement stick's speeds are not touched";
    // Starts from the middle of the bar, so the gain is held back neither by tiredness nor by the
    // clamp at the top.
    const float e = ui->EnergyBar_Value = 0.5f;
    Frames(50);
    EXPECT_NEAR(ui->EnergyBar_Value, e + 0.02f, 1e-4f);
    Hold("L", false);
    Frames(1);
    EXPECT_TRUE(movement->Stop_Move);

    MainCharacterMovement* m = movement;
    // Both flags are set by hand to the opposite of what a movement stick's event would leave, so
    // the checks show which of them a stick of another name changes: canattack is raised,
    // Stop_Move is not cleared.
    m->canattack = false;
    m->Stop_Move = true;
    MovingJoystick other{"MinimapStick", {1, 0}, nullptr};
    JoystickEvents::RaiseMove(other);
    EXPECT_TRUE(m->canattack);
    EXPECT_TRUE(m->Stop_Move);
    JoystickEvents::RaiseMoveEnd(MovingJoystick{"MovementJoystick", {0, 0}, nullptr});
    EXPECT_TRUE(m->Stop_Move);
}

TEST_F(MovementTest, FootstepsComeFromTheListOfTheGround) {
    struct Case {
        const char* what;
        bool inwater;
        std::vector<Ref<AudioClip>> runs, waters;
        AudioClip* expected;
    } cases[] = {
        {"land", false, {land}, {water}, land.get()},
        {"water: land steps are not started", true, {land}, {water}, water.get()},
        {"empty lists", true, {}, {}, nullptr},
        {"a stale sound", false, {Ref<AudioClip>()}, {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous row left behind; otherwise an old clip would still be on the
        // source in the rows that expect none.
        source->Stop();
        source->clip.reset();
        movement->inwater = c.inwater;
        movement->Run_Sound = c.runs;
        movement->Water_Walk_Sound = c.waters;
        // W is the running key, yet the water row expects the sound from Water_Walk_Sound: in
        // water that list is used at this gait too.
        Hold("W", true);
        Frames(1);
        EXPECT_EQ(source->clip.get(), c.expected);
        EXPECT_EQ(source->isPlaying(), c.expected != nullptr);
        // Released before the next row, so each row begins with a fresh press and not with a stick
        // already held.
        Hold("W", false);
        Frames(1);
    }
}

// The zones through the physics world: the animal's capsule walks into a
// trigger volume of each tag and out again.
TEST_F(MovementTest, ZonesSwitchTheirButtonsAsTheAnimalEntersAndLeaves) {
    struct Zone {
        const char* tag;
        Ref<Button> GameUI::*button;
        // Whether being inside also sets inwater; of the three tags only Water does.
        bool water;
    } zones[] = {{"Water", &GameUI::WaterButton, true},
                 {"Food", &GameUI::EatButton, false},
                 {"Woman", &GameUI::LoveButton, false}};
    auto* cc = fox->GetComponent<CharacterController>();
    float x = 10;
    for (const Zone& z : zones) {
        SCOPED_TRACE(z.tag);
        SceneObject* volume = scene->CreateObject(std::string(z.tag) + "Zone");
        volume->SetTag(z.tag);
        volume->SetPosition({x, 0, 0});
        auto* box = volume->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = {3, 3, 3};
        // The box reaches 1.5 to each side of x, so 6 away is well outside. For the first zone at
        // x = 10 the box spans 8.5 to 11.5 and the animal stands at 4, then 10, then 16.
        fox->SetPosition({x - 6, 0, 0});
        Frames(2);
        // The inner parentheses are needed because -> binds tighter than .*, so the button member
        // has to be selected first.
        EXPECT_FALSE(((*ui).*z.button)->interactable);
        fox->SetPosition({x, 0, 0});
        Frames(2);
        EXPECT_TRUE(((*ui).*z.button)->interactable);
        EXPECT_EQ(movement->inwater, z.water);
        fox->SetPosition({x + 6, 0, 0});
        Frames(2);
        EXPECT_FALSE(((*ui).*z.button)->interactable);
        EXPECT_FALSE(movement->inwater);
        // Earlier volumes stay in the scene, so the zones are spaced out at 10, 30 and 50. The
        // second one starts with the animal at 24, far from the first box.
        x += 20;
    }
    (void)cc;
}

// A stream runs into the lake: two water volumes overlap where they meet.
// Walking down the stream into the lake enters the lake before it leaves the
// stream; the drink button must stay usable in the lake, and go off only on
// the shore past both.
TEST_F(MovementTest, OverlappingWaterZonesKeepDrinkOnUntilTheLastIsLeft) {
    auto waterZone = [&](const char* name, Vec3 at, Vec3 size) {
        SceneObject* v = scene->CreateObject(name);
        v->SetTag("Water");
        v->SetPosition(at);
        auto* box = v->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = size;
    };
    waterZone("StreamZone", {0, 0, 0}, {10, 3, 3});  // x from -5 to 5
    waterZone("LakeZone", {8, 0, 0}, {8, 3, 8});     // x from 4 to 12
    struct Step {
        float x;
        bool drink;
    } walk[] = {{-10, false}, {0, true},   {4.5f, true}, {8, true}, {4.5f, true}, {0, true},
                {-10, false}, {20, false}, {8, true},    {0, true}, {20, false}};
    for (const Step& s : walk) {
        SCOPED_TRACE(s.x);
        fox->SetPosition({s.x, 0, 0});
        Frames(2);
        EXPECT_EQ(ui->WaterButton->interactable, s.drink);
        EXPECT_EQ(movement->inwater, s.drink);
    }
    // A leave reported twice (or without an enter) never hides a zone the
    // animal still stands in.
    movement->ZoneEntered("Water");
    movement->ZoneLeft("Water");
    movement->ZoneLeft("Water");
    movement->ZoneEntered("Water");
    EXPECT_TRUE(ui->WaterButton->interactable);
    movement->ZoneLeft("Water");
    EXPECT_FALSE(ui->WaterButton->interactable);
}

TEST_F(MovementTest, HeldDrinkKeepsThePoseAfterLeavingTheWater) {
    movement->ZoneEntered("Water");
    ui->WaterBar_Value = 0.5f;
    ui->WaterButton->ScriptPress();
    EXPECT_EQ(system->eatwatercontrol, 1);
    EXPECT_FLOAT_EQ(ui->WaterBar_Value, 0.52f);
    // Leaving while the button is still held disables it but does not end the drink, so
    // eatwatercontrol stays 1.
    movement->ZoneLeft("Water");
    EXPECT_FALSE(ui->WaterButton->interactable);
    EXPECT_EQ(system->eatwatercontrol, 1);
    // The release has to count even though the button is no longer interactable, or the drinking
    // pose would never end.
    ui->WaterButton->ScriptRelease();
    EXPECT_EQ(system->eatwatercontrol, 0);
}

// The game binds AddFood beside the eat press, so eating in a meadow really
// fills the food bar; outside a zone the buttons fire nothing.
TEST_F(MovementTest, DrinkAndEatButtonsRefillOnlyInTheirZones) {
    struct Case {
        const char* zone;
        Ref<Button> GameUI::*button;
        float GameUI::*value;
    } cases[] = {{"Water", &GameUI::WaterButton, &GameUI::WaterBar_Value},
                 {"Food", &GameUI::EatButton, &GameUI::FoodBar_Value}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        Button* b = ((*ui).*c.button).get();
        ui->*c.value = 0.5f;
        // A press outside the zone comes first and must leave the bar at exactly 0.5.
        b->ScriptPress();
        b->ScriptRelease();
        EXPECT_EQ(ui->*c.value, 0.5f);
        movement->ZoneEntered(c.zone);
        for (int i = 0; i < 3; ++i) {
            b->ScriptPress();
            b->ScriptRelease();
        }
        // Each press adds 0.02, so three presses take 0.5 to 0.56; the tolerance covers float
        // rounding in the repeated sums.
        EXPECT_NEAR(ui->*c.value, 0.56f, 1e-5f);
        EXPECT_EQ(system->eatwatercontrol, 0);
        // Leaves the zone so that the next row does not start with the animal still inside this
        // one.
        movement->ZoneLeft(c.zone);
    }
}

}  // namespace
}  // namespace wh::test
