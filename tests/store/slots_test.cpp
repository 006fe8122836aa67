// Save slots, backups and saved-game files: slots that never touch each other
// on disk, the first store layout moved into slot 1 with every row, a backup
// kept and restored when the store is damaged, a slot exported and imported
// back exactly, and hostile files refused with the store left as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/log.h"
#include "common/store.h"
#include "engine/store/save_file.h"
#include "store/store_fixture.h"
#include "survival/progress_keys.h"

namespace fs = std::filesystem;
using namespace wh;
using namespace wh::store_test;

namespace {

// Every row of a store file as SQLite quotes it ("slot|key|kind|value" per
// line), or of one slot; read from a copy so that nothing of the original
// (its WAL) is changed.
std::string Rows(const std::string& path, int slot = 0) {
    // The copy gets a folder of its own, because SQLite may create or fold in side files next to a
    // database it opens. The hostile-file test compares snapshots of the store's folder and calls
    // this in between.
    TempDir scratch;
    const std::string copy = scratch.File("copy.db");
    fs::copy_file(path, copy);
    // Rows committed while the store is still open may exist only in the WAL. SQLite finds that
    // file by the database's name plus "-wal", so the copy must follow the same naming or those
    // rows would be missed.
    if (fs::exists(path + "-wal")) fs::copy_file(path + "-wal", copy + "-wal");
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(copy.c_str(), &db), SQLITE_OK);
    // quote() keeps the storage type visible: text comes out in single quotes, and 1 differs from
    // 1.0. A level of 3 in slot 1 reads as 1|'CHARACTERLEVEL'|0|3.
    std::string sql = "SELECT slot, quote(key), kind, quote(value) FROM progress";
    // Slots are numbered from 1, so 0 is free to mean the whole table.
    if (slot) sql += " WHERE slot = " + std::to_string(slot);
    // SQLite promises no row order without this, and callers compare the results as plain strings.
    sql += " ORDER BY slot, key";
    sqlite3_stmt* st = nullptr;
    std::string out;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < 4; ++c)
            out +=
                std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, c))) + (c < 3 ? "|" : "\n");
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// A run played some way into the game: a different one for each seed.
void PlaySome(ProgressStore& s, int seed) {
    // This goes first so that the values set below win over any starting value under the same key.
    WriteFirstStartValues(s);
    s.SetInt(keys::kCharacter, seed % 3);
    // Later checks rely on this sum: seeds 1, 2 and 3 give levels 3, 4 and 5.
    s.SetInt(keys::kCharacterLevel, 2 + seed);
    s.SetInt(keys::kCurrentXP, 17 * seed);
    s.SetInt(keys::kQuestNumberCounter, seed);
    s.SetInt(keys::QuestCountKey(seed), 3);
    // For seeds 1 to 3 the quest above has a one-digit number; this adds a two-digit one, so both
    // key lengths are stored.
    s.SetInt(keys::QuestCountKey(10), seed);
    // Seed 3 gives 0.7 + 0.3 = 1.0, which the slot read and the export check both expect.
    s.SetFloat(keys::kGrowthX, 0.7f + 0.1f * seed);
    // This product has no short decimal form, so a lossy round trip would show up. For seeds 1 to
    // 3 it stays below 1 (about 0.37 at most), inside the range that an import accepts.
    s.SetFloat(keys::kCurrentTime, 0.123456789f * seed);
    s.SetInt(keys::kCurrentDay, 10 + seed);
    s.SetInt(keys::kCurrentSeason, seed % 4);
    s.SetFloat(keys::kDayLength, 1200);
}

}  // namespace

