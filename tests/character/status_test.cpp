// CharacterStatus: statistics, damage with defence and blocking, regeneration
// and its cap, and the deaths of an enemy and of the player's animal (corpse
// copy, pose copy, push, removal timing), on a scene loaded from JSON.
#include <gtest/gtest.h>

#include "character/character_status.h"
#include "character/character_system.h"
#include "common/engine.h"
#include "common/physics.h"
#include "core/temp_content.h"
#include "survival/level_manager.h"

namespace wh {
namespace {

// The tests play out a character's life on a running engine: a test sets fields or deals a hit,
// steps frames, then reads back the status, the linked CharacterSystem and the scene. Tests of
// numbers build a bare scene on an engine of their own. Tests of death go through the fixture,
// whose Load turns JSON into a scene and whose engine finds this corpse template in a temporary
// content directory. Death is carried out by a frame, not by the hit itself, so frames must run
// between a hit and the checks on corpses, flags and removal.
constexpr const char* kCorpse = R"({ "name": "Corpse", "children": [
  { "name": "Body", "position": [0, 0.5, 0],
    "components": [ { "type": "BoxCollider", "size": [0.5, 0.5, 1] }, { "type": "Rigidbody", "mass": 1 } ],
    "children": [ { "name": "Head", "position": [0, 0.3, 0.5] }, { "name": "Tail", "position": [0, 0, -0.5] } ] } ] })";

// An animal of the fixture scene: bones Body/Head and a child the corpse lacks.
std::string AnimalJson(const std::string& name, const std::string& status, Vec3 at) {
    // `status` is pasted in as bare JSON fields after a comma, so it needs at least one field and
    // no comma at its end.
    return R"({ "name": ")" + name + R"(", "tag": "Enemy", "position": [)" + std::to_string(at.x) + ", " +
           std::to_string(at.y) + ", " + std::to_string(at.z) + R"(],
      "components": [ { "type": "CharacterSystem", "ComboAttackLists": ["0"] },
                      { "type": "CharacterStatus", )" +
           status + R"( } ],
      "children": [ { "name": "Body", "position": [0, 0.5, 0],
                      "children": [ { "name": "Head", "position": [0, 0.3, 0.5] } ] },
                    { "name": "Extra" } ] })";
}

class StatusTest : public ::testing::Test {
  protected:
    // The template goes to disk in the constructor body, after the engine exists but before a test
    // can call Load, which is when a scene first refers to it.
    StatusTest() : engine(Config()) { content.Write("templates/Corpse.json", kCorpse); }
    EngineConfig Config() {
        EngineConfig c;
        c.contentDir = content.dir();
        return c;
    }
    // Loads a scene with ground and the given objects.
    void Load(const std::vector<std::string>& objects) {
        // The ground box is 1 high and centred at y = -0.5, so its top lies at y = 0, the height
        // at which the animals are placed.
        std::string json = R"({ "name": "T", "objects": [
          { "name": "Ground", "position": [0, -0.5, 0], "components": [ { "type": "BoxCollider", "size": [60, 1, 60] } ] })";
        // Ground is already in the list, so each object brings its own leading comma and an empty
        // list still gives valid JSON.
        for (const std::string& o : objects) json += ",\n" + o;
        json += "] }";
        std::vector<std::string> errors;
        ASSERT_TRUE(engine.LoadSceneFromText(json, "scenes/t.json", &errors))
            << (errors.empty() ? "" : errors[0]);
        engine.Start();
    }
    // Gives null both when the path leads nowhere and when the object there has no
    // CharacterStatus.
    CharacterStatus* Status(const std::string& path) {
        SceneObject* o = engine.scene()->FindByPath(path);
        return o ? o->GetComponent<CharacterStatus>() : nullptr;
    }
    // Objects already marked for destruction are left out, so a corpse counts as gone from the
    // moment its removal begins.
    int CountNamed(const std::string& name) {
        int n = 0;
        engine.scene()->ForEachObject(
            [&](SceneObject* o) { n += o->name() == name && !o->isBeingDestroyed(); });
        return n;
    }
    // Must stay declared before `engine`: members are built in this order, and Config() reads the
    // directory from `content` while the engine is being constructed. In reverse order, the
    // directory also outlives the engine.
    test::TempContent content;
    Engine engine;
};

