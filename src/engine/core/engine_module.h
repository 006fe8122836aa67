// An engine service's hooks into the frame loop, and how a service registers
// them. Only engine code (src/engine) makes modules; game code reaches a
// service through its components and the calls in src/common.
//
//   class PhysicsModule : public EngineModule {
//       void FixedStep(Scene& s, float dt) override { ... }
//   };
//   WH_ENGINE_MODULE(PhysicsModule, 200);   // its place in each phase
#pragma once

#include <memory>
#include <vector>

#include "common/engine.h"

namespace wh {

// One instance of each registered module is made per engine; the hooks of a
// phase run in ascending order.
class EngineModule {
  public:
    virtual ~EngineModule() = default;
    virtual void OnEngineStart(Engine&) {}
    virtual void OnEngineStop(Engine&) {}
    // After a scene's objects exist and have awoken, before any Start.
    virtual void OnSceneLoaded(Scene&) {}
    // Before a scene's objects are removed.
    virtual void OnSceneUnloading(Scene&) {}
    virtual void Input(Engine&) {}
    // After the components' FixedUpdate of each physics step.
    virtual void FixedStep(Scene&, float) {}
    virtual void Animate(Scene&, float) {}
    virtual void EndFrame(Engine&) {}
    virtual void Render(Engine&) {}
    virtual void RenderUI(Engine&) {}
    virtual void BeginGui(Engine&) {}
    // Before each component's OnGUI in the pass.
    virtual void BeforeComponentGui(Engine&) {}
    virtual void EndGui(Engine&) {}
    virtual void Present(Engine&) {}
};

struct ModuleFactory {
    const char* name;
    int order;
    std::unique_ptr<EngineModule> (*make)();
};
std::vector<ModuleFactory>& ModuleFactories();
template <typename M>
struct ModuleRegistrar {
    ModuleRegistrar(const char* name, int order) {
        ModuleFactories().push_back({name, order, [] { return std::unique_ptr<EngineModule>(new M()); }});
    }
};
#define WH_ENGINE_MODULE(Class, order) static ::wh::ModuleRegistrar<Class> wh_module_##Class(#Class, order)

}  // namespace wh