TEST(SaveSlots, AResetAndADeleteInSlotTwoLeaveSlotsOneAndThreeAndTheSettingsByteIdentical) {
    TempDir dir;
    const std::string path = dir.File("progress.db");
    {
        // Nothing in this block calls Commit, so the rows found on disk afterwards also show that
        // changes are saved without an explicit commit.
        ProgressStore s(path);
        EXPECT_EQ(s.slot(), 1);
        for (int slot = 1; slot <= ProgressStore::kSlotCount; ++slot) {
            ASSERT_TRUE(s.SelectSlot(slot));
            PlaySome(s, slot);
        }
        // One below and one above the valid range. Both must fail and leave the store in slot 3,
        // where the loop ended.
        EXPECT_FALSE(s.SelectSlot(0));
        EXPECT_FALSE(s.SelectSlot(4));
        EXPECT_EQ(s.slot(), 3);
    }
    const std::string one = Rows(path, 1), three = Rows(path, 3);
    // Without these guards the comparisons further down could pass by matching one empty string
    // with another.
    ASSERT_NE(one, "");
    ASSERT_NE(Rows(path, 2), "");
    // A table of settings beside the slots, as the settings keep theirs: no
    // slot's reset or deletion touches it.
    RawExec(
        path,
        "CREATE TABLE settings(name TEXT PRIMARY KEY, value); INSERT INTO settings VALUES('volume', 0.5)");
    {
        ProgressStore s(path);
        EXPECT_EQ(s.slot(), 3) << "the slot in play is saved";
        ASSERT_TRUE(s.SelectSlot(2));
        // Slot 2 was played with seed 2, so its level is 2 + 2 = 4 until the reset below.
        EXPECT_EQ(s.GetInt(keys::kCharacterLevel), 4);
        ClearQuestProgress(s, 11);
        WriteResetValues(s);
        // Rows reads the file and not the store's memory, so the reset must be on disk before the
        // other slots are compared.
        ASSERT_TRUE(s.Commit());
        EXPECT_EQ(Rows(path, 1), one);
        EXPECT_EQ(Rows(path, 3), three);
        // Other slots read through the slot API without leaving slot 2.
        EXPECT_EQ(s.GetSlotInt(1, keys::kCharacterLevel), 3);
        EXPECT_FLOAT_EQ(s.GetSlotFloat(3, keys::kGrowthX), 1.0f);
        // The reset took the level from 4 to 1. Reading it here also shows that the two reads of
        // other slots did not switch the slot in play.
        EXPECT_EQ(s.GetInt(keys::kCharacterLevel), 1);
        // The slot in play is itself deleted. The level then reads 0 and not the reset value 1,
        // because no row is left to read.
        ASSERT_TRUE(s.ClearSlot(2));
        EXPECT_FALSE(s.SlotInUse(2));
        EXPECT_EQ(s.GetInt(keys::kCharacterLevel), 0) << "a deleted slot reads as a fresh one";
    }
    EXPECT_EQ(Rows(path, 1), one);
    EXPECT_EQ(Rows(path, 2), "");
    EXPECT_EQ(Rows(path, 3), three);
    // The settings are read through plain SQLite, so the result does not depend on the store's own
    // code.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT name || '=' || value FROM settings", -1, &st, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "volume=0.5");
    // A second step that returns SQLITE_DONE proves that the table still has exactly one row.
    EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
    sqlite3_finalize(st);
    sqlite3_close(raw);
    // Opened once more, so that which slots are in use is worked out from the file and not from
    // what an earlier store object remembered.
    ProgressStore again(path);
    EXPECT_TRUE(again.SlotInUse(1));
    EXPECT_FALSE(again.SlotInUse(2));
    EXPECT_TRUE(again.SlotInUse(3));
}

