// The player's settings across runs: what one run sets the next run reads,
// a damaged or missing setting falls back to its default with one log line
// (the others keep their stored values), a file that is not a settings file
// is set aside, and no reset of progress touches the settings.
#include "engine/store/settings_store.h"

#include <gtest/gtest.h>

#include <string>

#include "common/engine.h"
#include "common/log.h"
#include "common/settings.h"
#include "common/store.h"
#include "store_fixture.h"

namespace wh::store_test {
namespace {

EngineConfig OnDisk(const TempDir& dir) {
    EngineConfig c;
    c.headless = true;
    c.fixedDelta = true;
    c.storePath = dir.File("progress.db");
    return c;
}

// A run that changes one of every kind of setting.
void ChangeEverything(Settings& s) {
    s.SetSound({0.8f, 0.3f, 0.6f, 0.1f, true});
    s.SetAssists({0.75f, 1.25f, 2.0f, DeathCost::WakeInDen});
    s.SetFrameCap(30);
    ASSERT_EQ(s.BindControl("TurnLeft", ControlMap::kKeyboard, "U"), "");
    ASSERT_EQ(s.BindControl("Attack", ControlMap::kKeyboard, "J"), "");  // J was TurnLeft's
    ASSERT_EQ(s.BindControl("Attack", ControlMap::kGamepad, "Pad RB"),
              "Pad RB is already Switch camera. "
              "Give Switch camera another pad first.");
    ASSERT_EQ(s.BindControl("Camera", ControlMap::kGamepad, "Pad LB"), "");
    ASSERT_EQ(s.BindControl("Attack", ControlMap::kGamepad, "Pad RB"), "");
}

void ExpectChanged(const Settings& s) {
    EXPECT_EQ(s.sound(), (SoundSettings{0.8f, 0.3f, 0.6f, 0.1f, true}));
    EXPECT_EQ(s.difficulty(), Difficulty::Custom);
    EXPECT_EQ(s.assists(), (Assists{0.75f, 1.25f, 2.0f, DeathCost::WakeInDen}));
    EXPECT_EQ(s.frameCap(), 30);
    EXPECT_EQ(s.controls().Key("Attack"), "J");
    EXPECT_EQ(s.controls().Key("TurnLeft"), "U");
    EXPECT_EQ(s.controls().Pad("Attack"), "Pad RB");
    EXPECT_EQ(s.controls().Pad("Camera"), "Pad LB");
}

TEST(SettingsStore, EverySettingSurvivesARestartAndStartsAtTodaysGame) {
    TempDir dir;
    {
        LogCapture log;
        Engine first(OnDisk(dir));
        Settings* s = Settings::Of(first);
        ASSERT_NE(s, nullptr);
        // A first run: the defaults are the game as it plays without settings,
        // and nothing is said about settings that were never stored.
        EXPECT_EQ(s->sound(), SoundSettings{});
        EXPECT_EQ(s->difficulty(), Difficulty::Normal);
        EXPECT_EQ(s->assists(), Assists{});
        EXPECT_EQ(s->frameCap(), 0);
        EXPECT_TRUE(s->controls().IsDefault());
        EXPECT_EQ(log.Count("settings"), 0);
        ChangeEverything(*s);
        first.RunFrames(1, 0.02f);  // written at the end of the frame
    }
    EXPECT_TRUE(fs::exists(dir.File("progress.settings.db")));
    LogCapture log;
    Engine second(OnDisk(dir));
    ExpectChanged(*Settings::Of(second));
    EXPECT_EQ(log.Count("settings"), 0);
}

TEST(SettingsStore, ADamagedSettingFallsBackWithOneLineAndTheRestAreRead) {
    struct Case {
        const char* name;
        const char* stored;  // nullptr: the row is missing
    };
    const Case cases[] = {
        {"sound.master", "loud"},   {"sound.music", "1.5"},      {"sound.mute", "yes"},
        {"sound.effects", nullptr}, {"difficulty", "Nightmare"}, {"frameCap", "45"},
        {"key.Attack", "Escape"},  // a fixed key
        {"key.Drink", "Space"},    // Bite's key
        {"pad.Love", "Pad Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        {
            Engine first(OnDisk(dir));
            Settings& s = *Settings::Of(first);
            s.SetSound({0.5f, 0.5f, 0.5f, 0.5f, false});
            s.SetDifficulty(Difficulty::Wild);
            s.SetFrameCap(60);
            first.RunFrames(1, 0.02f);
        }
        const std::string file = dir.File("progress.settings.db");
        if (c.stored)
            RawExec(file, std::string("UPDATE settings SET value = '") + c.stored + "' WHERE name = '" +
                              c.name + "'");
        else
            RawExec(file, std::string("DELETE FROM settings WHERE name = '") + c.name + "'");

        LogCapture log;
        Engine second(OnDisk(dir));
        const Settings& s = *Settings::Of(second);
        EXPECT_EQ(log.Count(std::string("\"") + c.name + "\""), 1) << "one line names the setting";
        EXPECT_EQ(log.Count("settings"), 1) << "and no other setting is spoken of";
        const std::string n = c.name;
        // The damaged one is at its default, every other as stored.
        EXPECT_FLOAT_EQ(s.sound().master, n == "sound.master" ? 1.0f : 0.5f);
        EXPECT_FLOAT_EQ(s.sound().music, n == "sound.music" ? 1.0f : 0.5f);
        EXPECT_FLOAT_EQ(s.sound().effects, n == "sound.effects" ? 1.0f : 0.5f);
        EXPECT_FALSE(s.sound().mute);
        EXPECT_EQ(s.difficulty(), n == "difficulty" ? Difficulty::Normal : Difficulty::Wild);
        EXPECT_EQ(s.frameCap(), n == "frameCap" ? 0 : 60);
        EXPECT_TRUE(s.controls().IsDefault());
    }
}

TEST(SettingsStore, AFileThatIsNotOursIsSetAsideAndTheSettingsStartAfresh) {
    TempDir dir;
    const std::string file = dir.File("progress.settings.db");
    {
        std::ofstream out(file, std::ios::binary);
        out << "these are not the settings you are looking for, and never were a database";
    }
    {
        LogCapture log;
        Engine e(OnDisk(dir));
        EXPECT_EQ(log.Count("moved to"), 1);
        EXPECT_EQ(Settings::Of(e)->sound(), SoundSettings{});
        Settings::Of(e)->SetFrameCap(60);
        e.RunFrames(1, 0.02f);
    }
    int setAside = 0;
    for (const auto& [name, bytes] : dir.Snapshot())
        if (name.starts_with("progress.settings.db.bad-")) {
            ++setAside;
            EXPECT_TRUE(bytes.starts_with("these are not")) << "kept unchanged";
        }
    EXPECT_EQ(setAside, 1);
    Engine again(OnDisk(dir));
    EXPECT_EQ(Settings::Of(again)->frameCap(), 60);
}

TEST(SettingsStore, NoResetOfProgressChangesTheSettings) {
    TempDir dir;
    {
        Engine e(OnDisk(dir));
        ChangeEverything(*Settings::Of(e));
        ProgressStore::Of(e)->SetInt("CHARACTERLEVEL", 4);
        e.RunFrames(1, 0.02f);
        // The pause menu's reset and a new animal both end in wiping the store.
        ProgressStore::Of(e)->DeleteAll();
        e.RunFrames(1, 0.02f);
        ExpectChanged(*Settings::Of(e));
    }
    // A saved game that cannot be read is set aside: the settings stay too.
    {
        std::ofstream out(dir.File("progress.db"), std::ios::binary | std::ios::trunc);
        out << "damaged beyond reading";
    }
    Engine e(OnDisk(dir));
    EXPECT_EQ(ProgressStore::Of(e)->GetInt("CHARACTERLEVEL"), 0);
    ExpectChanged(*Settings::Of(e));
}

TEST(SettingsStore, TheFileLiesBesideTheProgressStore) {
    EXPECT_EQ(SettingsStore::PathBeside("/home/a/.local/share/wildhood/progress.db"),
              "/home/a/.local/share/wildhood/progress.settings.db");
    EXPECT_EQ(SettingsStore::PathBeside("/tmp/save"), "/tmp/save.settings");
    EXPECT_EQ(SettingsStore::PathBeside(":memory:"), ":memory:");
}

}  // namespace
}  // namespace wh::store_test
