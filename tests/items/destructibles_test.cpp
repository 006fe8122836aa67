// Destructible scenery and chests: a log's hit points, its broken pieces and
// its drop (once, however many blows land in the frame it breaks), and a
// chest that opens on a hit, refuses a locked hit without the key, opens
// with it (using it up where set), says what opens it when it stays shut,
// plays its opening clip and goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/animation.h"
#include "common/audio.h"
#include "common/engine.h"
#include "common/physics.h"
#include "common/scene.h"
#include "engine/core/scene_runtime.h"
#include "items/character_inventory.h"
#include "items/destruct_object.h"
#include "items/item_manager.h"
#include "items/locked_chest.h"
#include "overlays/floating_text.h"

namespace wh {
namespace {

// Each test strikes a log or a chest by calling ApplayDamage directly, with no combat behind it,
// in a scene holding a small item catalogue, spawn templates and two possible attackers. Begin
// starts the engine before the log or chest is made. Returned damage, HP and drops can be checked
// straight after a blow, while removal shows only once frames have run, through a Ref taken
// beforehand. Spawned copies are counted by name with Live. Time is counted in frames of kStep, so
// 50 frames make one second.
constexpr float kStep = 0.02f;
// Indexes into the catalogue, with kItems as their count: it is 2 here, so an index such as kItems
// + 3 = 5 lies past the end.
enum Item { Fangs, Key, kItems };

// Googletest builds a new fixture for every test, so inventories, spawned copies and the catalogue
// never carry over from one test to the next.
class BreakablesTest : public ::testing::Test {
  protected:
    BreakablesTest() : scene(engine.NewScene("Breakables")) {
        catalogue = scene.CreateObject("Items")->AddComponent<ItemManager>();
        catalogue->Items.resize(kItems);
        catalogue->Items[Key].ItemType = ItemType::Misc;
        pieces = Template("Pieces");
        chips = Template("Chips");
        herb = Template("Herb");
        auto* body = herb->AddComponent<Rigidbody>();
        // Without gravity the drop's path comes from the throw alone, so the log test can expect
        // it to be still above its starting height ten frames later.
        body->useGravity = false;
        herb->AddComponent<SphereCollider>()->radius = 0.2f;
        fox = scene.CreateObject("Fox");
        fox->AddComponent<CharacterInventory>();
        stranger = scene.CreateObject("Stranger");  // bites, carries nothing
    }
    // A template has the same name as its copies, yet the tests expect a count of 0 before
    // anything is spawned: Live and FindByName are relied on to see copies only.
    SceneObject* Template(const std::string& name) {
        SceneObject* t = SceneRuntime::CreateTemplateRoot(scene, name);
        SceneRuntime::AdoptTemplate(scene, name, t);
        return t;
    }
    // A log at (0, 0, 5) facing +x, so "backward" is -x.
    DestructObject* Log(int hp) {
        SceneObject* o = scene.CreateObject("Log");
        o->SetPosition({0, 0, 5});
        // A quarter turn about y takes the forward axis from +z to +x, which lets the test tell
        // the log's own backward from the world's.
        o->SetEulerAngles({0, 90, 0});
        o->AddComponent<BoxCollider>();
        auto* d = o->AddComponent<DestructObject>();
        d->HP = hp;
        d->ObjectReplace = pieces;
        d->ParticleObject = chips;
        d->ItemDropAfterDead = {herb};
        d->ItemLifeTime = 2;
        return d;
    }
    // The drop's 3 seconds outlast the chest's 1 second, so herbs from earlier chests can still be
    // lying about when a later one is opened.
    LockedChest* Chest(bool locked, bool removeKey) {
        SceneObject* o = scene.CreateObject("Chest");
        o->SetPosition({4, 0, 0});
        o->AddComponent<BoxCollider>();
        auto* c = o->AddComponent<LockedChest>();
        c->KeyItem = Key;
        c->Locked = locked;
        c->RemoveItemKey = removeKey;
        c->ItemDropAfterDead = {herb};
        c->ItemLifeTime = 3;
        c->ChestTimeRemove = 1;
        return c;
    }
    // The comparison adds 1 for each match. Objects already marked for destruction are left out,
    // since they can still be visited until the frame removes them.
    int Live(const std::string& name) const {
        int n = 0;
        scene.ForEachObject([&](SceneObject* o) { n += o->name() == name && !o->isBeingDestroyed(); });
        return n;
    }
    CharacterInventory* Inv() const { return fox->GetComponent<CharacterInventory>(); }
    void Begin() {
        engine.Start();
        engine.Frame(kStep);
    }