TEST(SaveSlots, TheFirstStoreLayoutBecomesSlotOneWithEveryRowKept) {
    TempDir dir;
    const std::string path = dir.File("progress.db");
    // A store as the game wrote it before slots: every key of the table, a
    // two-digit quest, and rows the game reads as absent (kept all the same).
    std::string sql = "PRAGMA application_id=" + std::to_string(kOurApplicationId) + "; " + kOurTable + ";" +
                      "INSERT INTO progress VALUES"
                      "('RESETGAME',0,0),('CHARACTER',0,2),('FIRSTPLAY',0,1),('TUTORIALSHOWED',0,1),"
                      "('BUYUME_X',1,0.8999999761581421),('BUYUME_Y',1,0.8999999761581421),"
                      "('BUYUME_Z',1,0.8999999761581421),('CHARACTERLEVEL',0,7),('CURRENTXP',0,45),"
                      "('BABYCONTROL',0,1),('WOMANCONTROL',0,1),('QUESTNUMBERCOUNTER',0,10),"
                      "('QUEST0COUNT',0,5),('QUEST10COUNT',0,2),('QUESTSCOMPLETED',0,0),"
                      "('DAYLENGTH',1,1200.0),('CURRENTTIME',1,0.25),('CURRENTDAY',0,41),"
                      "('CURRENTSEASON',0,2),('ODD',0,'text'),('BIG',0,99999999999)";
    RawExec(path, sql);
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
    // The rows must be read before ProgressStore opens the file, since opening it changes the
    // layout. Each gets the prefix "1|", which gives the format of Rows, for example
    // 1|'CHARACTERLEVEL'|0|7. Ordering by key alone matches too, as every row ends up in one slot.
    std::vector<std::string> oldRows;
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(raw, "SELECT quote(key), kind, quote(value) FROM progress ORDER BY key", -1, &st,
                           nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            oldRows.push_back(std::string("1|") + reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) +
                              "|" + reinterpret_cast<const char*>(sqlite3_column_text(st, 1)) + "|" +
                              reinterpret_cast<const char*>(sqlite3_column_text(st, 2)));
        sqlite3_finalize(st);
    }
    sqlite3_close(raw);
    {
        ProgressStore s(path);
        EXPECT_TRUE(s.durable());
        EXPECT_EQ(s.slot(), 1);
        // The keys are spelled out as they stand in the old rows, so a changed key constant could
        // not hide a row that is no longer found.
        EXPECT_EQ(s.GetInt("CHARACTER"), 2);
        EXPECT_EQ(s.GetInt("CHARACTERLEVEL"), 7);
        EXPECT_EQ(s.GetInt("QUEST10COUNT"), 2);
        // The stored 0.8999999761581421 is the float 0.9f widened to a double, so it narrows back
        // to the same float.
        EXPECT_FLOAT_EQ(s.GetFloat("BUYUME_Y"), 0.9f);
        EXPECT_EQ(s.GetInt("CURRENTSEASON"), 2);
        EXPECT_FALSE(s.SlotInUse(2));
        EXPECT_FALSE(s.SlotInUse(3));
    }
    std::string want;
    for (const std::string& r : oldRows) want += r + "\n";
    // No slot is passed to Rows, so the comparison also fails if a row was duplicated into slot 2
    // or 3. The unreadable rows are ODD, text under kind 0, and BIG, which does not fit in 32
    // bits.
    EXPECT_EQ(Rows(path), want) << "every row, the unreadable ones too, is in slot 1 as it was";
    // The store as it was before the move is kept as the newest backup.
    ASSERT_TRUE(fs::exists(path + ".backup-1"));
    ProgressStore backup(path + ".backup-1");
    EXPECT_EQ(backup.GetInt("CHARACTERLEVEL"), 7);
}

