// Pickups and drops in a small meadow: who may collect coins, items and
// herbs and what each gives (once, when it removes itself, however many
// physics steps of a frame report the collector), the player's health cap
// after a herb or a used healing item, the pack that scatters its copies
// before its first frame, and the drop at its fixed offset.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "character/character_status.h"
#include "character/character_system.h"
#include "common/engine.h"
#include "common/physics.h"
#include "common/random.h"
#include "common/scene.h"
#include "control/player_manager.h"
#include "engine/core/scene_runtime.h"
#include "items/character_inventory.h"
#include "items/drop_meat.h"
#include "items/gold_pickup.h"
#include "items/item_manager.h"
#include "items/item_pickup.h"
#include "items/items_droper_pack.h"
#include "items/potion_healing.h"
#include "items/potion_pickup.h"

namespace wh {
namespace {

constexpr float kStep = 0.02f;  // one physics step per frame
enum Item { Key, Herb, kItems };

class PickupsTest : public ::testing::Test {
  protected:
    PickupsTest() : scene(engine.NewScene("Pickups")) {
        catalogue = scene.CreateObject("Items")->AddComponent<ItemManager>();
        catalogue->Items.resize(kItems);
        catalogue->Items[Key].ItemType = ItemType::Misc;
        tea = Template("HerbTea");
        tea->AddComponent<PotionHealing>()->HPheal = 10;
        catalogue->Items[Herb].ItemType = ItemType::Edible;
        catalogue->Items[Herb].ItemMould = tea;
        fox = Animal("Fox", {0, 0, 0}, true, true);
        cat = Animal("Cat", {20, 0, 0}, false, true);
        bare = Animal("Bare", {40, 0, 0}, true, false);  // the player's marker, nothing to carry in
    }

    SceneObject* Template(const std::string& name) {
        SceneObject* t = SceneRuntime::CreateTemplateRoot(scene, name);
        SceneRuntime::AdoptTemplate(scene, name, t);
        return t;
    }
    SceneObject* Animal(const std::string& name, Vec3 at, bool player, bool inventory) {
        SceneObject* a = scene.CreateObject(name);
        a->SetPosition(at);
        auto* cc = a->AddComponent<CharacterController>();
        cc->radius = 0.4f;
        cc->height = 1.2f;
        a->AddComponent<CharacterSystem>();
        auto* st = a->AddComponent<CharacterStatus>();
        st->HP = 50;
        st->main_character = player;
        if (player) a->AddComponent<PlayerManager>();
        if (inventory) a->AddComponent<CharacterInventory>();
        return a;
    }
    // A world object far from everyone with the pickup on its trigger child.
    template <typename P>
    P* Place(const std::string& name, Vec3 at, bool asChild = true) {
        SceneObject* world = scene.CreateObject(name);
        world->SetPosition(at);
        SceneObject* holder = asChild ? scene.CreateObject("Pickup", world) : world;
        auto* sphere = holder->AddComponent<SphereCollider>();
        sphere->isTrigger = true;
        sphere->radius = 0.8f;
        return holder->AddComponent<P>();
    }
    void Begin() {
        engine.Start();
        engine.Frame(kStep);
    }
    // Walks `who` onto `where` and lets `frames` frames of `dt` pass there.
    void StandAt(SceneObject* who, Vec3 where, int frames = 2, float dt = kStep) {
        who->SetPosition(where);
        for (int i = 0; i < frames; ++i) engine.Frame(dt);
    }
    CharacterInventory* Inv(SceneObject* a) const { return a->GetComponent<CharacterInventory>(); }
    CharacterStatus* Status(SceneObject* a) const { return a->GetComponent<CharacterStatus>(); }
    int Count(SceneObject* a, int item) const { return Inv(a) ? Inv(a)->GetItemNum(item) : 0; }
    int Money(SceneObject* a) const { return Inv(a) ? Inv(a)->Money : 0; }
    int Live(const SceneObject* tmpl) const {
        int n = 0;
        scene.ForEachObject(
            [&](SceneObject* o) { n += o->name() == tmpl->name() && !o->isBeingDestroyed(); });
        return n;
    }