    // Members are initialised in the order they are declared, and scene is bound to what
    // engine.NewScene returns, so engine has to stay above scene.
    Engine engine;
    Scene& scene;
    ItemManager* catalogue;
    SceneObject *pieces, *chips, *herb, *fox, *stranger;
};

TEST_F(BreakablesTest, ALogTakesHitsThenGivesWayToItsPiecesAndDrop) {
    Begin();
    DestructObject* log = Log(100);
    // The raw log pointer must not be used once the log has broken; the Ref turns false instead
    // and can still be asked.
    Ref<SceneObject> logRef(log->gameObject());
    for (int hit = 1; hit <= 3; ++hit) {
        EXPECT_EQ(log->ApplayDamage(30, Vec3{0, 0, 9}, fox), 30) << "the damage comes back as given";
        engine.Frame(kStep);
        EXPECT_TRUE(logRef) << hit;
        EXPECT_EQ(Live("Pieces"), 0);
    }
    EXPECT_EQ(log->HP, 10);
    EXPECT_EQ(Live("Chips"), 3) << "one hit effect per hit";
    // The newest chip is already one frame old, so 50 more frames take all three past one second.
    engine.RunFrames(50, kStep);
    EXPECT_EQ(Live("Chips"), 0) << "each lasts a second";

    EXPECT_EQ(log->ApplayDamage(30, Vec3::Zero(), fox), 30);
    // The fourth blow takes HP from 10 to -20: it is not held at zero. It is read before the next
    // frame because the log is gone after it.
    EXPECT_EQ(log->HP, -20);
    engine.Frame(kStep);
    EXPECT_FALSE(logRef) << "broken on the fourth hit";
    SceneObject* broken = scene.FindByName("Pieces");
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->position(), (Vec3{0, 0, 5}));
    EXPECT_LT(Quat::Angle(broken->rotation(), Quat::Euler({0, 90, 0})), 0.01f);
    SceneObject* drop = scene.FindByName("Herb");
    ASSERT_NE(drop, nullptr);
    EXPECT_NEAR(drop->position().y, 2.0f, 0.2f) << "two units up";
    engine.RunFrames(10, kStep);
    EXPECT_LT(drop->position().x, -0.05f) << "thrown backward (the log faces +x)";
    EXPECT_GT(drop->position().y, 2.0f) << "and up";
    // With the 1 and 10 frames before, this makes 111 frames or 2.22 s: past the herb's 2 s but
    // well short of the pieces' 5 s. The 150 frames further down bring it to 5.22 s.
    engine.RunFrames(100, kStep);
    EXPECT_EQ(Live("Herb"), 0) << "the drop lasts ItemLifeTime";
    EXPECT_EQ(Live("Pieces"), 1);
    engine.RunFrames(150, kStep);
    EXPECT_EQ(Live("Pieces"), 0) << "the pieces last 5 seconds";
}

// A bite and a skill landing in the frame the log breaks: one set of pieces
// and one drop, not two.
TEST_F(BreakablesTest, ALogBreaksOnceWhateverLandsInThatFrame) {
    Begin();
    DestructObject* log = Log(10);
    EXPECT_EQ(log->ApplayDamage(12, Vec3::Zero(), fox), 12);
    EXPECT_EQ(log->ApplayDamage(5, Vec3::Zero(), nullptr), 5);
    // Both blows count, 10 - 12 - 5 = -7, so the log still takes damage after the blow that broke
    // it, and only the breaking itself must not repeat.
    EXPECT_EQ(log->HP, -7);
    engine.Frame(kStep);
    EXPECT_EQ(Live("Pieces"), 1);
    EXPECT_EQ(Live("Herb"), 1);
}

// HP falls to -40 and the log still stands, without a drop, so here its pointer stays valid after
// the frame.
TEST_F(BreakablesTest, WithoutPiecesALogCannotBreak) {
    Begin();
    DestructObject* log = Log(10);
    log->ObjectReplace = nullptr;
    log->ApplayDamage(50, Vec3::Zero(), fox);
    engine.Frame(kStep);
    EXPECT_FALSE(log->gameObject()->isBeingDestroyed());
    EXPECT_EQ(Live("Herb"), 0);
    EXPECT_EQ(log->HP, -40);
}

// Who hits the chest, whether it is locked, what the hitter carries and
// whether the key is used up.
TEST_F(BreakablesTest, AChestOpensForTheRightHitOnly) {
    // FoxEmptyFirstEntry lists the key twice, with counts 0 and 3. The chest judges by the first
    // entry alone, so it stays shut although three keys are carried.
    enum Hitter { Nobody, Stranger, FoxNoKey, FoxEmptyFirstEntry, FoxOneKey, FoxTwoKeys };
    struct Case {
        const char* name;
        bool locked, removeKey;
        Hitter hitter;
        bool opens;
        int keysAfter;  // key count of the fox's first key entry (0: none listed)
    } cases[] = {
        {"unlocked, anyone", false, true, Stranger, true, 0},
        {"unlocked, no attacker", false, true, Nobody, true, 0},
        {"locked, no attacker", true, true, Nobody, false, 0},
        {"locked, no inventory", true, true, Stranger, false, 0},
        {"locked, no key", true, true, FoxNoKey, false, 0},
        {"locked, first key entry empty", true, true, FoxEmptyFirstEntry, false, 0},
        {"locked, last key used up", true, true, FoxOneKey, true, 0},
        {"locked, one of two keys used", true, true, FoxTwoKeys, true, 1},
        {"locked, key kept", true, false, FoxOneKey, true, 1},
    };
    Begin();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fox is shared by all cases, so keys left from the case before would open a chest
        // that is meant to stay shut.
        Inv()->ItemSlots.clear();
        if (c.hitter == FoxEmptyFirstEntry) {
            for (int num : {0, 3}) {
                auto entry = std::make_shared<ItemSlot>();
                entry->Index = Key;
                entry->Num = num;
                Inv()->ItemSlots.push_back(entry);
            }
        }
        if (c.hitter == FoxOneKey) Inv()->AddItem(Key, 1);
        if (c.hitter == FoxTwoKeys) Inv()->AddItem(Key, 2);
        SceneObject* attacker = c.hitter == Nobody ? nullptr : c.hitter == Stranger ? stranger : fox;
        LockedChest* chest = Chest(c.locked, c.removeKey);
        Ref<SceneObject> chestRef(chest->gameObject());
        // A case runs 61 frames, about 1.2 s, while a herb lasts 3 s, so earlier drops may still
        // be counted. Only the difference is compared, and no frame runs before the last
        // comparison, so none can expire in between.
        const int herbs = Live("Herb");
        EXPECT_EQ(chest->ApplayDamage(3, Vec3::Zero(), attacker), 3);
        EXPECT_EQ(chest->actived, c.opens);
        EXPECT_EQ(Live("Herb") - herbs, c.opens ? 1 : 0) << "one drop on opening";
        if (c.hitter == FoxEmptyFirstEntry) {
            EXPECT_EQ(Inv()->ItemSlots[1]->Num, 3) << "the later entry untouched";
        } else {
            EXPECT_EQ(Inv()->GetItemNum(Key), c.keysAfter);
        }
        if (c.hitter == FoxOneKey && c.removeKey) {
            EXPECT_TRUE(Inv()->ItemSlots.empty()) << "the used-up key is unlisted";
        }
        // A second hit, even by a key holder, does nothing more.
        Inv()->AddItem(Key, 1);
        const int keys = Inv()->GetItemNum(Key);
        chest->ApplayDamage(3, Vec3::Zero(), fox);
        // A chest that refused the first blow is not checked here: the fox now has a key, so this
        // second blow is what opens it.
        if (c.opens) {
            EXPECT_EQ(Inv()->GetItemNum(Key), keys) << "an open chest takes no key";
            EXPECT_EQ(Live("Herb") - herbs, 1);
        }
        engine.RunFrames(60, kStep);
        // Every case ends with the chest gone: it opened on the first blow, or it was locked and
        // opened on the second. The 60 frames are 1.2 s, past the 1 s of ChestTimeRemove.
        EXPECT_EQ(!chestRef, c.opens || c.locked) << "an opened chest goes ChestTimeRemove on";
        // Reached only when the expectation above failed; it keeps a leftover chest from standing
        // where the next case puts its own.
        if (chestRef) scene.Destroy(chestRef.get());
        engine.Frame(kStep);
    }
}

