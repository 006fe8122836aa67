// The orbit camera: SphericalVector math and text, placements, the length and
// time-scale easing, the zenith clamp, the collision pull-in and its
// exceptions, the target search through the markers, aiming, and the shake.
#include "control/orbit.h"

#include <gtest/gtest.h>

#include <cmath>

#include "character/character_system.h"
#include "common/engine.h"
#include "common/physics.h"
#include "control/player_manager.h"
#include "control/shake_camera.h"
#include "control/spherical_vector.h"

namespace wh {
namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// An azimuth unit is a half turn and a zenith unit a quarter turn. For {0, -0.5, -5} the zenith is
// -45 degrees, so y = -5 * sin(-45) = 3.536 and z = -5 * cos(-45) = -3.536: the negative length
// flips the direction, and a negative zenith then puts the camera above and behind.
TEST(SphericalVectorTest, DirectionsAndPositions) {
    struct Case {
        SphericalVector v;
        Vec3 position;
    } cases[] = {
        {{0, 0, 1}, {0, 0, 1}},     // azimuth 0 along +z
        {{0.5f, 0, 1}, {1, 0, 0}},  // azimuth 0.5 along +x
        {{0, 1, 2}, {0, 2, 0}},     // zenith 1 straight up
        {{0, -0.5f, -5}, {0, 3.536f, -3.536f}},
        {{0, -0.25f, -5}, {0, 1.913f, -4.619f}},
        {{1, 0, 1}, {0, 0, -1}},  // a half turn
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v.ToString());
        ExpectNear(c.v.Position(), c.position);
        EXPECT_NEAR(c.v.Direction().Length(), 1.0f, 1e-5f);
    }
}

TEST(SphericalVectorTest, TextFormHasFourDecimalsAndTheLoneBracket) {
    EXPECT_EQ(SphericalVector(0.5f, -0.25f, -5).ToString(),
              "Azimuth 0.5000 : Zenith -0.2500 : Length -5.0000]");
    EXPECT_EQ(SphericalVector(0, 0, 1).ToString(), "Azimuth 0.0000 : Zenith 0.0000 : Length 1.0000]");
    // Values are rounded, not cut, to four decimals: 12.34567 gives 12.3457, 0.00004 falls to
    // 0.0000 and -0.00006 goes to -0.0001.
    EXPECT_EQ(SphericalVector(12.34567f, 0.00004f, -0.00006f).ToString(),
              "Azimuth 12.3457 : Zenith 0.0000 : Length -0.0001]");
    // A default vector has length 1, not 0, so it still points along +z.
    EXPECT_EQ(SphericalVector().ToString(), "Azimuth 0.0000 : Zenith 0.0000 : Length 1.0000]");
}

// Rig and Wall build into the fixture's scene. Tests that run one simulation per case make an
// engine of their own each time, so that no object or eased value carries over.
class OrbitTest : public ::testing::Test {
  protected:
    OrbitTest() : scene(engine.NewScene("Orbit")) {}
    // A rig following `target`, placed from `data`.
    OrbitSceneObject* Rig(SceneObject* target, float cameraLength = -5, Vec2 angles = {0, -0.5f}) {
        rig = scene.CreateObject("Rig");
        auto* o = rig->AddComponent<OrbitSceneObject>();
        o->Target = target;
        o->CameraLength = cameraLength;
        o->CameraLengthZoom = -2;
        o->AngleOffset = angles;
        return o;
    }
    // `pos` is the centre of the box and `size` its full extent: a wall at z = -2.5 and 1 deep has
    // its near face, seen from the origin, at z = -2.
    SceneObject* Wall(Vec3 pos, Vec3 size, bool trigger = false) {
        SceneObject* w = scene.CreateObject("Wall");
        w->SetPosition(pos);
        auto* b = w->AddComponent<BoxCollider>();
        b->size = size;
        b->isTrigger = trigger;
        return w;
    }
    Engine engine;
    Scene& scene;
    SceneObject* rig = nullptr;
};

