// Store module: makes the engine's ProgressStore on the configured path and
// commits it at the end of every frame.
#include "engine/store/store_module.h"

#include <cstdlib>

namespace wh {

WH_ENGINE_MODULE(StoreModule, 500);

void StoreModule::OnEngineStart(Engine& engine) {
    std::string path = engine.config().storePath;
    if (path.empty())
        if (const char* env = std::getenv("WH_STORE_PATH"); env && *env) path = env;
    if (path.empty()) path = ProgressStore::DefaultPath();
    store_ = std::make_unique<ProgressStore>(path);
}

void StoreModule::OnEngineStop(Engine&) {
    if (store_) store_->Commit();
    store_.reset();
}

void StoreModule::EndFrame(Engine&) {
    if (store_ && store_->pendingCount() > 0) store_->Commit();
}

ProgressStore* ProgressStore::Of(Engine& engine) {
    auto* m = engine.module<StoreModule>();
    return m ? m->store() : nullptr;
}

}  // namespace wh