TEST_F(StatusTest, StatisticsFromBaseValuesAndEquipment) {
    // The sum of inventory speed and AGI share is limited at both ends: 2 + 0.02 is cut to 1.5,
    // and 0 - 0.5 becomes 0.01. An inventory of -1 gives 0.02, the same as an inventory of 0, so
    // it is raised to zero before the share is added. A result of exactly 0 stays 0.
    struct Case {
        float inventory;
        bool agi;
        float agiMult;
        float expect;
    } cases[] = {
        {2.0f, true, 0.02f, 1.5f},   // capped at AttackSpeedMax
        {1.0f, true, 0.02f, 1.02f},  // empty-handed player
        {0.0f, true, 0.02f, 0.02f},  {0.0f, false, 0.02f, 0.0f},
        {-1.0f, true, 0.02f, 0.02f}, {0.0f, true, -0.5f, 0.01f},  // a negative result becomes 0.01
        {0.5f, false, 0.02f, 0.5f},
    };
    Engine e;
    Scene& s = e.NewScene("T");
    SceneObject* a = s.CreateObject("A");
    auto* sys = a->AddComponent<CharacterSystem>();
    auto* st = a->AddComponent<CharacterStatus>();
    e.Start();
    e.RunFrames(1, 0.02f);
    EXPECT_EQ(st->character.get(), sys);
    EXPECT_EQ(st->Damage, 3);
    EXPECT_EQ(st->Defend, 3);
    for (const Case& c : cases) {
        st->AttackSpeedInventory = c.inventory;
        st->ForceSpeedAttackByAGI = c.agi;
        st->AGIspeedForceMult = c.agiMult;
        // Called directly, so each row is checked without a frame; the same call also hands the
        // speed on to the CharacterSystem.
        st->StateCal();
        EXPECT_FLOAT_EQ(st->AttackSpeed, c.expect) << c.inventory << " " << c.agi;
        EXPECT_FLOAT_EQ(sys->speedAttack, c.expect);
    }
    // No StateCal call here: the frame alone has to bring Damage to 5 + 4 = 9.
    st->BaseDamage = 5;
    st->DamageInventory = 4;
    e.RunFrames(1, 0.02f);
    EXPECT_EQ(st->Damage, 9) << "recomputed every frame";
}

TEST_F(StatusTest, DamageLessDefenceAtLeastOneBlockingAndNegativeHP) {
    Engine e;
    Scene& s = e.NewScene("T");
    SceneObject* a = s.CreateObject("A");
    auto* sys = a->AddComponent<CharacterSystem>();
    sys->ComboAttackLists = {"0"};
    auto* st = a->AddComponent<CharacterStatus>();
    st->BaseDefend = 1;
    st->DefendInventory = 1;  // Defend 2
    SceneObject* attacker = s.CreateObject("Attacker");
    e.Start();
    e.RunFrames(1, 0.02f);
    struct Case {
        int damage;
        int taken;
    } cases[] = {{2, 1}, {10, 8}, {0, 1}, {-5, 1}, {3, 1}, {2147483647, 2147483645}};
    // Each hit loses the defence of 2 but takes at least 1: 10 gives 8, while 2, 0 and -5 give 1.
    // HP starts at the largest int so that even the largest hit, 2147483647 - 2, leaves it at 2
    // and the character alive for the next row.
    for (const Case& c : cases) {
        st->HP = 2147483647;
        EXPECT_EQ(st->ApplayDamage(c.damage, {0, 0, 1}, attacker), c.taken) << c.damage;
        EXPECT_EQ(st->HP, 2147483647 - c.taken);
    }
    // The killer and the push checked below come from the last hit of the loop.
    st->HP = 50;
    EXPECT_EQ(st->killer.get(), attacker);
    EXPECT_EQ(st->velocityDamage, (Vec3{0, 0, 1}));
    EXPECT_TRUE(sys->hited) << "a hit freezes the character";

    // A block absorbs the next hit whole, however long ago it was set.
    e.RunFrames(5, 0.02f);
    // The freeze from the loop has to be over by now, or the later check that an absorbed hit
    // causes none would prove nothing.
    ASSERT_FALSE(sys->hited);
    st->Block();
    st->Blocking(false);  // never clears the flag
    EXPECT_TRUE(st->isBlocking);
    e.RunFrames(50, 0.02f);
    // The direction differs from the earlier hits, so a push written by the absorbed hit would
    // show in velocityDamage.
    EXPECT_EQ(st->ApplayDamage(10, {1, 0, 0}, nullptr), 0);
    EXPECT_EQ(st->HP, 50);
    EXPECT_FALSE(st->isBlocking);
    EXPECT_FALSE(sys->hited) << "no freeze for an absorbed hit";
    EXPECT_EQ(st->velocityDamage, (Vec3{0, 0, 1})) << "nothing but the flag changed";
    EXPECT_EQ(st->ApplayDamage(10, {1, 0, 0}, nullptr), 8) << "the next hit lands";

    // Negative HP ignores damage; zero still takes it.
    st->HP = -1;
    EXPECT_EQ(st->ApplayDamage(10, {}, nullptr), 0);
    EXPECT_EQ(st->HP, -1);
    // The limit is below zero, not at zero: from 0 the hit of 10 - 2 still lands, and HP goes to
    // -8 without being held at 0.
    st->HP = 0;
    EXPECT_EQ(st->ApplayDamage(10, {}, nullptr), 8);
    EXPECT_EQ(st->HP, -8);
}

