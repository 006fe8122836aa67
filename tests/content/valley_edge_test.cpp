// The valley of every animal's game scene holds its animals, and lets them go
// wherever they went. Its own animal, on its own mover and motor, is put down
// on a grid of places across the valley (it slides down wherever the ground is
// too steep to stand on) and must walk out from each: in one of eight
// directions it gets two terrain cells away, so no corner of steep banks boxes
// it in. Held keys from the spawn, and animals (the player's and the enemies)
// driven at the edge, stay inside the walls at the valley's edge, and the
// camera that follows the player stays over the terrain.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ai/ai_character_controller.h"
#include "ai/ai_nav_agent_character_controller.h"
#include "character/character_motor.h"
#include "common/engine.h"
#include "common/log.h"
#include "common/physics.h"
#include "common/store.h"
#include "load_scene.h"
#include "survival/progress_keys.h"

namespace wh::test {
namespace {

constexpr float kDt = 0.02f;
constexpr float kSpacing = 4;      // metres between the probe's starts: one terrain cell
constexpr float kEscape = 8;       // how far an animal must get from where it came to rest
constexpr float kWalkSpeed = 5;    // metres a second
constexpr int kSettleFrames = 25;  // standing (or sliding down) before it walks
constexpr int kWalkFrames = 150;

Vec3 Flat(Vec3 v) {
    return {v.x, 0, v.z};
}

// The scene loaded with its first task's window taken, so the keys move the animal.
class Valley {
  public:
    explicit Valley(const char* name) : engine_(HeadlessConfig()), name_(name) {}

    // `enemies` false: the enemies stay away. `alone`: only the world and a
    // walker with the player's own mover (its capsule, step, slope limit and
    // slide) and motor stay, so that thousands of walks are quick.
    ::testing::AssertionResult Load(bool enemies, bool alone = false) {
        if (ProgressStore* store = ProgressStore::Of(engine_)) store->SetInt(keys::kTutorialShowed, 1);
        auto loaded = LoadsScene(engine_, name_);
        if (!loaded) return loaded;
        Scene& s = scene();
        player_ = s.FindWithTag("Player");
        if (!player_ || !(motor_ = player_->GetComponent<CharacterMotor>()))
            return ::testing::AssertionFailure() << "no player with a motor";
        SceneObject* t = s.FindByPath("World/Terrain");
        terrain_ = t ? t->GetComponent<TerrainCollider>() : nullptr;
        if (!terrain_) return ::testing::AssertionFailure() << "no World/Terrain";
        // The walls' inner faces bound the valley.
        lo_ = Vec3(-1e9f, 0, -1e9f);
        hi_ = Vec3(1e9f, 0, 1e9f);
        int walls = 0;
        for (const char* side : {"North", "South", "East", "West"}) {
            SceneObject* w = s.FindByPath(std::string("World/WorldEdge/") + side);
            BoxCollider* box = w ? w->GetComponent<BoxCollider>() : nullptr;
            if (!box) continue;
            ++walls;
            const Bounds b = box->bounds();
            if (b.center.z > 0 && b.size().x > b.size().z) hi_.z = std::min(hi_.z, b.min().z);
            if (b.center.z < 0 && b.size().x > b.size().z) lo_.z = std::max(lo_.z, b.max().z);
            if (b.center.x > 0 && b.size().z > b.size().x) hi_.x = std::min(hi_.x, b.min().x);
            if (b.center.x < 0 && b.size().z > b.size().x) lo_.x = std::max(lo_.x, b.max().x);
        }
        // Without its walls the valley is the terrain's own extent.
        const Vec3 corner = terrain_->object().position();
        const Vec2 size = terrain_->heightfield().size;
        if (walls < 4) {
            lo_ = Vec3(corner.x, 0, corner.z);
            hi_ = Vec3(corner.x + size.x, 0, corner.z + size.y);
        }
        if (!enemies) {
            for (SceneObject* e : s.FindObjectsWithTag("Enemy")) e->SetActive(false);
            if (SceneObject* group = s.FindByPath("Enemies")) group->SetActive(false);
        }
        if (alone) {
            std::vector<SceneObject*> roots;
            s.ForEachObject([&](SceneObject* o) {
                if (!o->parent() && o->name() != "World") roots.push_back(o);
            });
            const auto* own = player_->GetComponent<CharacterController>();
            SceneObject* w = s.CreateObject("Walker");
            auto* cc = w->AddComponent<CharacterController>();
            cc->radius = own->radius;
            cc->height = own->height;
            cc->center = own->center;
            cc->stepOffset = own->stepOffset;
            cc->slopeLimit = own->slopeLimit;
            cc->skinWidth = own->skinWidth;
            cc->slopeSlideSpeed = own->slopeSlideSpeed;
            cc->minMoveDistance = own->minMoveDistance;
            for (SceneObject* o : roots) o->SetActive(false);
            player_ = w;
            motor_ = w->AddComponent<CharacterMotor>();
        }
        engine_.RunFrames(5, kDt);
        for (const char* window : {"Canvas/QuestWindow", "Canvas/TutorialWindow"})
            if (SceneObject* w = s.FindByPath(window)) w->SetActive(false);
        engine_.Frame(kDt);
        return ::testing::AssertionSuccess();
    }

