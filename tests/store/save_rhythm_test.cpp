// When the web build commits the progress store: a change to any key within
// a second (after the short gathering wait), the frequent keys (the time of
// day) only every few seconds, and what the store counts as pending to
// frequent keys, which that rhythm is fed with.
#include "engine/store/save_rhythm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/store.h"
#include "store/store_fixture.h"

using namespace wh;
using namespace wh::store_test;

namespace {

// One frame of a case: the time it runs at, what the store holds pending,
// and whether that frame must commit.
struct Frame {
    double now;
    bool other;
    bool frequent;
    bool commits;
};

struct Case {
    const char* name;
    std::vector<Frame> frames;
};

}  // namespace

TEST(SaveRhythm, CommitsMilestonesWithinASecondAndTheClockEveryFewSeconds) {
    const double g = SaveRhythm::kGather, w = SaveRhythm::kFrequentWait;
    ASSERT_LT(g, 1.0);   // a milestone is in the browser's storage within a second
    ASSERT_LT(w, 10.0);  // the time of day a killed tab leaves is under ten seconds old
    const std::vector<Case> cases = {
        {"nothing pending never commits", {{0, false, false, false}, {100, false, false, false}}},
        {"a milestone waits the gathering time, then commits",
         {{1, true, false, false}, {1 + g / 2, true, false, false}, {1 + g, true, false, true}}},
        {"the clock alone waits the frequent wait",
         {{0, false, true, false},
          {w / 2, false, true, false},
          {w - 0.01, false, true, false},
          {w, false, true, true}}},
        {"a milestone takes the waiting clock along early",
         {{0, false, true, false}, {2, true, true, false}, {2 + g, true, true, true}}},
        {"after a commit both waits start again",
         {{0, true, true, false},
          {g, true, true, true},
          {g + 0.01, false, true, false},
          {g + w - 0.02, false, true, false},
          {g + 0.01 + w, false, true, true}}},
        {"a commit made elsewhere (the page hidden) restarts the waits",
         {{0, false, true, false},
          {5, false, false, false},
          {6, false, true, false},
          {w + 0.5, false, true, false},
          {6 + w, false, true, true}}},
        {"a clock that went back restarts the waits rather than waiting forever",
         {{50, false, true, false}, {1, false, true, false}, {1 + w, false, true, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveRhythm rhythm;
        for (size_t i = 0; i < c.frames.size(); ++i) {
            const Frame& f = c.frames[i];
            const bool due = rhythm.Due(f.now, f.other, f.frequent);
            EXPECT_EQ(due, f.commits) << "frame " << i << " at " << f.now;
            if (due) rhythm.Committed();
        }
    }
}

TEST(ProgressStore, CountsThePendingChangesToFrequentKeys) {
    TempDir dir;
    {
        ProgressStore store(dir.File("progress.db"));
        store.MarkFrequent("CURRENTTIME");
        store.SetInt("CHARACTERLEVEL", 2);
        ASSERT_TRUE(store.Commit());
        EXPECT_EQ(store.frequentPendingCount(), 0);

        store.SetFloat("CURRENTTIME", 0.25f);
        EXPECT_EQ(store.pendingCount(), 1);
        EXPECT_EQ(store.frequentPendingCount(), 1);  // only the clock: it may wait
        store.SetInt("CHARACTERLEVEL", 3);
        EXPECT_EQ(store.pendingCount(), 2);
        EXPECT_EQ(store.frequentPendingCount(), 1);  // a milestone beside it: commit soon
        ASSERT_TRUE(store.Commit());
        EXPECT_EQ(store.pendingCount(), 0);
        EXPECT_EQ(store.frequentPendingCount(), 0);

        // Clearing the whole store is a change to more than the clock.
        store.SetFloat("CURRENTTIME", 0.5f);
        store.DeleteAll();
        EXPECT_GT(store.pendingCount(), store.frequentPendingCount());

        // The frequent keys' values are kept like any other.
        store.SetFloat("CURRENTTIME", 0.75f);
        ASSERT_TRUE(store.Commit());
    }
    ProgressStore reopened(dir.File("progress.db"));
    EXPECT_FLOAT_EQ(reopened.GetFloat("CURRENTTIME"), 0.75f);
    EXPECT_EQ(reopened.GetInt("CHARACTERLEVEL"), 0);  // cleared with the rest
}
