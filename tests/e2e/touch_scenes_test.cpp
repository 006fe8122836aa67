// End to end: the two touch-control scenes run headless with scripts of
// touches. In the Arena the fox is tapped to a point on the ground (its
// marker shows, then goes) and then onto a wolf, which it chases, bites and
// kills for experience; on the Trail a drag on the left third walks it up the
// path to a wolf, a press on the lower right bites it dead, and a second drag
// walks on. Both scenes run without a single warning or error line.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/store.h"
#include "e2e/run_game.h"

namespace {

using wh::test::FindObject;
using Json = nlohmann::json;
const auto Fields = wh::test::FindComponent;

struct SceneRun {
    int exitCode = -1;
    Json dump;
    std::string log;  // everything the run wrote to stderr
    int currentXP = -1;
};

// Runs the game binary headless with its own store, and reads the dump, the
// log and the stored experience.
SceneRun RunScene(const std::string& scene, int frames, const std::string& script) {
    wh::test::GameRun g =
        wh::test::RunGame(script, frames, "touch_" + scene + "_" + std::to_string(frames), scene);
    SceneRun r{g.exitCode, std::move(g.dump), std::move(g.log)};
    {
        wh::ProgressStore s(g.store.string());
        r.currentXP = s.GetInt("CURRENTXP");
    }
    std::filesystem::remove_all(g.store.parent_path());
    return r;
}

int CountNamed(const Json& dump, const std::string& prefix) {
    int n = 0;
    for (const Json& o : dump["objects"]) {
        const std::string p = o.value("path", "");
        if (p.rfind(prefix, 0) == 0 && p.find('/') == std::string::npos) ++n;
    }
    return n;
}

float FlatDistance(const Json& pos, float x, float z) {
    return std::hypot(pos[0].get<float>() - x, pos[2].get<float>() - z);
}

TEST(TouchScenesE2E, BothScenesRun300FramesWithoutWarningsOrErrors) {
    for (const char* scene : {"Arena", "Trail"}) {
        SCOPED_TRACE(scene);
        SceneRun r = RunScene(scene, 300, "");
        ASSERT_EQ(r.exitCode, 0) << r.log;
        EXPECT_EQ(r.dump.value("scene", ""), scene);
        EXPECT_EQ(r.log, "") << "no log lines at all";
    }
}

// The script taps the ground at (4, -2) in frame 10 (lifting in frame 11) and,
// in frame 120, the wolf from (6, 3), which has come for the fox by then and
// stands at about (3.1, -1.5).
TEST(TouchScenesE2E, ArenaTheFoxWalksToTheTappedPointThenKillsTheTappedWolf) {
    SceneRun early = RunScene("Arena", 60, "arena_walk_and_bite.json");
    ASSERT_EQ(early.exitCode, 0) << early.log;
    const Json* player = FindObject(early.dump, "Player");
    ASSERT_NE(player, nullptr);
    EXPECT_LT(FlatDistance((*player)["position"], 4, -2), 0.3f) << "walked to the tapped point";
    EXPECT_EQ(CountNamed(early.dump, "GroundMarker"), 1) << "its marker, still showing";
    const Json* marker = FindObject(early.dump, "GroundMarker");
    ASSERT_NE(marker, nullptr);
    EXPECT_LT(FlatDistance((*marker)["position"], 4, -2), 0.3f);
    const Json* control = Fields(early.dump, "Controls", "PlayerCharacterTopdownController");
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE((*control)["objectFollowing"].is_null());

    SceneRun r = RunScene("Arena", 900, "arena_walk_and_bite.json");
    ASSERT_EQ(r.exitCode, 0) << r.log;
    EXPECT_EQ(r.log, "");
    EXPECT_EQ(FindObject(r.dump, "Enemies/Wolf1"), nullptr) << "the tapped wolf is dead";
    EXPECT_NE(FindObject(r.dump, "Enemies/Wolf0"), nullptr) << "the others were left alone";
    EXPECT_NE(FindObject(r.dump, "Enemies/Wolf2"), nullptr);
    player = FindObject(r.dump, "Player");
    ASSERT_NE(player, nullptr);
    EXPECT_LT(FlatDistance((*player)["position"], 4, -2), 2.3f) << "it fought the wolf where it came";
    EXPECT_EQ(CountNamed(r.dump, "GroundMarker"), 0) << "ground markers last 3 s";
    const Json* status = Fields(r.dump, "Player", "CharacterStatus");
    ASSERT_NE(status, nullptr);
    // The spawner's black cats and dogs come hunting across the clearing and
    // may have bitten it by now; it lives.
    EXPECT_GT((*status)["HP"].get<int>(), 0);
    EXPECT_LE((*status)["HP"].get<int>(), 100);
    EXPECT_EQ(r.currentXP, 10) << "the wolf's experience";
    const Json* xp = Fields(r.dump, "Canvas/CharacterStatus/XPBar/XPValueText", "Text");
    ASSERT_NE(xp, nullptr);
    EXPECT_EQ((*xp)["text"], "10 / 100");
}

// The script drags up on the left third until the fox stands at the first
// wolf, holds the bite area for six seconds, then drags up again.
TEST(TouchScenesE2E, TrailTheFoxWalksThePathAndBitesTheWolfOnIt) {
    SceneRun r = RunScene("Trail", 600, "trail_walk_and_bite.json");
    ASSERT_EQ(r.exitCode, 0) << r.log;
    EXPECT_EQ(r.log, "");
    EXPECT_EQ(FindObject(r.dump, "Enemies/Wolf0"), nullptr) << "bitten dead";
    EXPECT_NE(FindObject(r.dump, "Enemies/Wolf1"), nullptr);
    EXPECT_EQ(r.currentXP, 10);
    const Json* player = FindObject(r.dump, "Player");
    ASSERT_NE(player, nullptr);
    const Json& p = (*player)["position"];
    EXPECT_GT(p[2].get<float>(), 40) << "walked on up the path";
    EXPECT_LT(std::abs(p[0].get<float>()), 2.5f) << "and stayed on it";
    const Json* cam = FindObject(r.dump, "MainCamera");
    ASSERT_NE(cam, nullptr);
    EXPECT_LT((*cam)["position"][2].get<float>(), p[2].get<float>()) << "the camera looks along +z at it";
}

}  // namespace
