// The game scene's pickups and chests as the content wires them: the item
// pickups and the den chest name the catalogue's items by the right index,
// and the fox's real bite opens the den chest only once it carries the key
// (which the chest keeps), telling a keyless biter what opens it with a
// label and a sound that can be heard, breaks the hollow log and leaves its
// pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "character/character_attack.h"
#include "common/audio.h"
#include "common/engine.h"
#include "common/log.h"
#include "common/scene.h"
#include "items/character_inventory.h"
#include "items/destruct_object.h"
#include "items/item_manager.h"
#include "items/item_pickup.h"
#include "items/locked_chest.h"
#include "load_scene.h"
#include "overlays/floating_text.h"

namespace wh {
namespace {

// Plays the content's "Game" scene and checks its wiring from the outside. SetUp builds a fresh
// engine for each test and finds the player and the item catalogue. The tests then look up chest,
// log and templates by path or name. BiteAt poses the fox and calls its attack directly, so no
// input is fed. Time passes only through RunFrames, in steps of kDt seconds.
constexpr float kDt = 0.02f;

class WorldPickupsTest : public ::testing::Test {
  protected:
    // A failed ASSERT here makes gtest skip the test body, so the tests use scene, fox and
    // catalogue without checking them again.
    void SetUp() override {
        EngineConfig config;
        config.storePath = ":memory:";
        engine = std::make_unique<Engine>(config);
        ASSERT_TRUE(LoadsScene(*engine, "Game"));
        scene = engine->scene();
        engine->RunFrames(2, kDt);
        fox = scene->FindByPath("Player");
        ASSERT_NE(fox, nullptr);
        catalogue = scene->FindFirst<ItemManager>();
        ASSERT_NE(catalogue, nullptr);
    }
    // The first entry with the name wins, and a name not in the catalogue gives -1.
    int IndexOf(const std::string& name) const {
        for (size_t i = 0; i < catalogue->Items.size(); ++i)
            if (catalogue->Items[i].Name == name) return static_cast<int>(i);
        return -1;
    }
    // The fox stands `distance` in front of `target`, faces it and bites once.
    void BiteAt(SceneObject* target, float distance) {
        const Vec3 front = target->position() + target->forward() * distance;
        fox->SetPosition(front + Vec3{0, 0.6f, 0});
        fox->SetForward(-target->forward());
        // One frame runs between the move and the bite, so the attack starts from the new pose.
        engine->RunFrames(1, kDt);
        auto* attack = fox->GetComponent<CharacterAttack>();
        attack->StartDamage();
        attack->DoDamage();
    }

    // The raw pointers below refer into the scene this engine runs, so they are good only while
    // that scene is loaded.
    std::unique_ptr<Engine> engine;
    Scene* scene = nullptr;
    SceneObject* fox = nullptr;
    ItemManager* catalogue = nullptr;
};

TEST_F(WorldPickupsTest, PickupsAndTheDenChestNameTheirCatalogueItems) {
    struct Case {
        const char* tmpl;
        const char* item;
    } cases[] = {{"KeyDrop", "Den Key"}, {"BerryDrop", "Berry"}, {"FurDrop", "Thick Fur"}};
    for (const Case& c : cases) {
        SceneObject* t = scene->FindTemplate(c.tmpl);
        ASSERT_NE(t, nullptr) << c.tmpl;
        auto* pickup = t->GetComponentInChildren<ItemPickup>(true);
        ASSERT_NE(pickup, nullptr) << c.tmpl;
        EXPECT_EQ(pickup->IndexItem, IndexOf(c.item)) << c.tmpl;
    }
    auto* den = scene->FindByPath("WorldPickups/DenChest")->GetComponent<LockedChest>();
    ASSERT_NE(den, nullptr);
    EXPECT_TRUE(den->Locked);
    EXPECT_EQ(den->KeyItem, IndexOf("Den Key"));
}

TEST_F(WorldPickupsTest, TheFoxsBiteOpensTheDenChestOnlyWithTheKey) {
    LogCapture quiet;
    SceneObject* chest = scene->FindByPath("WorldPickups/DenChest");
    auto* den = chest->GetComponent<LockedChest>();
    auto* inventory = fox->GetComponent<CharacterInventory>();
    BiteAt(chest, 1.3f);
    EXPECT_FALSE(den->actived) << "no key yet";
    // The keyless bite is answered: the chest names its key over itself, in a
    // sound that lasts and carries (not a faint tick under the bite).
    std::vector<FloatingText*> said;
    for (FloatingText* t : scene->FindAll<FloatingText>())
        if (t->Text.find("Locked!") == 0) said.push_back(t);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0]->Text.find("The Den Key opens it."), std::string::npos) << said[0]->Text;
    EXPECT_GT(said[0]->object().position().y, chest->position().y + 1) << "over the chest";
    EXPECT_GE(said[0]->LifeTime, 2.0f) << "long enough to read";
    AudioClip* locked = den->SoundLocked.get();
    ASSERT_NE(locked, nullptr);
    EXPECT_GE(locked->length(), 0.25f);
    int peak = 0;
    for (int16_t v : locked->samples()) peak = std::max(peak, std::abs(static_cast<int>(v)));
    EXPECT_GT(peak, 32767 / 3);

    inventory->AddItem(den->KeyItem, 1);
    BiteAt(chest, 1.3f);
    EXPECT_TRUE(den->actived);
    EXPECT_EQ(inventory->GetItemNum(den->KeyItem), 0) << "the chest keeps the key";
    engine->RunFrames(40, kDt);
    SceneObject* lid = chest->Find("Lid");
    ASSERT_NE(lid, nullptr);
    EXPECT_GT(Quat::Angle(lid->localRotation(), Quat::Identity()), 90.0f) << "the lid swung open";
    EXPECT_NE(scene->FindByName("Purse"), nullptr) << "the purse is thrown out";
}

TEST_F(WorldPickupsTest, BitesBreakTheHollowLogIntoItsPieces) {
    SceneObject* log = scene->FindByPath("WorldPickups/HollowLog");
    // The Ref turns false once the log is destroyed, while the raw pointer would dangle. The loop
    // tests it before each bite because BiteAt reads the target's position.
    Ref<SceneObject> logRef(log);
    auto* hp = log->GetComponent<DestructObject>();
    const int full = hp->HP;
    BiteAt(log, 1.4f);
    EXPECT_LT(hp->HP, full) << "a bite lands on the log";
    // With the bite above, the log has to break within 21 bites.
    for (int i = 0; i < 20 && logRef; ++i) {
        BiteAt(log, 1.4f);
        engine->RunFrames(1, kDt);
    }
    EXPECT_FALSE(logRef);
    EXPECT_NE(scene->FindByName("HollowLogPieces"), nullptr);
}

}  // namespace
}  // namespace wh
