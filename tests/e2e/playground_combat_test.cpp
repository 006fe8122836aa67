// End to end: in the playground the fox walks up to the dummy wolf, bites
// it, shoots a quill at it, then roars, bursts and lays a trap. The dumps
// after each of those show the dummy's health falling by what each blow
// should take, the dummy dying to the last of them, and the crates nearby
// thrown about by the blasts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "e2e/run_game.h"

namespace {

using namespace wh::test;

int Field(const Json& dump, const std::string& path, const std::string& type, const std::string& field) {
    const Json* f = FindComponent(dump, path, type);
    return f && f->contains(field) ? (*f)[field].get<int>() : -1;
}

double Moved(const Json& from, const Json& to, const std::string& path) {
    const Json* a = FindObject(from, path);
    const Json* b = FindObject(to, path);
    if (!a || !b) return 0;
    double d = 0;
    for (int i = 0; i < 3; ++i)
        d += std::pow((*a)["position"][i].get<double>() - (*b)["position"][i].get<double>(), 2);
    return std::sqrt(d);
}

TEST(PlaygroundCombatE2E, BiteQuillAndSkillsTakeTheDummysHealthAndThrowTheCrates) {
    struct Moment {
        int frame;
        GameRun run;
    };
    // After the walk, the bite, the quill, the roar and the burst and trap.
    Moment m[] = {{60, {}}, {120, {}}, {200, {}}, {330, {}}, {600, {}}};
    for (Moment& x : m) {
        x.run = RunGame("playground_combat.json", x.frame, "pg" + std::to_string(x.frame), "Playground");
        ASSERT_EQ(x.run.exitCode, 0) << "frame " << x.frame;
        fs::remove_all(x.run.store.parent_path());
    }
    auto hp = [](const Json& d) { return Field(d, "Dummy", "CharacterStatus", "HP"); };
    const Json& start = m[0].run.dump;
    const int damage = Field(start, "Player", "CharacterStatus", "Damage");
    const int defend = Field(start, "Dummy", "CharacterStatus", "Defend");
    ASSERT_GT(damage, 0);
    ASSERT_EQ(hp(start), 24) << "untouched while the fox walks up";

    // A bite takes a random share of the fox's damage, half to all of it
    // (plus one), less the dummy's defence, and at least 1.
    const int bite = hp(start) - hp(m[1].run.dump);
    EXPECT_GE(bite, std::max(1, damage / 2 + 1 - defend));
    EXPECT_LE(bite, std::max(1, damage + 1 - defend));
    // The quill deals its own damage less the defence; the roar's wave more.
    EXPECT_GE(hp(m[1].run.dump) - hp(m[2].run.dump), 1) << "the quill hit";
    EXPECT_GT(hp(m[2].run.dump) - hp(m[3].run.dump), 1) << "the roar's wave hit";
    EXPECT_EQ(FindObject(m[4].run.dump, "Dummy"), nullptr) << "the burst and the trap finished it";

    // The blasts push the rigid crates; the one the fox never reaches stays.
    EXPECT_GT(Moved(start, m[4].run.dump, "Crates/Crate1"), 0.3);
    EXPECT_GT(Moved(start, m[4].run.dump, "Crates/Crate3"), 0.3);
    EXPECT_LT(Moved(start, m[4].run.dump, "LooseBox"), 0.05);
}

}  // namespace