TEST_F(BreakablesTest, ALockedChestSaysWhatOpensItOneLabelAtATime) {
    catalogue->Items[Key].Name = "Den Key";
    SceneObject* label = Template("LockedLabel");
    label->AddComponent<FloatingText>()->LifeTime = 1;
    Begin();
    LockedChest* chest = Chest(true, true);
    chest->LockedLabel = label;
    // Gathers the labels anew on each call, because the pointers from an earlier call may be gone
    // once frames have run.
    auto labels = [&] {
        std::vector<FloatingText*> out;
        for (FloatingText* t : scene.FindAll<FloatingText>())
            if (!t->object().isBeingDestroyed()) out.push_back(t);
        return out;
    };

    chest->ApplayDamage(3, Vec3::Zero(), nullptr);
    chest->ApplayDamage(3, Vec3::Zero(), stranger);  // no inventory at all
    ASSERT_EQ(labels().size(), 1u) << "a blow from nowhere says nothing; a keyless biter is told";
    EXPECT_EQ(labels()[0]->Text, "Locked! The Den Key opens it.");
    const Vec3 at = labels()[0]->object().position();
    EXPECT_NEAR(at.y, chest->position().y + chest->LabelOffset.y, 1e-4f) << "over the chest";
    EXPECT_NEAR(at.x, chest->position().x, 1e-4f);

    chest->ApplayDamage(3, Vec3::Zero(), fox);  // a flurry of bites while it shows
    engine.RunFrames(10, kStep);
    chest->ApplayDamage(3, Vec3::Zero(), fox);
    EXPECT_EQ(labels().size(), 1u) << "one label at a time";
    // Together with the ten frames before, this is 1.4 s, past the label's LifeTime of 1 s.
    engine.RunFrames(60, kStep);  // its life is over
    EXPECT_TRUE(labels().empty());
    chest->ApplayDamage(3, Vec3::Zero(), fox);
    EXPECT_EQ(labels().size(), 1u) << "the next bite tells it again";

    // The text names the key from the catalogue wherever it asks, and falls
    // back on a plain "key" for an index outside the catalogue; a key holder
    // opens the chest without a word.
    struct Case {
        int keyItem;
        const char* text;
        const char* said;
    } cases[] = {
        {Key, "{key}? Find the {key}.", "Den Key? Find the Den Key."},
        {Key, "Locked.", "Locked."},
        {kItems + 3, "Locked! The {key} opens it.", "Locked! The key opens it."},
        {-1, "Needs a {key}", "Needs a key"},
    };
    // LockedMessage is asked directly, without a blow, so these cases add no labels.
    for (const Case& c : cases) {
        chest->KeyItem = c.keyItem;
        chest->LockedText = c.text;
        EXPECT_EQ(chest->LockedMessage(), c.said) << c.text;
    }
    // Lets the last label run out first, so that an empty list at the end proves that opening the
    // chest made none.
    engine.RunFrames(60, kStep);
    // The last case left KeyItem at -1, which no carried key could match.
    chest->KeyItem = Key;
    Inv()->AddItem(Key, 1);
    chest->ApplayDamage(3, Vec3::Zero(), fox);
    EXPECT_TRUE(chest->actived);
    EXPECT_TRUE(labels().empty());
}

