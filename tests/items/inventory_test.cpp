// CharacterInventory over a small catalogue: adding, removing, equipping and
// un-equipping at the embed slots, the item bonuses written on the
// CharacterStatus every frame, the equip text (round trip, unresolvable and
// malformed texts), the ranged launch (one missile per ranged item, aimed,
// once per attack step), starter items and used items.
#include <gtest/gtest.h>

#include <algorithm>

#include "character/character_attack.h"
#include "character/character_status.h"
#include "character/character_system.h"
#include "common/audio.h"
#include "common/engine.h"
#include "common/log.h"
#include "common/physics.h"
#include "common/scene.h"
#include "engine/core/scene_runtime.h"
#include "items/character_inventory.h"
#include "items/item_inventory.h"
#include "items/item_manager.h"
#include "projectiles/missile_base.h"

namespace wh {
namespace {

// Item indices of the fixture's catalogue.
enum Item { Fangs, Collar, Quills, Berry, Key, Claws, Stone, kItems };

// The fixture builds a catalogue of seven items and one animal, the fox, that carries and wears
// them. Fangs and Claws share embed slot 0, Collar and Stone share slot 1, and Quills have slot 2
// to themselves, so a test can make one item push out another. Most checks come in two steps: the
// list, the worn entries and the models are read right after a call, whereas the bonuses on
// CharacterStatus need a frame to be written.
class InventoryTest : public ::testing::Test {
  protected:
    // The order matters: the missile and the hit sound must exist before the equipment that points
    // to them, and the catalogue must be resized before Equipment() writes into it.
    InventoryTest() : scene(engine.NewScene("Inventory")) {
        missile = Template("Quill");
        auto* rb = missile->AddComponent<Rigidbody>();
        rb->useGravity = false;
        auto* sphere = missile->AddComponent<SphereCollider>();
        sphere->isTrigger = true;
        sphere->radius = 0.1f;
        missile->AddComponent<MissileBase>();

        catalogue = scene.CreateObject("Items")->AddComponent<ItemManager>();
        catalogue->Items.resize(kItems);
        hit = AudioClip::Find("hit");
        // Fangs and Claws are the primary weapons; the fox counts as armed while one is worn. The
        // numbers after the item are its embed slot, damage and defence.
        Equipment(Fangs, 0, 4, 0, WeaponType::Melee, true)->SoundHit = {hit};
        Equipment(Collar, 1, 0, 3, WeaponType::Melee, false);
        Equipment(Quills, 2, 2, 0, WeaponType::Ranged, false)->Missle = missile;
        SceneObject* juice = Template("BerryJuice");
        catalogue->Items[Berry].ItemType = ItemType::Edible;
        catalogue->Items[Berry].ItemMould = juice;  // a usable item's effect, not equipment
        // The key gets no mould, so it can be listed and counted but has no model to wear and no
        // effect to spawn when used.
        catalogue->Items[Key].ItemType = ItemType::Misc;
        Equipment(Claws, 0, 6, 0, WeaponType::Melee, true);
        Equipment(Stone, 1, 5, 1, WeaponType::Ranged, false)->Missle = missile;

        fox = Animal("Fox", {0, 0, 0});
        inventory = fox->GetComponent<CharacterInventory>();
        status = fox->GetComponent<CharacterStatus>();
    }