TEST(SaveSlots, BackupsRotateAndADamagedStoreIsMovedAsideAndRestoredFromTheNewest) {
    // One way to ruin a closed store: a label for failure messages, and a function that is given
    // the store's path.
    struct Damage {
        const char* what;
        std::function<void(const std::string&)> apply;
    };
    const Damage damages[] = {
        {"garbage over the whole file",
         [](const std::string& p) {
             std::ofstream(p, std::ios::binary | std::ios::trunc) << "not a store at all";
         }},
        {"pages overwritten after the header",
         [](const std::string& p) {
             // Opening for both input and output keeps the existing bytes; output alone would
             // empty the file.
             std::fstream f(p, std::ios::binary | std::ios::in | std::ios::out);
             // SQLite's header is the first 100 bytes, so the file still starts like a real
             // database. Bytes 1024 to 4023 are the ones overwritten.
             f.seekp(1024);
             f << std::string(3000, '\x5a');
         }},
        {"another program's database", [](const std::string& p) {
             // The old file must go first, or the table would just be added to the store. What
             // results is a sound SQLite database, so only its content tells that it is not the
             // game's.
             fs::remove(p);
             RawExec(p, "CREATE TABLE notes(body TEXT); INSERT INTO notes VALUES('x');");
         }}};
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        TempDir dir;
        const std::string path = dir.File("progress.db");
        {
            ProgressStore s(path);
            // Five backups are made and three stay: level 5 in backup-1, level 4 in backup-2 and
            // level 3 in backup-3.
            for (int level = 1; level <= 5; ++level) {
                s.SetInt("CHARACTERLEVEL", level);
                ASSERT_TRUE(s.KeepBackup());
            }
            s.SelectSlot(2);
            // This change exists in no backup, so a restore loses it. The last backup was taken
            // with slot 1 in play, which is why the reopened store is expected in slot 1.
            s.SetInt("CHARACTERLEVEL", 9);  // after the last backup
        }
        // At most three, newest first.
        EXPECT_TRUE(fs::exists(path + ".backup-3"));
        EXPECT_FALSE(fs::exists(path + ".backup-4"));
        EXPECT_EQ(ProgressStore(path + ".backup-3").GetInt("CHARACTERLEVEL"), 3);
        d.apply(path);
        // Taken before the store is opened again, because opening moves the damaged file away and
        // puts a restored one at this path.
        const std::string damaged = ReadBytes(path);
        LogCapture log;
        {
            ProgressStore s(path);
            EXPECT_TRUE(s.durable());
            EXPECT_EQ(s.slot(), 1);
            EXPECT_EQ(s.GetInt("CHARACTERLEVEL"), 5) << "the newest backup is in play";
            EXPECT_NE(s.setAsideNotice().find("backup"), std::string::npos) << s.setAsideNotice();
            EXPECT_NE(s.setAsideNotice().find("progress.db.bad-"), std::string::npos) << s.setAsideNotice();
        }
        // The damaged file is beside it, byte for byte; the backups are kept.
        std::string aside;
        // The end of the new name is not known here, so the file is found by its prefix. A WAL set
        // aside with it is skipped, leaving the bytes of the database itself. If nothing matches,
        // the string stays empty and the comparison fails.
        for (auto& [name, bytes] : dir.Snapshot())
            if (name.rfind("progress.db.bad-", 0) == 0 && name.find("-wal") == std::string::npos)
                aside = bytes;
        EXPECT_EQ(aside, damaged);
        EXPECT_EQ(ProgressStore(path + ".backup-1").GetInt("CHARACTERLEVEL"), 5);
    }
}

TEST(SaveSlots, ADamagedStoreWithoutASoundBackupStartsANewGameAndSaysSo) {
    TempDir dir;
    const std::string path = dir.File("progress.db");
    // Both streams are temporaries that close at the end of their statement, so the bytes are in
    // the files before the store opens them.
    std::ofstream(path, std::ios::binary) << "my notes";
    std::ofstream(path + ".backup-1", std::ios::binary) << "not a backup either";
    ProgressStore s(path);
    EXPECT_TRUE(s.durable());
    EXPECT_EQ(s.GetInt("CHARACTERLEVEL"), 0);
    EXPECT_NE(s.setAsideNotice().find("a new game has begun"), std::string::npos) << s.setAsideNotice();
    // A backup that cannot be used is left alone: neither deleted nor replaced by a copy of the
    // new game.
    EXPECT_EQ(ReadBytes(path + ".backup-1"), "not a backup either");
}