TEST_F(StatusTest, ThePlayersAnimalRegeneratesAPointEveryTenSecondsUpToAHundred) {
    Engine e;
    Scene& s = e.NewScene("T");
    SceneObject* a = s.CreateObject("A");
    auto* st = a->AddComponent<CharacterStatus>();
    st->main_character = true;
    st->HP = 95;
    auto* enemy = s.CreateObject("E")->AddComponent<CharacterStatus>();
    enemy->HP = 50;
    e.Start();
    // A step of 0.25 is exact in binary, so the frames add up without rounding: 39 make 9.75 s,
    // and the 40th makes exactly 10.
    e.RunFrames(39, 0.25f);
    EXPECT_EQ(st->HP, 95);
    e.RunFrames(1, 0.25f);
    EXPECT_EQ(st->HP, 96);
    // A further 100 s would bring ten points, 96 to 106, but the cap holds HP at 100.
    e.RunFrames(40 * 10, 0.25f);
    EXPECT_EQ(st->HP, 100);
    EXPECT_EQ(enemy->HP, 50) << "only the player's animal regenerates";
    // A single frame brings the surplus down, well before the next point is due, so the cap does
    // not wait for regeneration.
    st->HP = 120;  // a potion
    e.RunFrames(1, 0.25f);
    EXPECT_EQ(st->HP, 100);
}

TEST_F(StatusTest, AnEnemyDiesInTheNextFrameLeavingItsCorpseInItsPoseForFiveSeconds) {
    Load({AnimalJson("Enemy",
                     R"("HP": 1, "BaseDefend": 0, "DefendInventory": 0, "isenemy": true, "XpReward": 7,
                        "DeadbodyModel": { "template": "Corpse" })",
                     {3, 0, 2}),
          R"({ "name": "Levels", "components": [ { "type": "LevelManager", "MaximumXps": [100, 200] } ] })"});
    engine.RunFrames(2, 0.02f);
    LevelManager* levels = LevelManager::instance.get();
    ASSERT_NE(levels, nullptr);
    const int xp = levels->CurrentXP;
    CharacterStatus* st = Status("Enemy");
    ASSERT_NE(st, nullptr);
    SceneObject* enemy = st->gameObject();
    // The turn, the bent head and the shifted body all differ from the template, so the corpse can
    // match them only by copying. The head's place is noted now because the enemy will be gone
    // when it is compared.
    enemy->SetRotation(Quat::Euler(0, 40, 0));
    enemy->Find("Body/Head")->SetLocalRotation(Quat::Euler(20, 10, 0));
    enemy->Find("Body")->SetLocalPosition({0, 0.6f, 0.1f});
    const Vec3 headPos = enemy->Find("Body/Head")->position();
    const Quat headRot = enemy->Find("Body/Head")->rotation();
    // `st` and `enemy` are plain pointers and must not be used after the death frame; the Ref can
    // still be asked whether the object exists.
    Ref<SceneObject> alive(enemy);

    // With both defence values at 0 the whole hit lands, 1 - 5 = -4, and the enemy is still there
    // to be read until the frame runs.
    EXPECT_EQ(st->ApplayDamage(5, {0, 0, 300}, nullptr), 5);
    EXPECT_EQ(st->HP, -4);
    engine.RunFrames(1, 0.02f);
    EXPECT_FALSE(alive) << "gone at the end of the frame in which it died";
    ASSERT_EQ(CountNamed("Corpse"), 1);
    SceneObject* corpse = engine.scene()->FindByName("Corpse");
    SceneObject* head = corpse->Find("Body/Head");
    EXPECT_LT(Vec3::Distance(head->position(), headPos), 0.05f) << "bone by bone, the animal's pose";
    EXPECT_LT(Quat::Angle(head->rotation(), headRot), 1.0f);
    EXPECT_NE(corpse->Find("Body/Tail"), nullptr) << "bones the animal lacks stay as they are";
    EXPECT_EQ(levels->CurrentXP, xp + 7) << "the player receives the enemy's experience";
    // The killing blow pushes the corpse's body along +z.
    engine.RunFrames(1, 0.02f);
    EXPECT_GT(corpse->Find("Body")->GetComponent<Rigidbody>()->velocity().z, 0.5f);
    engine.RunFrames(240, 0.02f);  // 4.9 s after death
    EXPECT_EQ(CountNamed("Corpse"), 1);
    // Now 251 frames have run since the death frame, 5.02 s, just past the corpse's five seconds.
    engine.RunFrames(10, 0.02f);
    EXPECT_EQ(CountNamed("Corpse"), 0);
}

