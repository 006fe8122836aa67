// Progress store: values in the file that the game never wrote (hand-edited,
// another tool's or a damaged row) read as absent, once logged, and the game
// scene loaded on such a store keeps every transform finite.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/log.h"
#include "common/store.h"
#include "engine/core/runner.h"
#include "store/store_fixture.h"

using namespace wh;
using namespace wh::store_test;

namespace {

// Checks what a progress store gives back for values the game could not have meant. WriteStore
// builds a database straight through SQL from StoredRow entries, whose kind and value are pasted
// in as SQL literals, so a case picks the storage class as well as the number. The tests then open
// that path with ProgressStore and compare the getters, and two of them count log messages by
// quoted key. The last test instead runs a headless scene on such a file and reads the transforms
// back from its JSON dump.
struct StoredRow {
    const char* key;
    const char* kind;   // SQL literal
    const char* value;  // SQL literal
};

// A store of ours (application id and table) holding these rows as written.
void WriteStore(const std::string& path, const std::vector<StoredRow>& rows) {
    // One string from BEGIN to COMMIT puts every row in a single transaction. Only the key is
    // quoted here, so a text value such as 'abc' has to bring its own quotes, and a key must not
    // contain one.
    std::string sql =
        "BEGIN; PRAGMA application_id=" + std::to_string(kOurApplicationId) + "; " + kOurTable + ";";
    for (const StoredRow& r : rows)
        sql += std::string("INSERT INTO progress VALUES('") + r.key + "', " + r.kind + ", " + r.value + ");";
    RawExec(path, sql + "COMMIT;");
}

}  // namespace

TEST(ProgressStoreValues, WrongKindOrOutOfRangeValuesReadAsAbsentAndAreLoggedOnce) {
    struct Case {
        StoredRow row;
        bool kept;  // false: reads as absent
        int wantInt;
        float wantFloat;
    };
    // The refused rows sit just past a limit or in the wrong storage class: -2147483649 is one
    // below the smallest int, 1e39 fits a double but not a float, and the text '12' is refused
    // although it would parse. Kept rows answer only the getter of their own kind, so INT_MAX
    // still gives 0 from GetFloat.
    const Case cases[] = {
        {{"LEVEL_1E30", "0", "1e30"}, false, 0, 0},
        {{"QUEST_INT64_MAX", "0", "9223372036854775807"}, false, 0, 0},
        {{"BELOW_INT_MIN", "0", "-2147483649"}, false, 0, 0},
        {{"INT_AS_REAL", "0", "2.5"}, false, 0, 0},
        {{"INT_AS_TEXT", "0", "'abc'"}, false, 0, 0},
        {{"INT_AS_NUMERIC_TEXT", "0", "'12'"}, false, 0, 0},
        {{"INT_AS_BLOB", "0", "x'01'"}, false, 0, 0},
        {{"FLOAT_PLUS_INF", "1", "9e999"}, false, 0, 0},
        {{"FLOAT_MINUS_INF", "1", "-9e999"}, false, 0, 0},
        {{"FLOAT_BEYOND_FLOAT", "1", "1e39"}, false, 0, 0},
        {{"FLOAT_AS_TEXT_NAN", "1", "'NaN'"}, false, 0, 0},
        {{"FLOAT_AS_NAN_BITS", "1", "x'7ff8000000000000'"}, false, 0, 0},
        {{"UNKNOWN_KIND", "7", "1"}, false, 0, 0},
        {{"KIND_AS_TEXT", "'int'", "1"}, false, 0, 0},
        {{"INT_MAX", "0", "2147483647"}, true, std::numeric_limits<int>::max(), 0},
        {{"INT_MIN", "0", "-2147483648"}, true, std::numeric_limits<int>::min(), 0},
        {{"FLOAT", "1", "0.7"}, true, 0, 0.7f},
        {{"FLOAT_LARGEST", "1", "3.4028234663852886e38"}, true, 0, std::numeric_limits<float>::max()},
        {{"FLOAT_AS_INTEGER", "1", "2"}, true, 0, 2.0f},
    };
    TempDir dir;
    const std::string path = dir.File("progress.db");
    std::vector<StoredRow> rows;
    for (const Case& c : cases) rows.push_back(c.row);
    WriteStore(path, rows);

    // Capturing starts before the store opens, so messages logged while opening count too.
    LogCapture log;
    {
        ProgressStore s(path);
        // Each key is read four times a pass, twelve times in all, which would expose a message
        // logged on every read.
        for (int pass = 0; pass < 3; ++pass) {
            for (const Case& c : cases) {
                EXPECT_EQ(s.HasKey(c.row.key), c.kept) << c.row.key;
                EXPECT_EQ(s.GetInt(c.row.key), c.wantInt) << c.row.key;
                EXPECT_EQ(s.GetFloat(c.row.key), c.wantFloat) << c.row.key;
                EXPECT_TRUE(std::isfinite(s.GetFloat(c.row.key))) << c.row.key;
            }
        }
        // The quotes belong to the search text: without them FLOAT would also match messages about
        // FLOAT_PLUS_INF.
        for (const Case& c : cases)
            EXPECT_EQ(log.Count(std::string("\"") + c.row.key + "\""), c.kept ? 0 : 1) << c.row.key;
        EXPECT_TRUE(s.durable()) << "a store with odd rows is still ours";

        // The game's next write of such a key replaces the row.
        s.SetInt("LEVEL_1E30", 3);
        ASSERT_TRUE(s.Commit());
    }
    // The first store is out of scope by now, so the 3 has to come from the file.
    ProgressStore again(path);
    EXPECT_EQ(again.GetInt("LEVEL_1E30"), 3);
}

