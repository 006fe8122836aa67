// The physics engine module: steps each scene's world at the fixed 0.02 s,
// after the components' FixedUpdate, and silences callbacks while a scene unloads.
#include "common/engine.h"
#include "engine/core/engine_module.h"
#include "engine/physics/physics_world.h"

namespace wh {

class PhysicsModule : public EngineModule {
  public:
    void OnSceneLoaded(Scene& s) override { PhysicsWorld::Of(s).Sync(); }
    void OnSceneUnloading(Scene& s) override {
        if (auto* w = SceneRuntime::FindService<PhysicsWorld>(s)) w->SetUnloading();
    }
    void FixedStep(Scene& s, float dt) override { PhysicsWorld::Of(s).Step(dt); }
};

WH_ENGINE_MODULE(PhysicsModule, 200);

}  // namespace wh