TEST_F(StatusTest, AnEnemyUnderAHolderTakesItsHolderAlong) {
    // HP starts at 0, which already counts as dead, so the first frame kills the enemy without a
    // hit.
    Load({R"({ "name": "Holder", "children": [ )" +
          AnimalJson("Enemy", R"("HP": 0, "DeadbodyModel": { "template": "Corpse" })", {0, 0, 0}) + "] }"});
    Ref<SceneObject> holder(engine.scene()->FindByPath("Holder"));
    engine.RunFrames(1, 0.02f);
    EXPECT_FALSE(holder);
}

TEST_F(StatusTest, ThePlayersAnimalIsHiddenAndItsCorpseLiesForThirtySeconds) {
    Load(
        {AnimalJson("Player", R"("HP": 1, "main_character": true, "DeadbodyModel": { "template": "Corpse" })",
                    {0, 0, 0}),
         AnimalJson("Starving",
                    R"("HP": 100, "main_character": true, "DeadbodyModel": { "template": "Corpse" })",
                    {5, 0, 0})});
    engine.RunFrames(1, 0.02f);
    CharacterStatus* player = Status("Player");
    CharacterStatus* starving = Status("Starving");
    player->ApplayDamage(10, {}, nullptr);
    // Kills by itself: HP is still 100 here, and the death sets it to 0. The other animal's HP,
    // driven below zero by the hit, also ends at 0.
    starving->hp_control = 1;  // water or food ran out
    engine.RunFrames(1, 0.02f);
    // These pointers stay valid because the player's animal is switched off, not destroyed.
    for (CharacterStatus* st : {player, starving}) {
        EXPECT_EQ(st->HP, 0);
        EXPECT_TRUE(st->character->IsDead);
        EXPECT_FALSE(st->gameObject()->activeSelf());
    }
    EXPECT_EQ(CountNamed("Corpse"), 2);
    // 1495 frames of 0.02 s come to 29.9 s; the ten after them pass the thirty-second mark.
    engine.RunFrames(static_cast<int>(29.9f / 0.02f), 0.02f);
    EXPECT_EQ(CountNamed("Corpse"), 2);
    engine.RunFrames(10, 0.02f);
    EXPECT_EQ(CountNamed("Corpse"), 0);
}

TEST_F(StatusTest, WithoutACorpseTemplateTheAnimalIsMarkedDeadButStays) {
    // Neither animal names a DeadbodyModel, and both start at HP 0, so they die without a hit.
    Load({AnimalJson("Enemy", R"("HP": 0, "isenemy": true)", {0, 0, 0}),
          AnimalJson("Player", R"("HP": 0, "main_character": true)", {4, 0, 0})});
    engine.RunFrames(3, 0.02f);
    for (const char* n : {"Enemy", "Player"}) {
        CharacterStatus* st = Status(n);
        ASSERT_NE(st, nullptr) << n;
        EXPECT_TRUE(st->character->IsDead);
        EXPECT_TRUE(st->gameObject()->activeSelf());
    }
    EXPECT_EQ(CountNamed("Corpse"), 0);
}

}  // namespace
}  // namespace wh