    // Copies spawned from a template keep its name, which is how the test of used items finds the
    // berry's effect.
    SceneObject* Template(const std::string& name) {
        SceneObject* t = SceneRuntime::CreateTemplateRoot(scene, name);
        SceneRuntime::AdoptTemplate(scene, name, t);
        return t;
    }
    // Builds the item's model template, stores it in the catalogue and returns the component, so
    // that the caller can add a missile or a hit sound. A second call for the same index replaces
    // the earlier mould, which the ranged attack test uses to turn Quills into a primary weapon.
    ItemInventory* Equipment(Item index, int slot, int damage, int defend, WeaponType type, bool primary) {
        SceneObject* mould = Template("Mould" + std::to_string(index));
        // A scale other than 1 lets a test see that a worn model keeps the scale of its mould.
        mould->SetLocalScale({0.5f, 0.5f, 0.5f});
        auto* item = mould->AddComponent<ItemInventory>();
        item->ItemEmbedSlotIndex = slot;
        item->Damage = damage;
        item->Defend = defend;
        item->Type = type;
        item->PrimaryWeapon = primary;
        item->SpeedAttack = 1.25f;
        // The two reaches differ so that a test can tell which item a value came from: 2.5 for
        // melee, 10 for ranged.
        item->Distance = type == WeaponType::Ranged ? 10.0f : 2.5f;
        catalogue->Items[index].ItemMould = mould;
        return item;
    }
    // An animal facing +z with three embed slots: mouth, neck, back.
    SceneObject* Animal(const std::string& name, Vec3 at) {
        SceneObject* a = scene.CreateObject(name);
        a->SetTag("Player");
        a->SetPosition(at);
        a->AddComponent<CharacterSystem>()->ComboAttackLists = {"0"};
        auto* st = a->AddComponent<CharacterStatus>();
        // Base values of 1 keep the totals apart from the item bonuses: with a bonus of 6 the
        // Damage is 7.
        st->BaseDamage = 1;
        st->BaseDefend = 1;
        a->AddComponent<CharacterAttack>();
        // The slots are set before the inventory is made: it sizes its
        // equipment positions on creation.
        auto inv = std::make_unique<CharacterInventory>();
        const Vec3 places[] = {{0, 0.5f, 0.6f}, {0, 0.8f, 0.3f}, {0, 1.0f, -0.2f}};
        for (int k = 0; k < 3; ++k) {
            SceneObject* s = scene.CreateObject("Slot" + std::to_string(k), a);
            s->SetLocalPosition(places[k]);
            inv->ItemEmbedSlot.push_back(s);
        }
        // Ownership passes to the object here and leaves inv null, so the check below fetches the
        // component again. It confirms one equipment position for each of the three slots.
        a->AddComponentInstance(std::move(inv));
        EXPECT_EQ(a->GetComponent<CharacterInventory>()->ItemsEquiped.size(), 3u);
        return a;
    }
    // Anything a component needs at its start, such as a starter list, has to be set up before
    // this call.
    void Begin() {
        engine.Start();
        engine.RunFrames(1, 0.02f);
    }
    // The live models at embed slot k (a replaced one goes at the frame's end).
    std::vector<SceneObject*> Models(CharacterInventory* inv, int k) const {
        std::vector<SceneObject*> out;
        for (SceneObject* c : inv->ItemEmbedSlot[k]->children())
            if (!c->isBeingDestroyed()) out.push_back(c);
        return out;
    }
    // The missile template carries a MissileBase too, but the tests count on FindAll not returning
    // it: they expect an empty result before anything is launched.
    std::vector<MissileBase*> Missiles() const {
        std::vector<MissileBase*> out;
        for (MissileBase* m : scene.FindAll<MissileBase>())
            if (!m->gameObject()->isBeingDestroyed()) out.push_back(m);
        return out;
    }