    Engine engine;
    Scene& scene;
    ItemManager* catalogue;
    SceneObject* tea;
    SceneObject *fox, *cat, *bare;
};

// Each kind of pickup against each kind of visitor: the player's animal, an
// AI animal carrying an inventory, and the player's marker on an animal
// that carries no inventory.
TEST_F(PickupsTest, EachPickupGivesOnlyToWhoMayCollectIt) {
    enum Kind { Gold, ItemForPlayer, ItemForAnyone, Potion };
    struct Case {
        Kind kind;
        const char* visitor;
        bool taken;
    } cases[] = {
        {Gold, "Fox", true},          {Gold, "Cat", false},          {Gold, "Bare", false},
        {ItemForPlayer, "Fox", true}, {ItemForPlayer, "Cat", false}, {ItemForPlayer, "Bare", false},
        {ItemForAnyone, "Fox", true}, {ItemForAnyone, "Cat", true},  {Potion, "Fox", true},
        {Potion, "Cat", false},       {Potion, "Bare", true},
    };
    Begin();
    float x = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " visited by " << c.visitor);
        const Vec3 at{x += 10, 0, 50};
        SceneObject* visitor = scene.FindByPath(c.visitor);
        Component* pickup = nullptr;
        if (c.kind == Gold) {
            auto* p = Place<GoldPickup>("Coin", at);
            p->Gold = 7;
            pickup = p;
        }
        if (c.kind == ItemForPlayer || c.kind == ItemForAnyone) {
            auto* p = Place<ItemPickup>("Key", at);
            p->IndexItem = Key;
            p->Num = 2;
            p->CanPickByAI = c.kind == ItemForAnyone;
            pickup = p;
        }
        if (c.kind == Potion) pickup = Place<PotionPickup>("Herb", at);
        Ref<SceneObject> world(pickup->gameObject()->parent());
        const int money = Money(visitor), keys = Count(visitor, Key), hp = Status(visitor)->HP;
        StandAt(visitor, at);
        EXPECT_EQ(!world, c.taken) << "the whole world object goes when taken";
        EXPECT_EQ(Money(visitor) - money, c.taken && c.kind == Gold ? 7 : 0);
        EXPECT_EQ(Count(visitor, Key) - keys, c.taken && c.kind != Gold && c.kind != Potion ? 2 : 0);
        EXPECT_EQ(Status(visitor)->HP - hp, c.taken && c.kind == Potion ? PotionPickup::kHeal : 0);
        visitor->SetPosition({x, 0, -50});  // off again
        engine.Frame(kStep);
    }
}

// Five physics steps in one frame all see the fox inside before the removal
// at the frame's end: a pickup that goes gives once, one that stays gives
// every step. A pickup without a parent takes its own object.
TEST_F(PickupsTest, AnItemPickupThatGoesGivesOnceHoweverManyStepsSeeTheFox) {
    Begin();
    auto* once = Place<ItemPickup>("KeyOnce", {0, 0, 10});
    once->IndexItem = Key;
    Ref<SceneObject> onceWorld(once->gameObject()->parent());
    StandAt(fox, {0, 0, 10}, 1, 5 * kStep);
    EXPECT_EQ(Count(fox, Key), 1);
    EXPECT_FALSE(onceWorld);

    auto* alone = Place<ItemPickup>("KeyAlone", {0, 0, 20}, false);
    alone->IndexItem = Key;
    Ref<SceneObject> aloneRef(alone->gameObject());
    StandAt(fox, {0, 0, 20}, 1, 5 * kStep);
    EXPECT_EQ(Count(fox, Key), 2);
    EXPECT_FALSE(aloneRef) << "no parent: its own object goes";

    auto* spring = Place<ItemPickup>("KeySpring", {0, 0, 30});
    spring->IndexItem = Herb;
    spring->DestroyWhenPickup = false;
    StandAt(fox, {0, 0, 30}, 1, 5 * kStep);
    const int first = Count(fox, Herb);
    EXPECT_GE(first, 4) << "given in (nearly) every step of the frame";
    engine.Frame(5 * kStep);
    EXPECT_EQ(Count(fox, Herb), first + 5) << "and five more in the next frame's five steps";
    EXPECT_NE(scene.FindByPath("KeySpring"), nullptr);
}

