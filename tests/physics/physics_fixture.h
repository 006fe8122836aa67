// Helpers of the physics tests: a scene with ground, boxes and walkers, and
// components that drive a controller or count the callbacks they receive.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/engine.h"
#include "common/physics.h"

namespace wh::test {

// Moves its controller by `velocity * dt` (plus gravity) every physics step.
class Walker : public Component {
    WH_COMPONENT(Walker, Component)
  public:
    Vec3 velocity;
    float fall = 0;
    bool gravity = true;
    std::vector<ControllerColliderHit> hits;
    void FixedUpdate() override;
    void OnControllerColliderHit(const ControllerColliderHit& h) override { hits.push_back(h); }
};

// Counts trigger callbacks; an optional hook runs on each.
class TriggerCounter : public Component {
    WH_COMPONENT(TriggerCounter, Component)
  public:
    int enters = 0, stays = 0, exits = 0;
    std::vector<std::string> others;                            // object names, one per Enter
    std::function<void(TriggerCounter&, Collider&, int)> hook;  // 0 enter, 1 stay, 2 exit
    void OnTriggerEnter(Collider& c) override {
        ++enters;
        others.push_back(c.object().name());
        if (hook) hook(*this, c, 0);
    }
    void OnTriggerStay(Collider& c) override {
        ++stays;
        if (hook) hook(*this, c, 1);
    }
    void OnTriggerExit(Collider& c) override {
        ++exits;
        if (hook) hook(*this, c, 2);
    }
};

struct PhysicsScene {
    Engine engine;
    Scene& scene = engine.NewScene("T");

    SceneObject* Box(const std::string& name, Vec3 pos, Vec3 size, Quat rot = Quat::Identity()) {
        SceneObject* o = scene.CreateObject(name);
        o->SetPositionAndRotation(pos, rot);
        o->AddComponent<BoxCollider>()->size = size;
        return o;
    }
    // A flat floor whose top is at y = 0.
    SceneObject* Floor(float half = 50) { return Box("Floor", {0, -0.5f, 0}, {2 * half, 1, 2 * half}); }
    SceneObject* Terrain(const Heightfield& hf, Vec3 corner) {
        SceneObject* o = scene.CreateObject("Terrain");
        o->SetPosition(corner);
        o->AddComponent<TerrainCollider>()->SetHeightfield(hf);
        return o;
    }
    // A walker whose capsule bottom is at `feet`.
    Walker* Character(const std::string& name, Vec3 feet, float radius = 0.4f, float height = 1.6f) {
        SceneObject* o = scene.CreateObject(name);
        o->SetPosition(feet + Vec3(0, height * 0.5f, 0));
        auto* cc = o->AddComponent<CharacterController>();
        cc->radius = radius;
        cc->height = height;
        return o->AddComponent<Walker>();
    }
    void Run(int frames) { engine.RunFrames(frames, 0.02f); }
};

inline float FeetY(const Walker* w) {
    auto* cc = w->GetComponent<CharacterController>();
    return w->position().y - cc->height * 0.5f;
}

}  // namespace wh::test