    // The engine comes before the scene because the reference is initialised from it. The pointers
    // below own nothing.
    Engine engine;
    Scene& scene;
    ItemManager* catalogue;
    SceneObject* missile;
    SceneObject* fox;
    CharacterInventory* inventory;
    CharacterStatus* status;
    AudioClip* hit;
};

TEST_F(InventoryTest, AddingListsOnceAndWearsEquipmentAtItsEmbedSlot) {
    Begin();
    // Adding equipment also puts it on at once, without a call to EquipItem.
    inventory->AddItem(Fangs, 1);
    inventory->AddItem(Key, 1);
    ASSERT_EQ(inventory->ItemSlots.size(), 2u);
    EXPECT_EQ(inventory->ItemsEquiped[0], inventory->ItemSlots[0]) << "the very list entry is worn";
    ASSERT_EQ(Models(inventory, 0).size(), 1u);
    SceneObject* model = Models(inventory, 0)[0];
    // The model hangs directly on the slot object, so a local position of zero places it exactly
    // at the slot.
    EXPECT_EQ(model->localPosition(), Vec3::Zero());
    EXPECT_EQ(model->localScale(), (Vec3{0.5f, 0.5f, 0.5f}));
    EXPECT_TRUE(inventory->ItemSlots[1]->Active) << "a key is listed, active, and worn nowhere";
    EXPECT_FALSE(inventory->CheckEquiped(inventory->ItemSlots[1]));

    // Again: only the count rises; the model is not spawned again.
    inventory->AddItem(Fangs, 2);
    EXPECT_EQ(inventory->ItemSlots.size(), 2u);
    EXPECT_EQ(inventory->GetItemNum(Fangs), 3);
    EXPECT_EQ(Models(inventory, 0), std::vector<SceneObject*>{model});

    // Claws take the same slot: the model is replaced, the fangs' entry stays
    // active in the list but is no longer the one equipped.
    inventory->AddItem(Claws, 1);
    ASSERT_EQ(Models(inventory, 0).size(), 1u);
    // The old model is merely marked for destruction until the frame ends, so its address cannot
    // have been reused and the comparison is sound.
    EXPECT_NE(Models(inventory, 0)[0], model);
    EXPECT_TRUE(inventory->ItemSlots[0]->Active);
    EXPECT_FALSE(inventory->CheckEquiped(inventory->ItemSlots[0]));
    EXPECT_TRUE(inventory->CheckEquiped(inventory->ItemSlots[2]));
    engine.RunFrames(1, 0.02f);
    // Claws give 6; had the fangs still counted, the sum would be 10.
    EXPECT_EQ(status->DamageInventory, 6) << "only the claws count";
}

TEST_F(InventoryTest, EquipmentBecomesTheItemBonusesEveryFrame) {
    Begin();
    EXPECT_FALSE(inventory->IsArmed);
    EXPECT_EQ(status->AttackSpeedInventory, 1.0f) << "empty-handed";
    EXPECT_EQ(status->DamageInventory, 0);
    inventory->AddItem(Fangs, 1);
    inventory->AddItem(Collar, 1);
    inventory->AddItem(Quills, 1);
    // The totals build on the bonuses, so a second frame lets them catch up whichever of the two
    // is written first.
    engine.RunFrames(2, 0.02f);
    EXPECT_TRUE(inventory->IsArmed);
    // Fangs give 4 and Quills 2; the collar adds no damage, but the whole defence of 3.
    EXPECT_EQ(status->DamageInventory, 4 + 2);
    EXPECT_EQ(status->DefendInventory, 3);
    EXPECT_EQ(status->Damage, 1 + 6);
    EXPECT_EQ(status->Defend, 1 + 3);
    EXPECT_EQ(status->AttackSpeedInventory, 1.25f);
    // The reach is that of the fangs, the primary weapon, although the quills with their reach of
    // 10 were added later.
    EXPECT_EQ(status->PrimaryWeaponDistance, 2.5f);
    EXPECT_EQ(status->PrimaryWeaponType, WeaponType::Melee);
    ASSERT_EQ(fox->GetComponent<CharacterAttack>()->SoundHit.size(), 1u);
    EXPECT_EQ(fox->GetComponent<CharacterAttack>()->SoundHit[0].get(), hit);

    // Without its primary weapon the animal is unarmed; the weapon values stay.
    inventory->UnEquipItem(inventory->ItemSlots[0]);
    EXPECT_TRUE(Models(inventory, 0).empty());
    engine.RunFrames(1, 0.02f);
    EXPECT_FALSE(inventory->IsArmed);
    EXPECT_EQ(status->AttackSpeedInventory, 1.0f);
    EXPECT_EQ(status->PrimaryWeaponDistance, 2.5f);
    // The quills are still worn and give their 2; being unarmed does not cancel the bonuses of
    // other items.
    EXPECT_EQ(status->DamageInventory, 2);
    inventory->UnEquipAll();
    engine.RunFrames(1, 0.02f);
    EXPECT_EQ(status->DamageInventory, 0);
    EXPECT_EQ(status->DefendInventory, 0);
}

TEST_F(InventoryTest, RemovingCountsDownAndUnequips) {
    // Removing by index and by entry differ when more is asked for than is carried. By index, 3 -
    // 5 leaves -2 and the entry is dropped from the list; by entry, the count stays 3 and the
    // entry stays listed. An entry that is already at 0 is left as it is. In each row the item is
    // taken off.
    struct Case {
        const char* what;
        int count;
        bool byEntry;
        int take;
        int countAfter;
        bool listed;
    } cases[] = {
        {"one of three by index", 3, false, 1, 2, true},
        {"all by index", 3, false, 3, 0, false},
        {"more than carried by index", 3, false, 5, -2, false},
        {"more than carried by entry", 3, true, 5, 3, true},
        {"one of three by entry", 3, true, 1, 2, true},
        {"none carried by index", 0, false, 1, 0, true},
    };
    Begin();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        inventory->RemoveAllItem();
        inventory->AddItem(Fangs, c.count);
        // Holding the shared pointer keeps the entry readable after it has left the list.
        ItemSlotPtr entry = inventory->ItemSlots[0];
        // This holds for the row with count 0 too: adding none of an item still lists it and puts
        // it on.
        ASSERT_TRUE(inventory->CheckEquiped(entry));
        if (c.byEntry)
            inventory->RemoveItem(entry, c.take);
        else
            inventory->RemoveItem(Fangs, c.take);
        EXPECT_EQ(entry->Num, c.countAfter);
        EXPECT_EQ(inventory->ItemSlots.size(), c.listed ? 1u : 0u);
        EXPECT_FALSE(inventory->CheckEquiped(entry)) << "removing any amount un-equips";
        EXPECT_TRUE(Models(inventory, 0).empty());
    }
    // The look-ups decide on the first entry with an index.
    inventory->RemoveAllItem();
    // The list now has the key twice, with counts 0 and 4. Look-ups by item index stop at the
    // first entry and report nothing, while GetItemFromSlot goes by list position and finds the
    // second.
    inventory->AddItem(Key, 0);
    inventory->ItemSlots.push_back(std::make_shared<ItemSlot>(ItemSlot{Key, 4, true}));
    EXPECT_EQ(inventory->FindSlotIndexFromItem(Key), -1);
    EXPECT_FALSE(inventory->IsExist(Key));
    EXPECT_EQ(inventory->FindNumberFromItem(Key), 0);
    EXPECT_EQ(inventory->GetItemFromSlot(1), &catalogue->Items[Key]);
    EXPECT_EQ(inventory->GetItemFromSlot(0), nullptr) << "count 0";
    EXPECT_EQ(inventory->GetItemFromSlot(7), nullptr) << "outside the list";
    LogCapture log;
    // Removing an item that is not listed changes nothing in the list, but it still writes its log
    // line.
    inventory->RemoveItem(Stone, 1);
    ASSERT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines().back().text, "Remove");
}