// Health from a herb or a used healing item goes past 100 at once and is cut
// back by the player's status in its next frame step; another animal keeps
// what it was given.
TEST_F(PickupsTest, HealingIsCutBackTo100OnlyForThePlayer) {
    Begin();
    Status(fox)->HP = 95;
    Place<PotionPickup>("Herb", {0, 0, 10})->Collect(*fox);
    EXPECT_EQ(Status(fox)->HP, 115) << "the herb gives 20 at once";
    engine.Frame(kStep);
    EXPECT_EQ(Status(fox)->HP, 100) << "the next frame step caps the player";

    // A used item: the tea heals the user, loses a count and goes after 3 s.
    Status(fox)->HP = 96;
    Inv(fox)->AddItem(Herb, 2);
    Inv(fox)->UseItem(Inv(fox)->ItemSlots[0]);
    engine.Frame(kStep);
    EXPECT_EQ(Inv(fox)->GetItemNum(Herb), 1);
    EXPECT_EQ(Status(fox)->HP, 100) << "106 cut back in the same frame's status step at the latest";
    EXPECT_EQ(Live(tea), 1);

    Status(cat)->HP = 95;
    Inv(cat)->AddItem(Herb, 1);
    Inv(cat)->UseItem(Inv(cat)->ItemSlots[0]);
    engine.RunFrames(2, kStep);
    EXPECT_EQ(Status(cat)->HP, 105) << "no cap for other animals";

    // Without a parent it heals nobody and still goes after 3 seconds.
    scene.Instantiate(tea, Vec3{5, 0, 5}, Quat::Identity());
    engine.RunFrames(2, kStep);
    EXPECT_EQ(Live(tea), 3);
    engine.RunFrames(150, kStep);
    EXPECT_EQ(Live(tea), 0) << "every tea gone 3 s after its start";
}

class DroperPackTest : public PickupsTest {
  protected:
    DroperPackTest() {
        coin = Template("Coin");
        coin->AddComponent<Rigidbody>()->useGravity = false;
    }
    ItemsDroperPack* Pack(Vec3 at, int number, bool random, float force) {
        SceneObject* o = scene.CreateObject("Pack");
        o->SetPosition(at);
        auto* p = o->AddComponent<ItemsDroperPack>();
        p->Item = coin;
        p->Number = number;
        p->RandomNum = random;
        p->Force = force;
        p->LifeTimeItem = 2;
        return p;
    }
    std::vector<SceneObject*> Coins() const {
        std::vector<SceneObject*> out;
        scene.ForEachObject([&](SceneObject* o) {
            if (o->name() == "Coin" && !o->isBeingDestroyed()) out.push_back(o);
        });
        return out;
    }
    SceneObject* coin;
};

TEST_F(DroperPackTest, ScattersItsCopiesBeforeItsFirstFrameThenGoes) {
    Begin();
    ItemsDroperPack* pack = Pack({3, 0, 4}, 5, false, 0);
    Ref<SceneObject> packRef(pack->gameObject());
    engine.Frame(kStep);
    std::vector<SceneObject*> coins = Coins();
    ASSERT_EQ(coins.size(), 5u);
    std::set<float> turns;
    for (SceneObject* c : coins) {
        EXPECT_LT(Vec3::Distance(c->position(), {3, 1, 4}), 1e-3f) << "one unit above the pack";
        turns.insert(c->rotation().y);
    }
    EXPECT_GT(turns.size(), 1u) << "each copy turned at random";
    EXPECT_FALSE(packRef);
    engine.RunFrames(99, kStep);
    EXPECT_EQ(Coins().size(), 5u);
    engine.RunFrames(2, kStep);
    EXPECT_TRUE(Coins().empty()) << "removed LifeTimeItem seconds on";

    // Without an item it does nothing and stays.
    ItemsDroperPack* empty = Pack({0, 0, 0}, 5, false, 0);
    empty->Item = nullptr;
    engine.Frame(kStep);
    EXPECT_TRUE(Coins().empty());
    EXPECT_FALSE(empty->gameObject()->isBeingDestroyed());
}