TEST_F(OrbitTest, PlacesTheRigOnTheSphereAroundTheTargetAndLooksAtIt) {
    SceneObject* target = scene.CreateObject("Target");
    OrbitSceneObject* o = Rig(target);
    engine.Start();
    engine.RunFrames(1, 0.02f);
    // Started at the wanted length: the first frame closes a tenth of the gap to 0 (zoomVal 0).
    EXPECT_NEAR(o->Data.Length, -4.5f, 1e-4f);
    for (float length : {-5.0f, -2.0f}) {
        o->Data.Length = length;
        o->Data.Zenith = -0.5f;
        // The qualified call runs the base placement without the easing of the full step, so the
        // rig must land exactly where the Data set here puts it. The target is at the origin, so
        // the offset is also the position.
        o->Orbit::OrbitStep();
        ExpectNear(rig->position(), SphericalVector(0, -0.5f, length).Position());
    }
    // The full step: steady state at -5 after many frames, looking at the target.
    engine.RunFrames(200, 0.02f);
    EXPECT_NEAR(o->Data.Length, -5.0f, 1e-3f);
    ExpectNear(rig->position(), {0, 3.536f, -3.536f});
    ExpectNear(rig->forward(), (Vec3{0, 0, 0} - rig->position()).Normalized());
}

TEST_F(OrbitTest, LengthEasesOutATenthOfTheGapPerFrameAndObstaclesBringItInAtOnce) {
    SceneObject* target = scene.CreateObject("Target");
    OrbitSceneObject* o = Rig(target, -5, {0, 0});
    // OrbitOffset.y is the lowest zenith allowed and x the drift of the zenith. With no drift and
    // a start of 0 the camera stays level, so a wall on the z axis is met head on and distances
    // are plain z values.
    o->OrbitOffset = {0, -0.8f};
    engine.Start();
    engine.RunFrames(1, 0.02f);  // first frame eases towards 0 (zoomVal not yet set)
    float expect = o->Data.Length;
    for (int i = 0; i < 5; ++i) {
        engine.RunFrames(1, 0.02f);
        // From -4.5 the first pass gives -4.5 + (-5 + 4.5) / 10 = -4.55.
        expect = expect + (-5.0f - expect) / 10.0f;
        EXPECT_NEAR(o->Data.Length, expect, 1e-4f) << "frame " << i;
    }
    engine.RunFrames(100, 0.02f);
    ASSERT_NEAR(o->Data.Length, -5.0f, 1e-3f);
    // The camera looks along +z from behind (-z); a wall 2 units behind the
    // target: the very next frame the camera stands its clearance in front.
    const float margin = o->ClearanceMargin();
    SceneObject* wall = Wall({0, 0, -2.5f}, {4, 4, 1});
    engine.RunFrames(1, 0.02f);
    EXPECT_NEAR(o->Data.Length, -(2.0f - margin), 1e-3f);
    EXPECT_NEAR(rig->position().z, -(2.0f - margin), 1e-3f);
    engine.RunFrames(150, 0.02f);
    EXPECT_NEAR(o->Data.Length, -(2.0f - margin), 1e-3f) << "it stays there, not in the wall";
    // The wall gone, it eases back out a tenth of the gap per frame.
    scene.Destroy(wall);
    // This frame leaves the length where it was; the easing is counted from the next one, so
    // `expect` starts from the pulled-in length and not one step beyond it.
    engine.RunFrames(1, 0.02f);
    expect = -(2.0f - margin);
    for (int i = 0; i < 5; ++i) {
        engine.RunFrames(1, 0.02f);
        expect = expect + (-5.0f - expect) / 10.0f;
        EXPECT_NEAR(o->Data.Length, expect, 1e-3f) << "frame " << i;
    }
}