TEST_F(InventoryTest, EquipByListPositionTakesEveryPositionOfTheList) {
    // Position 0 is a position like any other: the first item can be worn.
    struct Case {
        int position;
        bool equips;
    } cases[] = {{-1, false}, {0, true}, {1, true}, {2, false}, {100, false}};
    Begin();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        // From the second round on these calls raise counts, so the list stays at two entries: the
        // collar at position 0 and the fangs at position 1. That makes 2 the first position
        // outside it.
        inventory->AddItem(Collar, 1);
        inventory->AddItem(Fangs, 1);
        inventory->UnEquipAll();
        inventory->EquipItem(c.position);
        // List positions and embed slots run opposite ways here, the collar going to slot 1 and
        // the fangs to slot 0, so both slots are looked at.
        const bool any = !Models(inventory, 0).empty() || !Models(inventory, 1).empty();
        EXPECT_EQ(any, c.equips);
        if (c.equips) {
            EXPECT_TRUE(inventory->CheckEquiped(inventory->ItemSlots[c.position]));
        }
    }
}

TEST_F(InventoryTest, EquipTextRoundTrip) {
    Begin();
    // The text holds one item index for each embed slot, a bar, then one worn flag for each slot,
    // with a comma after every field. An empty slot is written as index 0, which is also the index
    // of Fangs, so the flag alone tells the two apart.
    EXPECT_EQ(inventory->GetItemEquipCharData(), "0,0,0,|False,False,False,");
    inventory->AddItem(Collar, 1);
    inventory->AddItem(Quills, 1);
    inventory->AddItem(Fangs, 1);
    // List entry 0 is the collar. Taking it off turns its flag to False but leaves its index 1 in
    // the text.
    inventory->UnEquipItem(inventory->ItemSlots[0]);
    const std::string text = inventory->GetItemEquipCharData();
    EXPECT_EQ(text, "0,1,2,|True,False,True,");

    // Another animal wears the same after reading it.
    SceneObject* other = Animal("Other", {5, 0, 0});
    auto* inv2 = other->GetComponent<CharacterInventory>();
    // The new animal gets a frame in the running scene before it reads the text.
    engine.RunFrames(1, 0.02f);
    inv2->ReadItemEquipCharData(text);
    EXPECT_EQ(inv2->GetItemEquipCharData(), text);
    EXPECT_EQ(Models(inv2, 0).size(), 1u);
    EXPECT_TRUE(Models(inv2, 1).empty());
    EXPECT_EQ(Models(inv2, 2).size(), 1u);
    engine.RunFrames(1, 0.02f);
    // Both come to 6, from the fangs' 4 and the quills' 2.
    EXPECT_EQ(other->GetComponent<CharacterStatus>()->DamageInventory, status->DamageInventory);
    EXPECT_TRUE(inv2->ItemSlots.empty()) << "a text's entries are worn, not carried";

    // The text it already has changes nothing.
    SceneObject* fangs = Models(inv2, 0)[0];
    inv2->InventoryUpdate(text);
    // The same pointer shows that the model was kept, not destroyed and spawned again.
    EXPECT_EQ(Models(inv2, 0), std::vector<SceneObject*>{fangs});
    inv2->InventoryUpdate("0,0,0,|False,False,False,");
    EXPECT_TRUE(Models(inv2, 0).empty());
    EXPECT_EQ(inv2->GetItemEquipCharData(), "0,0,0,|False,False,False,");
}