TEST(SaveFiles, ASlotExportedImportsIntoAnotherSlotExactly) {
    TempDir dir;
    // The folder is declared before the store, so the store is destroyed, and its files closed,
    // first.
    ProgressStore s(dir.File("progress.db"));
    s.SelectSlot(2);
    PlaySome(s, 3);
    s.SetFloat(keys::kGrowthZ, 0.1f + 0.2f);  // a float whose short form needs all nine digits
    std::string text, error;
    ASSERT_TRUE(s.ExportSlot(2, &text, &error)) << error;
    EXPECT_NE(text.find("\"CHARACTERLEVEL\": 5"), std::string::npos) << text;
    EXPECT_NE(text.find("\"BUYUME_X\": 1.0"), std::string::npos) << "floats keep a short form: " << text;
    // Slot 2 is in play while slot 3 is filled, so an import does not need its target to be
    // selected.
    ASSERT_TRUE(s.ImportSlot(3, text, &error)) << error;
    ASSERT_TRUE(s.Commit());
    // The same rows but for the slot number at the start of each.
    std::string renumbered = Rows(dir.File("progress.db"), 2);
    // Puts a 3 at the start of each row. After the last newline the next position equals the
    // string's size, which ends the loop; an empty string never enters it. This works because slot
    // numbers have one digit.
    for (size_t at = 0; at < renumbered.size(); at = renumbered.find('\n', at) + 1) renumbered[at] = '3';
    EXPECT_EQ(Rows(dir.File("progress.db"), 3), renumbered);
    // Exported again, the copy gives the same file.
    std::string again;
    ASSERT_TRUE(s.ExportSlot(3, &again, &error));
    // Equal text from slots 2 and 3 means that the file does not record which slot it came from.
    EXPECT_EQ(again, text);
    // An empty slot has nothing to export; a slot number out of range is
    // refused.
    EXPECT_FALSE(s.ExportSlot(1, &again, &error));
    EXPECT_NE(error.find("holds no game"), std::string::npos) << error;
    EXPECT_FALSE(s.ImportSlot(4, text, &error));
    // Slot 1 was never written, and neither the refused export nor the refused import may make it
    // look used.
    EXPECT_FALSE(s.SlotInUse(1));
}

TEST(SaveFiles, EveryKeyOfTheGameIsOneASavedGameCarries) {
    const char* ints[] = {keys::kResetGame,       keys::kCharacter,      keys::kFirstPlay,
                          keys::kTutorialShowed,  keys::kCharacterLevel, keys::kCurrentXP,
                          keys::kBabyControl,     keys::kWomanControl,   keys::kQuestNumberCounter,
                          keys::kQuestsCompleted, keys::kCurrentDay,     keys::kCurrentSeason};
    const char* floats[] = {keys::kGrowthX, keys::kGrowthY, keys::kGrowthZ, keys::kDayLength,
                            keys::kCurrentTime};
    for (const char* k : ints) {
        // CheckKey returns an empty string for an accepted pair and a reason otherwise. Each key
        // is tried with both kinds of value, since the kind must match even when the number is a
        // plain 0.
        EXPECT_EQ(save_file::CheckKey(k, SaveValue{false, 0, 0}), "") << k;
        EXPECT_NE(save_file::CheckKey(k, SaveValue{true, 0, 0}), "") << k << " is a whole number";
    }
    for (const char* k : floats) {
        EXPECT_EQ(save_file::CheckKey(k, SaveValue{true, 0, 0.5f}), "") << k;
        EXPECT_NE(save_file::CheckKey(k, SaveValue{false, 0, 0}), "") << k << " is a number";
    }
    // The numbers cover one, two and three digits, including the step from 9 to 10.
    for (int q : {0, 9, 10, 123})
        EXPECT_EQ(save_file::CheckKey(keys::QuestCountKey(q), SaveValue{false, 4, 0}), "") << q;
}

