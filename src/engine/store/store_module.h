// The engine module that owns each engine's ProgressStore and commits the
// keys changed in a frame at the end of that frame (and on close).
#pragma once

#include <memory>

#include "common/engine.h"
#include "common/store.h"

namespace wh {

class StoreModule : public EngineModule {
  public:
    void OnEngineStart(Engine& engine) override;
    void OnEngineStop(Engine& engine) override;
    void EndFrame(Engine& engine) override;
    ProgressStore* store() const { return store_.get(); }

  private:
    std::unique_ptr<ProgressStore> store_;
};

}  // namespace wh