TEST_F(InventoryTest, MalformedEquipTextsChangeNothing) {
    const char* texts[] = {
        "",                                  // no bar
        "0,4,0,",                            // no bar
        "0,2,|True,False,True,",             // fewer index fields than flags
        "0,0,2,|True,False,",                // fewer flags than index fields
        "0,x,2,|True,False,True,",           // not a number
        "0,1.5,2,|True,False,True,",         // not a whole number
        "0, 1,2,|True,False,True,",          // a space
        "0,99999999999,2,|True,True,True,",  // beyond an int
    };
    Begin();
    // With fangs and collar worn, the state is "0,1,0,|True,True,False,". Several of the texts
    // would take off the collar or put quills on slot 2 if their readable part were applied, so a
    // half-read text would show up in the checks below.
    inventory->AddItem(Fangs, 1);
    inventory->AddItem(Collar, 1);
    const std::string before = inventory->GetItemEquipCharData();
    SceneObject* fangs = Models(inventory, 0)[0];
    for (const char* t : texts) {
        SCOPED_TRACE(t);
        inventory->ReadItemEquipCharData(t);
        EXPECT_EQ(inventory->GetItemEquipCharData(), before);
        // Comparing the pointer also catches a read that removes the fangs and puts the same item
        // back.
        EXPECT_EQ(Models(inventory, 0), std::vector<SceneObject*>{fangs});
        EXPECT_EQ(Models(inventory, 1).size(), 1u);
        EXPECT_TRUE(Models(inventory, 2).empty());
    }
}

TEST_F(InventoryTest, UnresolvableEquipTextEntriesAreSkipped) {
    // Marked worn: an index outside the catalogue, a negative one, an item
    // that is not equipment.
    const char* texts[] = {"99,0,0,|True,False,False,", "-3,0,0,|True,False,False,",
                           "3,0,0,|True,False,False,"};
    Begin();
    for (const char* t : texts) {
        SCOPED_TRACE(t);
        inventory->ReadItemEquipCharData(t);
        // An entry that cannot be worn still comes back in the text unchanged, so reading and
        // writing again loses nothing.
        EXPECT_EQ(inventory->GetItemEquipCharData(), t) << "the entry is kept as written";
        engine.RunFrames(1, 0.02f);
        EXPECT_FALSE(inventory->IsArmed);
        EXPECT_EQ(status->DamageInventory, 0);
        EXPECT_EQ(status->DefendInventory, 0);
        // The launch walks over the same entries, so it too has to pass over an index that leads
        // to no equipment.
        inventory->InventoryRangeOption();
        EXPECT_TRUE(Missiles().empty());
    }
    // The stone named at position 2 is worn at its own slot 1, and counted
    // there only (position 2 holds the same entry).
    inventory->ReadItemEquipCharData("0,0,6,|False,False,True,");
    EXPECT_EQ(Models(inventory, 1).size(), 1u);
    engine.RunFrames(1, 0.02f);
    // Counting the entry at both positions would give 10 instead of 5.
    EXPECT_EQ(status->DamageInventory, 5);
    EXPECT_EQ(status->DefendInventory, 1);
}