TEST_F(BreakablesTest, AChestPlaysItsOpeningClipAfterWhatPlaysNow) {
    AnimationClip& idle = AnimationClip::Create("test_chest_idle");
    idle.length = 0.5f;
    idle.AddEulerKey("Lid", 0, {0, 0, 0});
    idle.AddEulerKey("Lid", 0.5f, {0, 0, 0});
    AnimationClip& open = AnimationClip::Create("test_chest_open");
    open.length = 0.4f;
    open.wrapMode = WrapMode::Clamp;
    open.AddEulerKey("Lid", 0, {0, 0, 0});
    open.AddEulerKey("Lid", 0.4f, {-100, 0, 0});
    Begin();
    LockedChest* chest = Chest(false, false);
    // The chest has to stay, or the lid could not be examined after the clip has ended.
    chest->RemoveChest = false;
    chest->OpenAnimationName = "test_chest_open";
    SceneObject* lid = scene.CreateObject("Lid", chest->gameObject());
    auto* anim = chest->gameObject()->AddComponent<Animation>();
    anim->AddClip(&idle);
    anim->AddClip(&open);
    anim->Play("test_chest_idle");
    engine.Frame(kStep);
    chest->ApplayDamage(1, Vec3::Zero(), stranger);
    // Only 0.12 s of the 0.5 s idle clip has passed by now. The 60 frames that follow reach 1.32
    // s, beyond the 0.9 s at which idle and opening clip are both over, with the lid turned by
    // about 100 degrees.
    engine.RunFrames(5, kStep);
    EXPECT_TRUE(anim->IsPlaying("test_chest_idle"));
    EXPECT_FALSE(anim->IsPlaying("test_chest_open")) << "queued behind the idle clip";
    engine.RunFrames(60, kStep);
    EXPECT_GT(Quat::Angle(lid->localRotation(), Quat::Identity()), 90.0f) << "the lid stands open";

    // Opening it directly again replays the clip and drops again; without the
    // clip a chest still opens, drops and goes.
    const int herbs = Live("Herb");
    // OpenChest does not look at whether the chest is already open; that check belongs to the
    // blow, which is why a second hit drops nothing but this call does.
    chest->OpenChest();
    EXPECT_EQ(Live("Herb"), herbs + 1);
    LockedChest* plain = Chest(false, false);
    plain->OpenAnimationName = "no_such_clip";
    plain->gameObject()->AddComponent<Animation>()->AddClip(&idle);
    Ref<SceneObject> plainRef(plain->gameObject());
    plain->ApplayDamage(1, Vec3::Zero(), stranger);
    EXPECT_TRUE(plain->actived);
    EXPECT_EQ(Live("Herb"), herbs + 2);
    // This chest keeps its default RemoveChest, so 1.2 s is enough for it to go after
    // ChestTimeRemove even with no clip to play.
    engine.RunFrames(60, kStep);
    EXPECT_FALSE(plainRef);
}

}  // namespace
}  // namespace wh
