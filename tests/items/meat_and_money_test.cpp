// The HUD side of items: meat that the fox eats through the EAT button (one
// bite per press while it stands at the meat, food on top of the button's
// own share, the meat gone after its last bite or when it spoils), and the
// money counter showing what coins brought.
#include <gtest/gtest.h>

#include "control/player_manager.h"
#include "items/character_inventory.h"
#include "items/edible_meat.h"
#include "items/gold_pickup.h"
#include "items/money_counter.h"
#include "survival/hud_fixture.h"

namespace wh::test {
namespace {

class MeatTest : public HudFixture {
  protected:
    void SetUp() override {
        Build();
        // Ground for the fox to stand on (its mover is 2 m tall about its position).
        SceneObject* ground = scene->CreateObject("Ground");
        ground->SetPosition({0, -1.5f, 0});
        ground->AddComponent<BoxCollider>()->size = {60, 1, 60};
        fox->AddComponent<PlayerManager>();
        fox->AddComponent<CharacterInventory>();
        SceneObject* m = scene->CreateObject("Meat");
        m->SetPosition({0, 0, 8});
        SceneObject* zone = scene->CreateObject("EatZone", m);
        zone->SetTag("Food");
        auto* sphere = zone->AddComponent<SphereCollider>();
        sphere->isTrigger = true;
        sphere->radius = 1.2f;
        meat = zone->AddComponent<EdibleMeat>();
        meat->Bites = 3;
        meat->FoodPerBite = 0.1f;
        meat->LifeTime = 0;
        meatRef = m;
        TutorialDone();
        Start();
        Frames(2);
        ui->FoodBar_Value = 0.5f;
    }
    // A press of the EAT button held for `held` frames, then its release.
    void Eat(int held = 2) {
        Button* eat = ui->EatButton.get();
        eat->ScriptPress();
        Frames(held);
        eat->ScriptRelease();
        Frames(1);
    }
    EdibleMeat* meat = nullptr;
    Ref<SceneObject> meatRef;
};

TEST_F(MeatTest, EachPressAtTheMeatIsABiteUntilItIsEatenUp) {
    Eat();
    EXPECT_EQ(meat->Bites, 3) << "away from the meat the button is not usable";
    EXPECT_NEAR(ui->FoodBar_Value, 0.5f, 0.002f);

    fox->SetPosition({0, 0, 8});
    Frames(2);
    ASSERT_TRUE(ui->EatButton->interactable) << "the meat is a food zone";
    Eat(10);
    EXPECT_EQ(meat->Bites, 2) << "holding the button is one bite";
    EXPECT_NEAR(ui->FoodBar_Value, 0.5f + 0.02f + 0.1f, 0.002f) << "the button's share and the bite's";
    Eat();
    Eat();
    EXPECT_FALSE(meatRef) << "eaten up";
    EXPECT_NEAR(ui->FoodBar_Value, 0.5f + 3 * (0.02f + 0.1f), 0.002f);
    Frames(1);
    EXPECT_FALSE(ui->EatButton->interactable) << "nothing left to eat here";
}

TEST_F(MeatTest, LeavingStopsTheBitesAndUneatenMeatSpoils) {
    fox->SetPosition({0, 0, 8});
    Frames(2);
    Eat();
    fox->SetPosition({0, 0, -8});
    Frames(2);
    Eat();
    EXPECT_EQ(meat->Bites, 2);

    SceneObject* m = scene->CreateObject("OldMeat");
    auto* old = scene->CreateObject("EatZone", m)->AddComponent<EdibleMeat>();
    old->LifeTime = 1;
    Ref<SceneObject> oldRef(m);
    Frames(48);
    EXPECT_TRUE(oldRef);
    Frames(5);
    EXPECT_FALSE(oldRef) << "spoilt after its LifeTime";
}

TEST_F(MeatTest, TheMoneyCounterShowsTheFoxsMoney) {
    SceneObject* panel = scene->CreateObject("Money", scene->FindByPath("Canvas"));
    auto* amount = scene->CreateObject("Amount", panel)->AddComponent<Text>();
    panel->AddComponent<MoneyCounter>()->MoneyText = amount;
    SceneObject* coin = scene->CreateObject("Coin");
    coin->SetPosition({6, 0, 0});
    SceneObject* reach = scene->CreateObject("PickupZone", coin);
    auto* sphere = reach->AddComponent<SphereCollider>();
    sphere->isTrigger = true;
    reach->AddComponent<GoldPickup>()->Gold = 15;
    Frames(1);
    EXPECT_EQ(amount->text, "50") << "the money a new animal has";
    fox->SetPosition({6, 0, 0});
    Frames(2);
    EXPECT_EQ(amount->text, "65");
}

}  // namespace
}  // namespace wh::test