TEST(ProgressStoreValues, NonFiniteFloatsWrittenByTheGameReadAsAbsentAndDoNotStopCommits) {
    TempDir dir;
    const std::string path = dir.File("progress.db");
    LogCapture log;
    {
        ProgressStore s(path);
        // A good value is committed first, so the later absence shows that the NaN displaced a
        // stored 0.7 and not that the key was never there.
        s.SetFloat("BUYUME_X", 0.7f);
        ASSERT_TRUE(s.Commit());
        s.SetFloat("BUYUME_X", std::numeric_limits<float>::quiet_NaN());
        s.SetFloat("BUYUME_Y", std::numeric_limits<float>::infinity());
        // This valid value shares a commit with the two non-finite ones; reading 4 back at the end
        // proves they did not hold it up.
        s.SetInt("LEVEL", 4);
        EXPECT_FALSE(s.HasKey("BUYUME_X"));
        EXPECT_EQ(s.GetFloat("BUYUME_X"), 0.0f);
        EXPECT_EQ(s.GetFloat("BUYUME_Y"), 0.0f);
        EXPECT_TRUE(s.Commit()) << "a NaN must not make every later commit fail";
        // A second NaN for the same key, with no Commit after it, must not add a second message to
        // the count below.
        s.SetFloat("BUYUME_X", std::numeric_limits<float>::quiet_NaN());
    }
    EXPECT_EQ(log.Count("\"BUYUME_X\""), 1);
    EXPECT_EQ(log.Count("\"BUYUME_Y\""), 1);
    ProgressStore r(path);
    EXPECT_FALSE(r.HasKey("BUYUME_X"));
    EXPECT_EQ(r.GetInt("LEVEL"), 4);
}

TEST(ProgressStoreValues, GameSceneOnAHostileStoreKeepsEveryTransformFinite) {
    TempDir dir;
    const std::string path = dir.File("progress.db");
    // The first two rows are well formed. Some of the others would look plausible if merely cut to
    // 32 bits: 4294967298 is 2^32 + 2 and would turn into season 2.
    WriteStore(path, {
                         {"FIRSTPLAY", "0", "1"},
                         {"TUTORIALSHOWED", "0", "1"},
                         {"BUYUME_X", "1", "9e999"},
                         {"BUYUME_Y", "1", "-9e999"},
                         {"BUYUME_Z", "1", "'NaN'"},
                         {"CHARACTERLEVEL", "0", "1e30"},
                         {"CURRENTXP", "0", "9223372036854775807"},
                         {"QUESTNUMBERCOUNTER", "0", "9223372036854775807"},
                         {"QUEST0COUNT", "0", "'many'"},
                         {"WOMANCONTROL", "0", "1e30"},
                         {"BABYCONTROL", "0", "x'00'"},
                         {"DAYLENGTH", "1", "1e39"},
                         {"CURRENTTIME", "1", "-9e999"},
                         {"CURRENTDAY", "0", "-9223372036854775808"},
                         {"CURRENTSEASON", "0", "4294967298"},
                     });
    RunOptions o;
    o.headless = true;
    o.scene = "2";
    o.frames = 30;
    o.storePath = path;
    o.dumpPath = dir.File("dump.json");
    {
        LogCapture log;
        ASSERT_EQ(RunHeadless(o), 0);
    }
    std::ifstream in(o.dumpPath);
    // With exceptions off, a missing or malformed dump parses to a discarded value, which the
    // is_object check rejects.
    nlohmann::json dump = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(dump.is_object());
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(dump["objects"].empty());
    std::vector<std::string> broken;
    for (const auto& obj : dump["objects"]) {
        bool finite = true;
        for (const char* field : {"position", "rotation", "scale", "localScale"})
            for (const auto& v : obj[field])
                finite = finite && v.is_number() && std::isfinite(v.get<double>());
        if (!finite) broken.push_back(obj.value("path", "?"));
    }
    EXPECT_TRUE(broken.empty()) << broken.size() << " objects with non-finite transforms, first "
                                << (broken.empty() ? "" : broken[0]);
}
