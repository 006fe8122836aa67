// When the progress store commits where every write costs: in a browser each
// commit is copied into IndexedDB (flash wear, battery), so the web build does
// not commit every frame as the desktop does. A change to any key is
// committed within a second (a task, a level, growth, a baby, a mate, money,
// items); keys marked frequent (the time of day, set every frame) wait up to
// kFrequentWait, since losing a few seconds of the clock costs the player
// nothing; and everything is committed at once when the page is hidden or
// closed (the store module commits then without asking). A commit takes every pending key, so a milestone
// also writes the latest time of day.
//
//   SaveRhythm rhythm;
//   if (rhythm.Due(now, store.pendingCount() > frequent, frequent > 0)) {
//       store.Commit();
//       rhythm.Committed();
//   }
#pragma once

namespace wh {

class SaveRhythm {
  public:
    // A change waits this long for the changes that come with it (a task
    // done writes growth, level and experience over a few frames), so they
    // go in one commit, well inside the second.
    static constexpr double kGather = 0.25;
    // How long a pending change to a frequent key may wait. With the copy
    // into the browser's storage (a few tens of ms) the time of day a killed
    // tab leaves behind is at most about this old, inside ten seconds.
    static constexpr double kFrequentWait = 8.0;

    // Called once a frame at real time `now` (seconds) with what the store
    // holds pending: true when this frame should commit.
    bool Due(double now, bool otherPending, bool frequentPending);
    // A commit took everything pending.
    void Committed();

  private:
    double otherSince_ = -1;     // when the oldest pending change to another key was first seen
    double frequentSince_ = -1;  // the same for the frequent keys
};

}  // namespace wh
