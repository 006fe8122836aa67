// SaveRhythm: when a store that must not commit every frame commits (see
// save_rhythm.h).
#include "engine/store/save_rhythm.h"

namespace wh {

bool SaveRhythm::Due(double now, bool otherPending, bool frequentPending) {
    if (!otherPending && !frequentPending) {
        // Nothing pending: a commit made without asking (the page was
        // hidden) took it all.
        otherSince_ = frequentSince_ = -1;
        return false;
    }
    if (otherPending && otherSince_ < 0) otherSince_ = now;
    if (frequentPending && frequentSince_ < 0) frequentSince_ = now;
    // A clock that went back (a new engine clock) restarts the waits.
    if (otherSince_ > now) otherSince_ = now;
    if (frequentSince_ > now) frequentSince_ = now;
    if (otherPending && now - otherSince_ >= kGather) return true;
    return frequentPending && now - frequentSince_ >= kFrequentWait;
}

void SaveRhythm::Committed() {
    otherSince_ = frequentSince_ = -1;
}

}  // namespace wh