    Engine& engine() { return engine_; }
    Scene& scene() { return *engine_.scene(); }
    SceneObject* player() { return player_; }
    CharacterMotor* motor() { return motor_; }
    Vec3 lo() const { return lo_; }
    Vec3 hi() const { return hi_; }

    // True when the capsule of `o` lies wholly inside the valley's bounds.
    bool Inside(const SceneObject& o) const {
        const auto* cc = o.GetComponent<CharacterController>();
        const float r = cc ? cc->radius : 0;
        const Vec3 p = o.position();
        const float slack = 0.05f;
        return p.x - r > lo_.x - slack && p.x + r < hi_.x + slack && p.z - r > lo_.z - slack &&
               p.z + r < hi_.z + slack;
    }

    // True when the terrain reaches under `p`.
    bool OverTerrain(Vec3 p) const {
        const Vec3 corner = terrain_->object().position();
        const Vec2 size = terrain_->heightfield().size;
        return p.x >= corner.x && p.z >= corner.z && p.x <= corner.x + size.x && p.z <= corner.z + size.y;
    }

    // Puts the player down standing on the terrain at (x, z); false when
    // something other than the terrain (a trunk, a rock) stands there.
    bool PutDown(float x, float z) {
        RaycastHit hit;
        if (!Physics::Raycast(scene(), {x, 80, z}, Vec3::Down(), hit, 200, false)) return false;
        if (!dynamic_cast<TerrainCollider*>(hit.collider)) return false;
        motor_->Stop();
        motor_->fallvelocity = 0;
        player_->SetPosition({x, hit.point.y + 0.05f, z});
        Physics::SyncTransforms(scene());
        return true;
    }

    // Walks the player from where it stands along `dir` for up to
    // kWalkFrames; true once it is kEscape from `from`.
    bool WalksAway(Vec3 from, Vec3 dir) {
        motor_->Stop();
        motor_->fallvelocity = 0;
        player_->SetPosition(from);
        Physics::SyncTransforms(scene());
        for (int f = 0; f < kWalkFrames; ++f) {
            motor_->Move(dir * kWalkSpeed);
            engine_.Frame(kDt);
            if (Flat(player_->position() - from).Length() >= kEscape) return true;
        }
        return false;
    }

