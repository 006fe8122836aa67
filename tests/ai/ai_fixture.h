// A small world for the enemy tests: a headless engine at a fixed delta time,
// a floor, enemy animals with the real character parts (CharacterSystem,
// CharacterMotor, CharacterStatus, CharacterAttack on a CharacterController)
// and plain objects to be hunted.
#pragma once

#include <gtest/gtest.h>

#include "character/character_attack.h"
#include "character/character_motor.h"
#include "character/character_status.h"
#include "character/character_system.h"
#include "common/engine.h"
#include "common/nav.h"
#include "common/physics.h"
#include "common/random.h"

namespace wh::test {

inline EngineConfig AIEngineConfig() {
    EngineConfig c;
    c.headless = true;
    c.storePath = ":memory:";
    c.fixedDelta = true;
    return c;
}

struct AIWorld {
    Engine engine{AIEngineConfig()};
    Scene& scene = engine.NewScene("AI");

    // A flat floor whose top is at y = 0, `half` units each way.
    SceneObject* Floor(float half) {
        SceneObject* f = scene.CreateObject("Floor");
        f->SetPosition({0, -0.5f, 0});
        f->AddComponent<BoxCollider>()->size = {2 * half, 1, 2 * half};
        return f;
    }
    SceneObject* Box(const char* name, Vec3 centre, Vec3 size) {
        SceneObject* b = scene.CreateObject(name);
        b->SetPosition(centre);
        b->AddComponent<BoxCollider>()->size = size;
        return b;
    }
    // An enemy animal standing at `at`; Controller is added last (Start order
    // does not matter: the controller finds its parts before its first frame).
    template <typename Controller>
    Controller* Enemy(Vec3 at, const char* tag = "Enemy") {
        SceneObject* e = scene.CreateObject("Enemy");
        e->SetTag(tag);
        e->SetPosition(at);
        auto* cc = e->AddComponent<CharacterController>();
        cc->radius = 0.4f;
        cc->height = 1.2f;
        cc->center = {0, 0.6f, 0};
        e->AddComponent<CharacterMotor>();
        auto* system = e->AddComponent<CharacterSystem>();
        system->Speed = 0.3f;  // 3 units a second
        system->ComboAttackLists = {"0"};
        system->AttackAnimations.resize(1);
        system->AttackAnimations[0].AttackName = "bite";
        e->AddComponent<CharacterStatus>()->HP = 50;
        e->AddComponent<CharacterAttack>();
        return e->AddComponent<Controller>();
    }
    SceneObject* Prey(Vec3 at, const char* tag = "Player") {
        SceneObject* p = scene.CreateObject("Prey");
        p->SetTag(tag);
        p->SetPosition(at);
        return p;
    }
    void Frames(int n) { engine.RunFrames(n, 0.02f); }
};

// A bite was asked of the character: its attack press was registered.
inline bool Bit(const CharacterSystem& c) {
    return c.attackStackTimeTemp > 0;
}

}  // namespace wh::test
