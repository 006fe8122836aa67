// The enemy panel of the HUD: opened and closed by an enemy's trigger volume
// around the player's animal, the name rule of the first and second frames,
// the health out of the enemy's own full health ("37 / 40") and the bar.
#include "survival/enemy_status.h"

#include "character/character_status.h"
#include "common/physics.h"
#include "survival/enemy_status_active.h"
#include "survival/hud_fixture.h"

namespace wh::test {
namespace {

class EnemyPanelTest : public HudFixture {
  protected:
    void SetUp() override {
        Build();
        TutorialDone();
        SceneObject* floor = scene->CreateObject("Floor");
        floor->SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->size = {80, 1, 80};
        SceneObject* canvas = ui->gameObject();
        panel = scene->CreateObject("EnemyDefination", canvas);
        panel->SetActive(false);
        ui->EnemyDefination = panel;
        ui->EnemyNameText = scene->CreateObject("EnemyNameText", panel)->AddComponent<Text>();
        ui->EnemyHPBar = bar = scene->CreateObject("EnemyHPBar", panel)->AddComponent<Slider>();
        bar->maxValue = 100;
        ui->EnemyHpValueText =
            scene->CreateObject("EnemyHpValueText", bar->gameObject())->AddComponent<Text>();
    }
    // An enemy at x with a status volume of radius 3 around it.
    // hpMax 0: the enemy's full health is the health it starts with.
    EnemyStatus* Enemy(float x, int hp, EnemyStatus::CharacterName kind, const char* dataName,
                       int hpMax = 0) {
        SceneObject* e = scene->CreateObject("Enemy");
        e->SetTag("Enemy");
        e->SetPosition({x, 0, 0});
        auto* st = e->AddComponent<CharacterStatus>();
        st->HP = hp;
        st->HPMax = hpMax;
        SceneObject* statusObject = scene->CreateObject("Status", e);
        statusObject->SetActive(false);
        auto* es = statusObject->AddComponent<EnemyStatus>();
        es->charactername = kind;
        es->EnemyName = dataName;
        SceneObject* range = scene->CreateObject("StatusRange", e);
        range->SetLocalPosition({0, 0.6f, 0});
        auto* sphere = range->AddComponent<SphereCollider>();
        sphere->isTrigger = true;
        sphere->radius = 3;
        range->AddComponent<EnemyStatusActive>()->Status = statusObject;
        return es;
    }
    void FoxTo(float x) {
        fox->SetPosition({x, 0, 0});
        Frames(1);
    }
    std::string Name() const { return TextOf(ui->EnemyNameText); }
    std::string Value() const { return TextOf(ui->EnemyHpValueText); }

    SceneObject* panel = nullptr;
    Slider* bar = nullptr;
};

TEST_F(EnemyPanelTest, OpensNearAnEnemyWithItsNameAndHealthOutOfItsOwnMaximum) {
    EnemyStatus* dog = Enemy(20, 37, EnemyStatus::CharacterName::BlackDog, "Doggo", 40);
    Start();
    Frames(3);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(dog->gameObject()->activeSelf());

    FoxTo(18);  // entered in this frame's physics step, then the first panel frame
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(dog->gameObject()->activeSelf());
    EXPECT_EQ(Name(), "Doggo") << "the first frame shows the scene-data name";
    EXPECT_EQ(Value(), "37 / 40") << "out of the dog's own full health";
    EXPECT_FLOAT_EQ(bar->maxValue, 40);
    EXPECT_FLOAT_EQ(bar->value(), 37);
    EXPECT_EQ(dog->EnemyHP, 37);
    Frames(1);
    EXPECT_EQ(Name(), "Black Dog") << "from the second frame on, the kind's name";

    dog->gameObject()->parent()->GetComponent<CharacterStatus>()->HP = 12;
    Frames(1);
    EXPECT_EQ(Value(), "12 / 40");
    EXPECT_FLOAT_EQ(bar->value(), 12);

    FoxTo(10);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(dog->gameObject()->activeSelf());
    EXPECT_EQ(EnemyStatus::instance.get(), dog) << "the last one created";
}

// A black cat at full health reads full, whatever its number: 36 of 36, not
// 36 of 100, and its bar is full.
TEST_F(EnemyPanelTest, AnEnemyAtFullHealthReadsFull) {
    Enemy(20, 36, EnemyStatus::CharacterName::BlackCat, "Cat");
    Start();
    Frames(2);
    FoxTo(18);
    EXPECT_EQ(Value(), "36 / 36");
    EXPECT_FLOAT_EQ(bar->value(), bar->maxValue);
}

TEST_F(EnemyPanelTest, LeavingOneOfTwoOverlappingEnemiesClosesThePanel) {
    EnemyStatus* cat = Enemy(20, 12, EnemyStatus::CharacterName::BlackCat, "Cat");
    // With centres 4 apart and a radius of 3, the spheres overlap from 21 to 23: x = 22 is inside
    // both, x = 25 only inside the dog's.
    EnemyStatus* dog = Enemy(24, 18, EnemyStatus::CharacterName::BlackDog, "Dog");
    Start();
    Frames(2);
    FoxTo(22);  // inside both volumes
    Frames(2);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(cat->gameObject()->activeSelf());
    EXPECT_TRUE(dog->gameObject()->activeSelf());
    FoxTo(25);  // out of the cat's, still in the dog's
    // Both enemies share one panel, and the exit from the cat's sphere closes it although the fox
    // is still 1 away from the dog.
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(cat->gameObject()->activeSelf());
    EXPECT_TRUE(dog->gameObject()->activeSelf()) << "the dog's status object stays shown";
    EXPECT_EQ(Name(), "Black Dog") << "and still writes the hidden panel";
}

}  // namespace
}  // namespace wh::test
