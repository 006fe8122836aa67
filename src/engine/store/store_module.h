// The engine module that owns each engine's ProgressStore, commits the keys
// changed in a frame at the end of that frame (in the web build, in the
// rhythm of save_rhythm.h; at once when the page is hidden or closed) and on
// close, and tells the player on screen while progress is not being saved.
#pragma once

#include <memory>
#include <string>

#include "common/engine.h"
#include "common/store.h"
#include "engine/core/engine_module.h"
#include "engine/store/save_rhythm.h"

namespace wh {

// The store file a run uses: `configured` (the --store option) when it is
// set, else WH_STORE_PATH, else ProgressStore::DefaultPath().
std::string StorePathFor(const std::string& configured);

class StoreModule : public EngineModule {
  public:
    void OnEngineStart(Engine& engine) override;
    void OnEngineStop(Engine& engine) override;
    void EndFrame(Engine& engine) override;
    void EndGui(Engine& engine) override;
    ProgressStore* store() const { return store_.get(); }
    // Commits everything pending now and, in the web build, copies it into
    // the browser's storage: the page is being hidden or closed.
    void SaveNow();

  private:
    std::unique_ptr<ProgressStore> store_;
    SaveRhythm rhythm_;
    double nextTry_ = 0;      // real time of the next commit try while saving fails
    double asideSince_ = -1;  // real time the set-aside notice was first shown
    int keptWrites_ = 0;      // the store's writeCount() when it was last copied to the browser
};

}  // namespace wh
