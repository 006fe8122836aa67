// The playground from the real content: the fox wears its starter items at
// their embed slots and gets their bonuses, and the G key shoots a quill that
// flies ahead at the weapon's reach and hurts the wolf dummy in front.
#include <gtest/gtest.h>

#include "character/character_status.h"
#include "common/engine.h"
#include "common/scene.h"
#include "items/character_inventory.h"
#include "items/item_manager.h"
#include "load_scene.h"
#include "projectiles/missile_base.h"

namespace wh {
namespace {

// Seconds per frame: the 10 frames before the shot last 0.2 s, and the 40 the quill gets to land
// last 0.8 s.
constexpr float kDt = 0.02f;

class PlaygroundItemsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so the tests use these pointers
        // without checking them again.
        ASSERT_TRUE(LoadsScene(engine, "Playground"));
        scene = engine.scene();
        player = scene->FindByPath("Player");
        ASSERT_NE(player, nullptr);
        inventory = player->GetComponent<CharacterInventory>();
        ASSERT_NE(inventory, nullptr);
    }
    Engine engine;
    Scene* scene = nullptr;
    SceneObject* player = nullptr;
    CharacterInventory* inventory = nullptr;
};

TEST_F(PlaygroundItemsTest, TheFoxWearsItsStarterItems) {
    engine.RunFrames(2, kDt);
    ASSERT_NE(inventory->itemManager.get(), nullptr) << "the scene's catalogue";
    EXPECT_TRUE(inventory->IsArmed);
    ASSERT_EQ(inventory->ItemEmbedSlot.size(), 4u);
    for (size_t k = 0; k < inventory->ItemEmbedSlot.size(); ++k) {
        SCOPED_TRACE(k);
        // Entry k of ItemsEquiped belongs to slot k; the && keeps an empty entry from being
        // dereferenced.
        EXPECT_TRUE(inventory->ItemsEquiped[k] && inventory->ItemsEquiped[k]->Active);
        EXPECT_EQ(inventory->ItemEmbedSlot[k]->childCount(), 1) << "one model at each slot";
    }
    auto* status = player->GetComponent<CharacterStatus>();
    EXPECT_GT(status->DefendInventory, 0);
    EXPECT_EQ(status->Damage, status->BaseDamage + status->DamageInventory);
    EXPECT_EQ(status->PrimaryWeaponType, WeaponType::Melee) << "the fangs are the primary weapon";
}

TEST_F(PlaygroundItemsTest, TheKeyShootsAQuillAtTheDummyAhead) {
    SceneObject* dummy = scene->FindByPath("Dummy");
    ASSERT_NE(dummy, nullptr);
    auto* dummyStatus = dummy->GetComponent<CharacterStatus>();
    engine.RunFrames(10, kDt);
    // Read after the first 10 frames, so an earlier change in HP is not counted as the quill's
    // hit.
    const int hp = dummyStatus->HP;
    engine.input().KeyEvent("G", true);
    // The key is down for this one frame, and the quill must exist by its end, since the search
    // follows with no further frame.
    engine.RunFrames(1, kDt);
    engine.input().KeyEvent("G", false);
    std::vector<MissileBase*> quills = scene->FindAll<MissileBase>();
    ASSERT_EQ(quills.size(), 1u);
    // From (0, 0, 0) facing (0, 0, 1) this is (0, 0, 10), and the aim must lie within 5 units of
    // it.
    const Vec3 ahead = player->position() + player->forward() * 10;
    EXPECT_LT(Vec3::Distance(quills[0]->AimPoint, ahead), 5.0f) << "aimed ahead, not at the origin";
    // The Ref turns false once the object is destroyed, whereas the raw pointer in quills must not
    // be followed after the flight.
    Ref<SceneObject> quill(quills[0]->gameObject());
    engine.RunFrames(40, kDt);
    EXPECT_FALSE(quill) << "it burst on the dummy";
    EXPECT_LT(dummyStatus->HP, hp);
}

}  // namespace
}  // namespace wh