  private:
    Engine engine_;
    std::string name_;
    SceneObject* player_ = nullptr;
    CharacterMotor* motor_ = nullptr;
    TerrainCollider* terrain_ = nullptr;
    Vec3 lo_, hi_;
};

class ValleyEdge : public ::testing::TestWithParam<const char*> {};

TEST_P(ValleyEdge, FromEveryPlaceInTheValleyTheAnimalWalksOut) {
    Valley v(GetParam());
    ASSERT_TRUE(v.Load(false, true));
    std::vector<std::string> boxedIn;
    int probed = 0;
    // On the terrain's samples, where a pocket's floor lies.
    for (float z = v.lo().z + kSpacing; z < v.hi().z; z += kSpacing) {
        for (float x = v.lo().x + kSpacing; x < v.hi().x; x += kSpacing) {
            if (!v.PutDown(x, z)) continue;
            ++probed;
            v.engine().RunFrames(kSettleFrames, kDt);
            const Vec3 rest = v.player()->position();
            bool out = false;
            for (int k = 0; k < 8 && !out; ++k) {
                const float a = k * 0.785398f;
                out = v.WalksAway(rest, {std::sin(a), 0, std::cos(a)});
            }
            if (!out)
                boxedIn.push_back(Str("put down at (", x, ", ", z, "), came to rest at (", rest.x, ", ",
                                      rest.y, ", ", rest.z, ")"));
        }
    }
    EXPECT_GT(probed, 2500) << "the probe covers the valley";
    EXPECT_TRUE(boxedIn.empty()) << boxedIn.size() << " places box the animal in; the first: "
                                 << (boxedIn.empty() ? std::string() : boxedIn.front());
}

TEST_P(ValleyEdge, HeldKeysFromTheSpawnStayInsideTheWorldAndTheCameraOverIt) {
    for (const char* key : {"W", "S", "A", "D"}) {
        SCOPED_TRACE(key);
        Valley v(GetParam());
        ASSERT_TRUE(v.Load(false));
        SceneObject* camera = v.scene().FindByPath("MainCamera");
        ASSERT_NE(camera, nullptr);
        const Vec3 spawn = v.player()->position();
        float farthest = 0;
        v.engine().input().KeyEvent(key, true);
        bool left = false, cameraOff = false;
        for (int f = 0; f < static_cast<int>(40 / kDt) && !left && !cameraOff; ++f) {
            v.engine().Frame(kDt);
            farthest = std::max(farthest, Flat(v.player()->position() - spawn).Length());
            left = !v.Inside(*v.player());
            cameraOff = !v.OverTerrain(camera->position());
        }
        v.engine().input().KeyEvent(key, false);
        EXPECT_FALSE(left) << "the animal got out of the world at (" << v.player()->position().x << ", "
                           << v.player()->position().z << ")";
        EXPECT_FALSE(cameraOff) << "the camera went past the terrain's border to (" << camera->position().x
                                << ", " << camera->position().z << ")";
        if (std::string(key) == "W") {
            EXPECT_GT(farthest, 60.0f) << "held W takes it far from the spawn";
        }
    }
}

TEST_P(ValleyEdge, AnimalsDrivenAtTheEdgeStayInside) {
    Valley v(GetParam());
    ASSERT_TRUE(v.Load(true));
    // The player and one enemy of each kind, driven by their motors straight
    // at each edge (and a corner) from 12 metres inside, running for 8 seconds.
    std::vector<SceneObject*> movers{v.player()};
    for (const char* kind : {"BlackCat", "BlackDog", "Wolf"}) {
        const SceneObject* t = v.scene().FindTemplate(kind);
        if (!t) continue;  // this scene's spawners do not bring it
        SceneObject* e = v.scene().Instantiate(t, v.player()->position() + Vec3(0, 0, 40), Quat::Identity());
        if (!e->GetComponent<CharacterMotor>()) continue;
        movers.push_back(e);
        // Its own mind would steer it: only the probe drives it.
        if (auto* ai = e->GetComponent<AICharacterController>()) ai->SetEnabled(false);
        if (auto* ai = e->GetComponent<AINavAgentCharacterController>()) ai->SetEnabled(false);
    }
    v.engine().Frame(kDt);
    ASSERT_GT(movers.size(), 1u) << "the scene has enemies";
    const Vec3 lo = v.lo(), hi = v.hi(), mid = (lo + hi) * 0.5f;
    struct Edge {
        const char* name;
        Vec3 start, dir;
    } edges[] = {
        {"north", {mid.x + 20, 0, hi.z - 12}, {0, 0, 1}},
        {"south", {mid.x - 20, 0, lo.z + 12}, {0, 0, -1}},
        {"east", {hi.x - 12, 0, mid.z - 30}, {1, 0, 0}},
        {"west", {lo.x + 12, 0, mid.z + 30}, {-1, 0, 0}},
        {"north-east corner", {hi.x - 12, 0, hi.z - 12}, Vec3(1, 0, 1).Normalized()},
    };
    for (SceneObject* m : movers) {
        SCOPED_TRACE(m->Path());
        auto* motor = m->GetComponent<CharacterMotor>();
        for (const Edge& e : edges) {
            SCOPED_TRACE(e.name);
            RaycastHit hit;
            ASSERT_TRUE(Physics::Raycast(v.scene(), e.start + Vec3(0, 80, 0), Vec3::Down(), hit, 200, false));
            motor->Stop();
            motor->fallvelocity = 0;
            m->SetPosition({e.start.x, hit.point.y + 0.3f, e.start.z});
            Physics::SyncTransforms(v.scene());
            bool left = false;
            for (int f = 0; f < static_cast<int>(8 / kDt) && !left; ++f) {
                motor->Move(e.dir * 12);
                // A jump now and then: the edge holds a leaping animal too.
                if (f % 25 == 0) motor->Jump(30);
                v.engine().Frame(kDt);
                left = !v.Inside(*m);
            }
            EXPECT_FALSE(left) << "got out at (" << m->position().x << ", " << m->position().y << ", "
                               << m->position().z << ")";
            EXPECT_GT(Vec3::Dot(Flat(m->position() - e.start), e.dir), 2.0f) << "it went towards the edge";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AnimalScenes, ValleyEdge, ::testing::Values("Game", "GameDeer", "GameGoose"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

}  // namespace
}  // namespace wh::test