TEST_F(InventoryTest, RangedItemsLaunchOneAimedMissileEach) {
    Begin();
    fox->SetRotation(Quat::Euler(0, 90, 0));  // facing +x
    inventory->AddItem(Quills, 1);
    inventory->AddItem(Stone, 1);
    // The fangs are worn as well but are not ranged, so three items give two missiles.
    inventory->AddItem(Fangs, 1);
    engine.RunFrames(1, 0.02f);
    inventory->InventoryRangeOption();
    std::vector<MissileBase*> fired = Missiles();
    ASSERT_EQ(fired.size(), 2u);
    for (MissileBase* m : fired) {
        EXPECT_EQ(m->Owner.get(), fox);
        EXPECT_NEAR(m->gameObject()->forward().x, 1.0f, 1e-4f);
    }
    // Each from its own slot, with its weapon's own damage, ahead at its reach.
    std::sort(fired.begin(), fired.end(),
              [](MissileBase* a, MissileBase* b) { return a->Damage < b->Damage; });
    const Vec3 slot2 = inventory->ItemEmbedSlot[2]->position(),
               slot1 = inventory->ItemEmbedSlot[1]->position();
    // After sorting, the quills' missile is first and the stone's second. Each carries its own
    // item's damage, not the animal's total of 1 + 2 + 5 + 4 = 12.
    EXPECT_EQ(fired[0]->Damage, 2);
    // No frame has run since the launch, so the missiles are still where they were spawned.
    EXPECT_LT(Vec3::Distance(fired[0]->gameObject()->position(), slot2), 1e-4f);
    // With no target, the aim point lies the weapon's reach of 10 ahead of the slot, along +x
    // because the fox is turned.
    EXPECT_LT(Vec3::Distance(fired[0]->AimPoint, slot2 + Vec3{10, 0, 0}), 1e-4f);
    EXPECT_EQ(fired[1]->Damage, 5);
    EXPECT_LT(Vec3::Distance(fired[1]->gameObject()->position(), slot1), 1e-4f);

    // With a target, at the middle of its collider.
    SceneObject* wolf = scene.CreateObject("Wolf");
    wolf->SetPosition({3, 0, 6});
    auto box = std::make_unique<BoxCollider>();
    // The collider's centre is half a unit above the wolf's origin, so an aim at (3, 0.5, 6)
    // cannot be mistaken for one at the origin.
    box->center = {0, 0.5f, 0};
    wolf->AddComponentInstance(std::move(box));
    inventory->InventoryRangeOption(wolf);
    int aimed = 0;
    // The two missiles of the first launch are still in the scene with other aim points, so of the
    // four the matching ones are counted.
    for (MissileBase* m : Missiles()) aimed += Vec3::Distance(m->AimPoint, {3, 0.5f, 6}) < 1e-4f;
    EXPECT_EQ(aimed, 2);
}