TEST_F(OrbitTest, TargetsCharactersAndTriggersDoNotPullTheCameraIn) {
    struct Case {
        const char* what;
        bool character;
        bool trigger;
        // Works the other way round from its name: when true, a trigger stops the camera like a
        // solid wall; when false, the camera passes through it.
        bool ignoreTrigger;
        bool pulled;  // settles in front of the obstacle, else at the full length
    } cases[] = {
        {"solid wall", false, false, false, true},
        {"a character between", true, false, false, false},
        {"trigger, IgnoreTrigger false", false, true, false, false},
        {"trigger, IgnoreTrigger true", false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine e;
        Scene& s = e.NewScene("T");
        SceneObject* target = s.CreateObject("Target");
        SceneObject* r = s.CreateObject("Rig");
        auto* o = r->AddComponent<OrbitSceneObject>();
        o->Target = target;
        o->CameraLength = -5;
        o->CameraLengthZoom = -1;
        o->AngleOffset = {0, 0};
        o->IgnoreTrigger = c.ignoreTrigger;
        SceneObject* w = s.CreateObject("Between");
        w->SetPosition({0, 0, -2.5f});
        auto* b = w->AddComponent<BoxCollider>();
        b->size = {4, 4, 1};
        b->isTrigger = c.trigger;
        if (c.character) w->AddComponent<CharacterSystem>();
        e.Start();
        e.RunFrames(200, 0.02f);
        EXPECT_NEAR(o->Data.Length, c.pulled ? -(2.0f - o->ClearanceMargin()) : -5.0f, 1e-2f);
    }
}

TEST_F(OrbitTest, TheTargetsOwnColliderNeverPullsTheCameraIn) {
    SceneObject* target = scene.CreateObject("Target");
    auto* b = target->AddComponent<BoxCollider>();
    // Centred on the target, the box covers z = -4 to 4, so the line to the camera starts inside
    // it and leaves it at -4. Were it counted, the length could not settle at -5.
    b->size = {1, 1, 8};  // reaches behind it, towards the camera
    OrbitSceneObject* o = Rig(target, -5, {0, 0});
    engine.Start();
    engine.RunFrames(200, 0.02f);
    EXPECT_NEAR(o->Data.Length, -5.0f, 1e-2f);
}

TEST_F(OrbitTest, ZenithStaysWithinItsRangeWhateverTheStartAndDrift) {
    // One start below the floor of -0.8, one above the top of 0 and one between. The first frame
    // must already bring the outer two into the range, since the checks run after each frame.
    for (Vec2 start : {Vec2{0, -2.0f}, Vec2{0, 0.7f}, Vec2{0, -0.3f}}) {
        Engine e;
        Scene& s = e.NewScene("T");
        SceneObject* r = s.CreateObject("Rig");
        auto* o = r->AddComponent<OrbitSceneObject>();
        o->Target = s.CreateObject("Target");
        o->CameraLength = -5;
        o->AngleOffset = start;
        // At 0.05 a frame, climbing from the floor of -0.8 to 0 takes about 16 frames, so 30 are
        // enough from each start.
        o->OrbitOffset = {0.05f, -0.8f};
        e.Start();
        for (int i = 0; i < 30; ++i) {
            e.RunFrames(1, 0.02f);
            EXPECT_GE(o->Data.Zenith, -0.8f);
            EXPECT_LE(o->Data.Zenith, 0.0f);
        }
        EXPECT_FLOAT_EQ(o->Data.Zenith, 0.0f) << "a positive drift climbs to the top";
    }
}

TEST_F(OrbitTest, TimeScaleClosesATenthOfItsGapToOnePerFrame) {
    Rig(scene.CreateObject("Target"));
    engine.Start();
    engine.clock().SetTimeScale(0);
    // From 0 the scale goes to 0.1, then by a tenth of the remaining 0.9 to 0.19. It has to move
    // while the scale is 0, so the easing cannot depend on scaled time: a stopped game would never
    // start again.
    engine.RunFrames(1, 0.02f);
    EXPECT_NEAR(engine.clock().timeScale(), 0.1f, 1e-6f);
    engine.RunFrames(1, 0.02f);
    EXPECT_NEAR(engine.clock().timeScale(), 0.19f, 1e-6f);
}

TEST_F(OrbitTest, FindsItsTargetThroughTheMarkersAndPlacesFromTheNextFrame) {
    struct Case {
        // Set, only a PlayerManager will do and a PlayerInstance is passed over; clear, a
        // PlayerInstance comes first and a PlayerManager serves when there is none.
        bool lookingForPlayerManager;
        bool withManager;
        bool withInstance;
        const char* expect;  // name of the followed object, or "" for none
    } cases[] = {
        {true, true, true, "Manager"},   {true, false, true, ""},         {false, false, true, "Instance"},
        {false, true, true, "Instance"}, {false, true, false, "Manager"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expect);
        Engine e;
        Scene& s = e.NewScene("T");
        SceneObject* r = s.CreateObject("Rig");
        // About 12 units from the markers at the origin, so a rig that was placed (within 6, its
        // length being at most 5) can't be mistaken for one that was left alone.
        r->SetPosition({7, 7, 7});
        auto* o = r->AddComponent<OrbitSceneObject>();
        o->CameraLength = -5;
        o->lookingForPlayerManager = c.lookingForPlayerManager;
        if (c.withManager) s.CreateObject("Manager")->AddComponent<PlayerManager>();
        if (c.withInstance) s.CreateObject("Instance")->AddComponent<PlayerInstance>();
        e.Start();
        e.RunFrames(1, 0.02f);
        SceneObject* t = o->Target.get();
        EXPECT_EQ(t ? t->name() : std::string(), c.expect);
        ExpectNear(r->position(), {7, 7, 7});  // the frame that finds does not place
        e.RunFrames(1, 0.02f);
        if (t) {
            EXPECT_LT(Vec3::Distance(r->position(), t->position()), 6.0f);
        } else {
            ExpectNear(r->position(), {7, 7, 7});
        }
    }
}

TEST_F(OrbitTest, AimingIsAOneFrameRequestThatTurnsTheTargetToTheCameraHeading) {
    SceneObject* target = scene.CreateObject("Target");
    OrbitSceneObject* o = Rig(target, -5, {0.5f, -0.2f});  // camera on the -x side
    SceneObject* cam = scene.CreateObject("Camera", rig);
    cam->SetLocalPosition({0, 0, 0});
    o->CameraObject = cam;
    o->CameraPositionZoom = {0.5f, 0.2f, 0};
    engine.Start();
    engine.RunFrames(3, 0.02f);
    // Facing +z again, so that the turn to +x checked below can only come from the aim.
    target->SetRotation(Quat::Identity());
    // Sets zoomVal to CameraLengthZoom for the coming step, which uses it and puts CameraLength
    // back, so a held aim must be asked for before each frame.
    o->HoldAim();
    EXPECT_EQ(o->zoomVal, -2.0f);
    engine.RunFrames(1, 0.02f);
    EXPECT_EQ(o->zoomVal, -5.0f) << "cleared at the end of the step";
    EXPECT_EQ(o->cameraPosition, Vec3::Zero());
    // The target now faces the camera's heading (+x), level.
    ExpectNear(target->forward(), {1, 0, 0}, 1e-3f);
    EXPECT_GT(cam->localPosition().x, 0.0f) << "the camera child eased towards the zoom offset";
    // Without a camera child aiming does nothing.
    o->CameraObject.reset();
    o->HoldAim();
    EXPECT_EQ(o->zoomVal, -5.0f);
}

TEST_F(OrbitTest, LookAtCirclesAFixedPoint) {
    SceneObject* r = scene.CreateObject("Look");
    auto* o = r->AddComponent<OrbitLookAt>();
    o->LookAt = {1, 2, 3};
    // Only the azimuth is set; the length of -6 and the zenith of -0.3 come from the component
    // itself.
    o->Data.Azimuth = 0.5f;
    engine.Start();
    engine.RunFrames(1, 0.02f);
    EXPECT_FLOAT_EQ(o->Data.Length, -6.0f);
    EXPECT_FLOAT_EQ(o->Data.Zenith, -0.3f);
    ExpectNear(r->position(), Vec3{1, 2, 3} + SphericalVector(0.5f, -0.3f, -6).Position());
    ExpectNear(r->forward(), (Vec3{1, 2, 3} - r->position()).Normalized());
}

TEST_F(OrbitTest, ShakeJittersTheLookPointAndDecaysToNothing) {
    EXPECT_EQ(ShakeCamera::Shake(scene, 0.5f, 0.5f), nullptr) << "no orbit camera: nothing";
    OrbitSceneObject* o = Rig(scene.CreateObject("Target"));
    engine.Start();
    ShakeCamera* s = ShakeCamera::Shake(scene, 0.5f, 0.5f);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->gameObject(), rig);
    // The component removes itself, so the loop watches a Ref, which turns false then, and leaves
    // the raw pointer alone.
    Ref<ShakeCamera> ref(s);
    float biggest = 0;
    int frames = 0;
    while (ref && frames < 100) {
        engine.RunFrames(1, 0.02f);
        ++frames;
        // Time left once this frame is over. The jitter may have been drawn before the frame's
        // 0.02 s were taken off, hence the extra 0.02 * 0.5 in the limit: after frame 5, 0.4 * 0.5
        // + 0.01 = 0.21.
        const float left = std::max(0.5f - 0.02f * frames, 0.0f);
        EXPECT_LE(std::fabs(o->ShakeVal.y), left * 0.5f + 0.02f * 0.5f + 1e-4f);
        biggest = std::max(biggest, std::fabs(o->ShakeVal.y));
    }
    EXPECT_FALSE(ref) << "removed once its duration ran out";
    // 0.5 s at 0.02 s a frame is 25 frames, and one more sees the time run out; the tolerance
    // covers rounding of the sum.
    EXPECT_NEAR(frames, 26, 1);
    EXPECT_GT(biggest, 0.05f);
    EXPECT_LE(std::fabs(o->ShakeVal.y), 0.02f * 0.5f + 1e-4f) << "the last value stays, tiny";
}

TEST_F(OrbitTest, AShakeWithoutAnOrbitCameraOnlyCountsDown) {
    SceneObject* lone = scene.CreateObject("Lone");
    auto* s = lone->AddComponent<ShakeCamera>();
    s->Duration = 0.1f;
    Ref<ShakeCamera> ref(s);
    engine.Start();
    // Five frames use up 0.1 s and the sixth removes the component.
    engine.RunFrames(6, 0.02f);
    EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace wh