namespace {

// A saved-game file with the right checksum for whatever it holds, so that
// the check under test is the one that refuses it.
std::string Signed(const std::string& keysJson, const SaveKeys& keys, const std::string& version = "1") {
    return "{\"format\": \"Wildhood saved game\", \"version\": " + version + ", \"keys\": {" + keysJson +
           "}, \"checksum\": \"" + save_file::Checksum(keys) + "\"}";
}
// In a SaveValue the flag says whether the value is a float; the whole number and the float
// follow, and the one not in use is 0.
SaveKeys Int(const std::string& k, int v) {
    return {{k, SaveValue{false, v, 0}}};
}
SaveKeys Float(const std::string& k, float v) {
    return {{k, SaveValue{true, 0, v}}};
}

}  // namespace

TEST(SaveFiles, HostileFilesAreRefusedWithAReasonAndChangeNothing) {
    TempDir dir;
    const std::string path = dir.File("progress.db");
    std::string good;
    {
        // Slot 1 gets level 3 and slot 2 level 4, while slot 3 stays empty. That leaves both a
        // used slot and a free one as import targets.
        ProgressStore s(path);
        PlaySome(s, 1);
        s.SelectSlot(2);
        PlaySome(s, 2);
        std::string error;
        ASSERT_TRUE(s.ExportSlot(2, &good, &error));
    }
    const size_t levelAt = good.find("\"CHARACTERLEVEL\": 4");
    // This has to stop the test, since replace would throw if given npos as its position.
    ASSERT_NE(levelAt, std::string::npos) << good;
    std::string edited = good;
    // The 19 characters are the key with its quotes (16), the colon, the space and the digit 4.
    // The result is still well-formed JSON, but its checksum belongs to level 4.
    edited.replace(levelAt, 19, "\"CHARACTERLEVEL\": 99");

    struct Case {
        const char* what;
        std::string text;
        const char* says;
    };
    // Each case names a fragment that the error must contain, so a file refused for the wrong
    // reason fails the test too. For the key given twice, the checksum is made from the second
    // value, 4.
    const Case cases[] = {
        {"empty", "", "empty"},
        {"a text file", "eggs, milk, bread\n", "not a Wildhood saved game"},
        {"a JSON list", "[1, 2, 3]", "not a Wildhood saved game"},
        {"another program's JSON", "{\"format\": \"notes\", \"version\": 1}", "not a Wildhood saved game"},
        {"cut short", good.substr(0, good.size() / 2), "cut short"},
        {"cut before the checksum", good.substr(0, good.find("\"checksum\"")), "cut short"},
        {"no checksum",
         "{\"format\": \"Wildhood saved game\", \"version\": 1, \"keys\": {\"CHARACTERLEVEL\": 3}}",
         "no checksum"},
        {"a value edited", edited, "checksum does not match"},
        {"a newer version", Signed("\"CHARACTERLEVEL\": 3", Int("CHARACTERLEVEL", 3), "2"), "newer Wildhood"},
        {"version 0", Signed("\"CHARACTERLEVEL\": 3", Int("CHARACTERLEVEL", 3), "0"), "format version 0"},
        {"a version in words", Signed("\"CHARACTERLEVEL\": 3", Int("CHARACTERLEVEL", 3), "\"one\""),
         "no format version"},
        {"a key the game does not know", Signed("\"GOLD\": 3", Int("GOLD", 3)), "\"GOLD\" is not a key"},
        {"a quest key with a leading zero", Signed("\"QUEST01COUNT\": 3", Int("QUEST01COUNT", 3)),
         "not a key"},
        {"a level with a fraction", Signed("\"CHARACTERLEVEL\": 3.5", Float("CHARACTERLEVEL", 3.5f)),
         "must be a whole number"},
        {"a level as text", Signed("\"CHARACTERLEVEL\": \"3\"", Int("CHARACTERLEVEL", 3)),
         "must be a whole number"},
        {"growth as text", Signed("\"BUYUME_X\": \"big\"", Float("BUYUME_X", 1)), "must be a number"},
        {"growth as a list", Signed("\"BUYUME_X\": [1]", Float("BUYUME_X", 1)), "must be a number"},
        {"day 95 of a season", Signed("\"CURRENTDAY\": 95", Int("CURRENTDAY", 95)), "from 0 to 89"},
        {"season -1", Signed("\"CURRENTSEASON\": -1", Int("CURRENTSEASON", -1)), "from 0 to 3"},
        {"a flag of 2", Signed("\"BABYCONTROL\": 2", Int("BABYCONTROL", 2)), "from 0 to 1"},
        {"time past the day's end", Signed("\"CURRENTTIME\": 2.5", Float("CURRENTTIME", 2.5f)),
         "from 0 to 1"},
        {"a negative level", Signed("\"CHARACTERLEVEL\": -4", Int("CHARACTERLEVEL", -4)), "must be"},
        {"a level beyond 32 bits", Signed("\"CHARACTERLEVEL\": 99999999999", {}), "beyond the range"},
        {"a float beyond a float", Signed("\"DAYLENGTH\": 1e300", {}), "not a number a saved game can hold"},
        {"an animal past the carousel's room", Signed("\"CHARACTER\": 40", Int("CHARACTER", 40)),
         "from 0 to 31"},
        {"a key twice", Signed("\"CHARACTERLEVEL\": 3, \"CHARACTERLEVEL\": 4", Int("CHARACTERLEVEL", 4)),
         "twice"},
        {"a field of another format",
         "{\"format\": \"Wildhood saved game\", \"version\": 1, \"keys\": {}, \"checksum\": \"" +
             save_file::Checksum({}) + "\", \"run\": \"rm -rf /\"}",
         "does not"},
        {"keys that are not an object",
         "{\"format\": \"Wildhood saved game\", \"version\": 1, \"keys\": 3, \"checksum\": \"x\"}",
         "holds no progress"},
        {"far too large",
         "{\"format\": \"Wildhood saved game\", \"pad\": \"" + std::string(300000, 'x') + "\"}", "too large"},
        {"bytes that are not text", "{\"format\": \"Wildhood \xff\xfe\"}", "not JSON"},
    };
    ProgressStore s(path);
    ASSERT_TRUE(s.durable());
    // Taken after the store is open, so that files which opening itself creates or changes are not
    // counted as changes made by an import.
    const auto before = dir.Snapshot();
    const std::string slot1 = Rows(path, 1), slot2 = Rows(path, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Slot 1 holds a game and slot 3 is empty, so a refusal is checked both where an import
        // would overwrite and where it would fill.
        for (int slot : {1, 3}) {
            // A new string for each call, so a message left from the previous one cannot satisfy
            // the check.
            std::string error;
            EXPECT_FALSE(s.ImportSlot(slot, c.text, &error));
            EXPECT_NE(error.find(c.says), std::string::npos) << "said: " << error;
        }
        // Nothing may be left waiting either: a value queued by a refused import would reach the
        // disk with the next commit, after the checks on the file had passed.
        EXPECT_EQ(s.pendingCount(), 0);
    }
    EXPECT_FALSE(s.SlotInUse(3));
    EXPECT_EQ(s.GetSlotInt(1, keys::kCharacterLevel), 3);
    EXPECT_EQ(Rows(path, 1), slot1);
    EXPECT_EQ(Rows(path, 2), slot2);
    EXPECT_EQ(Rows(path, 3), "");
    // The snapshot holds names and contents, so a new file, a missing one or a changed byte would
    // all show.
    EXPECT_EQ(dir.Snapshot(), before) << "no file changed, no backup was made";
    // The untouched file imports (the table refuses for the reasons above,
    // not for the store).
    std::string error;
    // This comes last because it is the one import that changes the store. It goes into slot 3,
    // which the refused files were also aimed at.
    EXPECT_TRUE(s.ImportSlot(3, good, &error)) << error;
}