TEST_F(InventoryTest, RangedAttackLaunchesOncePerStepAndOnlyWhenArmed) {
    Equipment(Quills, 2, 2, 0, WeaponType::Ranged, true)->Missle = missile;  // a ranged primary weapon
    Begin();
    auto* attack = fox->GetComponent<CharacterAttack>();
    inventory->AddItem(Quills, 1);
    engine.RunFrames(1, 0.02f);
    ASSERT_EQ(status->PrimaryWeaponType, WeaponType::Ranged);
    // The first call launches; the second falls in the same attack step and adds no missile.
    attack->DoAttack();
    attack->DoAttack();
    EXPECT_TRUE(attack->Activated);
    EXPECT_EQ(Missiles().size(), 1u) << "once per attack step";
    // StartDamage ends the step, which lets the next DoAttack launch again.
    attack->StartDamage();
    attack->DoAttack();
    EXPECT_EQ(Missiles().size(), 2u) << "again in the next step";

    // Un-equipped: the type stays Ranged, but nothing is armed to launch.
    inventory->UnEquipAll();
    // This frame updates the armed state, which the attack goes by, since the weapon type does not
    // change back.
    engine.RunFrames(1, 0.02f);
    // The count is taken after the frame, so that whatever happens to flying missiles during it
    // cannot disturb the comparison.
    const size_t before = Missiles().size();
    attack->StartDamage();
    attack->DoAttack();
    // The attack itself still goes through; just the launch is left out.
    EXPECT_TRUE(attack->deploy);
    EXPECT_EQ(Missiles().size(), before);
}

TEST_F(InventoryTest, StarterItemsReplaceTheContents) {
    auto* starter = fox->AddComponent<CharacterStarterItem>();
    // The component is filled before Begin() because it hands out its items when the scene starts.
    // Fangs are named twice and make one entry with count 2, so the list is fangs, collar, claws.
    starter->StarterItem = {Fangs, Collar, Fangs, Claws};
    Begin();
    ASSERT_EQ(inventory->ItemSlots.size(), 3u);
    EXPECT_EQ(inventory->GetItemNum(Fangs), 2);
    EXPECT_TRUE(inventory->CheckEquiped(inventory->ItemSlots[1]));
    EXPECT_TRUE(inventory->CheckEquiped(inventory->ItemSlots[2])) << "the later item for a slot wins";
    // Claws replaced the fangs at slot 0 and give 6; the collar gives the defence of 3.
    EXPECT_EQ(status->DamageInventory, 6);
    EXPECT_EQ(status->DefendInventory, 3);
}

TEST_F(InventoryTest, UsingAnItemSpawnsItsEffectAndTakesOne) {
    Begin();
    inventory->AddItem(Berry, 2);
    inventory->AddItem(Collar, 1);
    inventory->UseItem(inventory->ItemSlots[0]);
    // The berry had a count of 2, so it stays listed with 1 left.
    EXPECT_EQ(inventory->GetItemNum(Berry), 1);
    int effects = 0;
    for (SceneObject* c : fox->children()) effects += c->name() == "BerryJuice";
    EXPECT_EQ(effects, 1) << "the effect is on the animal";
    ItemSlotPtr collar = inventory->ItemSlots[1];
    // This was the last collar, so using it takes it off the list and off the neck. The local
    // pointer keeps the entry alive for the check.
    inventory->UseItem(collar);
    EXPECT_EQ(inventory->ItemSlots.size(), 1u);
    EXPECT_FALSE(inventory->CheckEquiped(collar));
    // Neither entry is in the fox's list. The calls must leave that list alone, with the one berry
    // entry still in it.
    inventory->UseItem(std::make_shared<ItemSlot>(ItemSlot{Key, 1, true}));  // no template: nothing
    inventory->UseItem(std::make_shared<ItemSlot>(ItemSlot{42, 1, true}));   // outside the catalogue
    EXPECT_EQ(inventory->ItemSlots.size(), 1u);
}

TEST_F(InventoryTest, ACopyGetsEntriesOfItsOwn) {
    Begin();
    inventory->AddItem(Fangs, 2);
    SceneObject* copy = scene.Instantiate(fox);
    auto* inv2 = copy->GetComponent<CharacterInventory>();
    ASSERT_EQ(inv2->ItemSlots.size(), 1u);
    // The entries are shared pointers, so copying the list as it stands would leave both animals
    // with the same entry. Adding 5 to the copy would then raise the fox's count from 2 to 7 as
    // well.
    EXPECT_NE(inv2->ItemSlots[0], inventory->ItemSlots[0]);
    inv2->AddItem(Fangs, 5);
    EXPECT_EQ(inventory->GetItemNum(Fangs), 2);
    EXPECT_EQ(inv2->GetItemNum(Fangs), 7);
}

}  // namespace
}  // namespace wh
