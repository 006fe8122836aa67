// Colliders of the real content fit what is drawn: every scene of the scene
// list and every template is loaded, and each collider's size and place in the
// world, as the physics world has built it, is compared with the mesh drawn on
// its object (or, when it carries none, with the meshes of its children). A
// collider that differs on purpose (a pickup reach, a zone, a terrain, an
// animal's mover) must match an entry of the short list below, with its reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ai/safe_area.h"
#include "common/engine.h"
#include "common/log.h"
#include "common/physics.h"
#include "common/render.h"
#include "engine/render/mesh_builder.h"
#include "items/teleporter.h"
#include "survival/enemy_status_active.h"
#include "survival/quest_collect.h"

namespace wh::test {
namespace {

namespace fs = std::filesystem;

// A collider may differ from its drawn size by this much on each axis (and its
// centre may sit this far off): a couple of centimetres plus a few percent, so
// that a size written in world units on a scaled object (scaled twice) shows.
constexpr float kSlack = 0.02f;
constexpr float kShare = 0.05f;
// Round meshes are measured as the smooth shapes they stand for, so a collider
// is not blamed for the flat sides of a low-poly rock or trunk.
constexpr int kSmoothSegments = 48;

struct Allowed {
    const char* what;
    const char* reason;
    std::function<bool(const Collider&)> matches;
    int used = 0;
};

bool IsZone(const Collider& c) {
    const std::string& n = c.object().name();
    return c.isTrigger && n.size() > 4 && n.compare(n.size() - 4, 4, "Zone") == 0;
}

std::vector<Allowed> AllowList() {
    return {
        {"terrain",
         "a terrain collider is the heightfield its terrain mesh is drawn from; there is no primitive "
         "to measure",
         [](const Collider& c) { return dynamic_cast<const TerrainCollider*>(&c) != nullptr; }},
        {"animal mover",
         "an animal's character controller is an upright capsule sized for walking and climbing steps; the "
         "animal drawn around it is longer than it is wide",
         [](const Collider& c) { return dynamic_cast<const CharacterController*>(&c) != nullptr; }},
        {"quest item pickup",
         "a collectible's trigger reaches past the small item so that the animal collects it by "
         "brushing past",
         [](const Collider& c) { return c.isTrigger && c.GetComponent<QuestCollect>() != nullptr; }},
        {"zone",
         "drinking, eating and love zones (WaterZone, FoodZone, LoveZone) are invisible triggers "
         "where the HUD offers its buttons, and a pickup's or meat's reach (PickupZone, EatZone) is larger "
         "than the small thing so that the animal takes it by brushing past",
         IsZone},
        {"enemy status range",
         "an enemy's status volume reaches a few metres around it: the enemy panel opens while the "
         "player's animal is that near",
         [](const Collider& c) { return c.isTrigger && c.GetComponent<EnemyStatusActive>() != nullptr; }},
        {"safe area",
         "a safe area (the den around the start and the mate) is an invisible trigger that pushes "
         "enemies out",
         [](const Collider& c) { return c.isTrigger && c.GetComponent<SafeArea>() != nullptr; }},
        {"world edge",
         "the walls at the valley's edge are invisible: the ground rising there is what the player sees",
         [](const Collider& c) {
             const SceneObject* p = c.object().parent();
             return !c.isTrigger && p && p->name() == "WorldEdge";
         }},
        {"door",
         "a door's trigger is the invisible doorway (a den's entrance or burrow) where the player's "
         "animal is noticed",
         [](const Collider& c) { return c.isTrigger && c.GetComponent<Teleporter>() != nullptr; }},
        {"corpse body",
         "a corpse's one rigid body holds the trunk and reaches down to the feet so that it lies on "
         "its legs; the head and the tail hang outside it",
         [](const Collider& c) {
             return !c.isTrigger && c.object().name() == "Body" && c.GetComponent<Rigidbody>() != nullptr;
         }},
    };
}

struct Box {
    Vec3 mn{1e30f, 1e30f, 1e30f}, mx{-1e30f, -1e30f, -1e30f};
    bool empty() const { return mn.x > mx.x; }
    void Add(Vec3 p) {
        mn = Vec3::Min(mn, p);
        mx = Vec3::Max(mx, p);
    }
    Vec3 size() const { return mx - mn; }
    Vec3 center() const { return (mn + mx) * 0.5f; }
};

// World box of the meshes drawn on `o` itself, or else on its direct children.
Box DrawnBox(const SceneObject& o) {
    Box box;
    auto add = [&](const SceneObject& holder) {
        for (const MeshRenderer* r : holder.GetComponents<MeshRenderer>()) {
            MeshData m;
            if (!BuildPrimitive(r->mesh, kSmoothSegments, m)) continue;  // the terrain mesh
            for (const MeshVertex& v : m.vertices) box.Add(holder.TransformPoint({v.x, v.y, v.z}));
        }
    };
    add(o);
    if (box.empty())
        for (const SceneObject* child : o.children()) add(*child);
    return box;
}

std::string Show(Vec3 v) {
    return Str("(", v.x, ", ", v.y, ", ", v.z, ")");
}

// Checks every collider of the loaded scene; `where` names the file.
void CheckScene(Scene& scene, const std::string& where, std::vector<Allowed>& allowed) {
    // Colliders of hidden objects join the physics world once shown.
    scene.ForEachObject([](SceneObject* o) {
        if (!o->activeSelf()) o->SetActive(true);
    });
    std::vector<Collider*> colliders;
    scene.ForEachObject([&](SceneObject* o) {
        for (Collider* c : o->GetComponents<Collider>()) colliders.push_back(c);
    });
    for (Collider* c : colliders) {
        const std::string name = where + ": " + c->object().Path() + ":" + c->typeName();
        auto entry =
            std::find_if(allowed.begin(), allowed.end(), [&](const Allowed& a) { return a.matches(*c); });
        if (entry != allowed.end()) {
            ++entry->used;
            continue;
        }
        // Measured with the collider's object turned square to the world, so
        // that boxes compare as boxes; the meshes under it keep their turn.
        SceneObject& o = c->object();
        const Quat turn = o.rotation();
        o.SetRotation(Quat::Identity());
        Physics::SyncTransforms(scene);
        const Bounds shape = c->bounds();
        const Box drawn = DrawnBox(o);
        o.SetRotation(turn);
        if (drawn.empty()) {
            ADD_FAILURE() << name
                          << ": nothing is drawn on the object or its children (an invisible collider)";
            continue;
        }
        const Vec3 want = drawn.size(), got = shape.size();
        const Vec3 off = shape.center - drawn.center();
        for (int axis = 0; axis < 3; ++axis) {
            const float tolerance = kSlack + kShare * want[axis];
            if (std::fabs(got[axis] - want[axis]) > tolerance || std::fabs(off[axis]) > tolerance) {
                ADD_FAILURE() << name << ": collider " << Show(got) << " m at " << Show(shape.center)
                              << ", drawn " << Show(want) << " m at " << Show(drawn.center());
                break;
            }
        }
    }
}

TEST(ContentColliders, EveryColliderFitsWhatIsDrawnOrIsAllowedWithAReason) {
    EngineConfig config;
    config.storePath = ":memory:";
    Engine engine(config);
    ASSERT_TRUE(engine.LoadSceneList());
    std::vector<Allowed> allowed = AllowList();
    LogCapture quiet;
    std::vector<std::string> errors;

    for (const SceneEntry& entry : engine.sceneList()) {
        errors.clear();
        ASSERT_TRUE(engine.LoadSceneNow(entry.number, &errors)) << entry.file << ": " << errors.at(0);
        CheckScene(*engine.scene(), entry.file, allowed);
    }
    std::vector<std::string> templates;
    for (const auto& f : fs::directory_iterator(fs::path(engine.contentDir()) / "templates"))
        if (f.path().extension() == ".json") templates.push_back(f.path().stem().string());
    std::sort(templates.begin(), templates.end());
    ASSERT_FALSE(templates.empty());
    for (const std::string& t : templates) {
        errors.clear();
        const std::string text = R"({"name": "T", "objects": [{"template": ")" + t + R"("}]})";
        ASSERT_TRUE(engine.LoadSceneFromText(text, "templates/" + t + ".json", &errors))
            << t << ": " << errors.at(0);
        CheckScene(*engine.scene(), "templates/" + t + ".json", allowed);
    }
    // An entry nothing needs any more is taken off the list.
    for (const Allowed& a : allowed)
        EXPECT_GT(a.used, 0) << "allow-list entry '" << a.what << "' matches nothing";
}

// An animal's mover is allowed to differ from what is drawn (above), but not
// by much: it stands on the animal's feet, reaches most of the way up the
// drawn animal without poking out above it, and is no wider than the animal
// is long, so that the animal neither floats, sinks nor stops short of
// things it visibly touches.
struct MoverCase {
    const char* animal;
};

class AnimalMovers : public ::testing::TestWithParam<MoverCase> {};

void AddTree(const SceneObject& o, Box& box) {
    for (const MeshRenderer* r : o.GetComponents<MeshRenderer>()) {
        MeshData m;
        if (!BuildPrimitive(r->mesh, kSmoothSegments, m)) continue;
        for (const MeshVertex& v : m.vertices) box.Add(o.TransformPoint({v.x, v.y, v.z}));
    }
    for (const SceneObject* child : o.children()) AddTree(*child, box);
}

TEST_P(AnimalMovers, TheMoverFitsTheAnimalDrawnAroundIt) {
    EngineConfig config;
    config.storePath = ":memory:";
    Engine engine(config);
    LogCapture quiet;
    std::vector<std::string> errors;
    const std::string name = GetParam().animal;
    const std::string text = R"({"name": "T", "objects": [{"template": ")" + name + R"("}]})";
    ASSERT_TRUE(engine.LoadSceneFromText(text, "templates/" + name + ".json", &errors)) << errors.at(0);
    SceneObject* animal = engine.scene()->FindByPath(name);
    ASSERT_NE(animal, nullptr);
    const auto* mover = animal->GetComponent<CharacterController>();
    ASSERT_NE(mover, nullptr);
    Box drawn;
    AddTree(*animal, drawn);
    ASSERT_FALSE(drawn.empty());
    const Vec3 size = drawn.size();
    const float bottom = mover->center.y - mover->height * 0.5f;
    const float top = mover->center.y + mover->height * 0.5f;
    EXPECT_NEAR(bottom, drawn.mn.y, 0.05f) << "the mover's foot is where the animal's feet are drawn";
    EXPECT_LE(top, drawn.mx.y + 0.1f) << "the mover pokes out above the animal";
    EXPECT_GE(top - bottom, 0.75f * size.y) << "the mover is much lower than the animal";
    EXPECT_LE(mover->radius * 2, std::max(size.x, size.z)) << "the mover is wider than the animal is long";
    EXPECT_GE(mover->radius * 2, std::min(size.x, size.z) * 0.8f) << "the mover is narrower than the animal";
}

INSTANTIATE_TEST_SUITE_P(Animals, AnimalMovers,
                         ::testing::Values(MoverCase{"Fox"}, MoverCase{"Deer"}, MoverCase{"Goose"},
                                           MoverCase{"BlackCat"}, MoverCase{"BlackDog"}, MoverCase{"Wolf"}),
                         [](const ::testing::TestParamInfo<MoverCase>& i) {
                             return std::string(i.param.animal);
                         });

}  // namespace
}  // namespace wh::test