TEST_F(DroperPackTest, ThrowsEachCopyWithinTheForce) {
    Begin();
    Pack({0, 0, 0}, 40, false, 50);
    engine.Frame(kStep);
    std::vector<SceneObject*> coins = Coins();
    ASSERT_EQ(coins.size(), 40u);
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (SceneObject* c : coins) {
        const Vec3 v = c->GetComponent<Rigidbody>()->velocity();  // impulse / mass 1
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    EXPECT_GE(lo.x, -50.01f);
    EXPECT_LE(hi.x, 49.01f);
    EXPECT_GE(lo.y, -0.01f);
    EXPECT_LE(hi.y, 49.01f);
    EXPECT_GE(lo.z, -50.01f);
    EXPECT_LE(hi.z, 49.01f);
    EXPECT_LT(lo.x, -20.0f) << "spread over the range, not all the same";
    EXPECT_GT(hi.z, 20.0f);
}

TEST_F(DroperPackTest, ARandomCountStaysBelowNumber) {
    Begin();
    struct Case {
        int number;
        int most;
    } cases[] = {{5, 4}, {1, 0}, {0, 0}};
    for (const Case& c : cases) {
        std::set<int> seen;
        for (uint64_t seed = 1; seed <= 60; ++seed) {
            Random::Seed(seed);
            ItemsDroperPack* pack = Pack({0, 0, 0}, c.number, true, 0);
            engine.Frame(kStep);
            const int made = static_cast<int>(Coins().size());
            EXPECT_EQ(pack->Number, made) << "the drawn count is written back";
            seen.insert(made);
            for (SceneObject* o : Coins()) scene.Destroy(o);
            engine.Frame(kStep);
        }
        EXPECT_EQ(*seen.begin(), 0) << c.number;
        EXPECT_EQ(*seen.rbegin(), c.most) << c.number;
    }
}

TEST_F(PickupsTest, DropMeatLeavesOneDrawnEntryAtItsOffset) {
    SceneObject* meat = Template("Meat");
    SceneObject* bone = Template("Bone");
    Begin();
    struct Case {
        std::vector<Ref<SceneObject>> list;
        int meats, bones;
    } cases[] = {{{meat}, 1, 0}, {{}, 0, 0}, {{Ref<SceneObject>()}, 0, 0}};
    for (const Case& c : cases) {
        SceneObject* corpse = scene.CreateObject("Corpse");
        corpse->SetPosition({10, 0, 10});
        corpse->SetEulerAngles({0, 90, 0});
        corpse->AddComponent<DropMeat>()->ItemDropAfterDead = c.list;
        const int before = Live(meat);
        engine.Frame(kStep);
        EXPECT_EQ(Live(meat) - before, c.meats);
        EXPECT_FALSE(corpse->isBeingDestroyed()) << "it stays";
    }
    SceneObject* dropped = scene.FindByName("Meat");
    ASSERT_NE(dropped, nullptr);
    EXPECT_LT(Vec3::Distance(dropped->position(), {5, 5, 5}), 1e-4f) << "(-5, 5, -5) in world axes";
    EXPECT_LT(Quat::Angle(dropped->rotation(), Quat::Euler({0, 90, 0})), 0.01f);

    // Both entries come up over many draws.
    SceneObject* corpse = scene.CreateObject("Corpse");
    std::vector<Ref<SceneObject>> both{meat, bone};
    for (int i = 0; i < 30; ++i) {
        auto* d = scene.CreateObject("Dropper", corpse)->AddComponent<DropMeat>();
        d->ItemDropAfterDead = both;
    }
    engine.Frame(kStep);
    EXPECT_GT(Live(bone), 0);
    EXPECT_GT(Live(meat), 1);
    EXPECT_EQ(Live(bone) + Live(meat), 31);
}

}  // namespace
}  // namespace wh
