// Small components and records used by the core tests: they record their
// lifecycle calls and hold references (some inside records) so copies and the
// loader can be checked.
#pragma once

#include <string>
#include <vector>

#include "common/engine.h"
#include "common/random.h"
#include "common/registry.h"

namespace wh::test {

// Every lifecycle call of every Recorder, as "name.Call".
std::vector<std::string>& Calls();

class Recorder : public Component {
    WH_COMPONENT(Recorder, Component)
  public:
    std::string label = "r";
    int updates = 0;
    std::function<void(Recorder&)> onUpdate;  // test hook, not a described field

    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void FixedUpdate() override { Log("FixedUpdate"); }
    void Update() override {
        ++updates;
        Log("Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { Log("LateUpdate"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }
    void Log(const char* what) { Calls().push_back(label + "." + what); }
};

class Base : public Component {
    WH_COMPONENT(Base, Component)
  public:
    int HP = 10;
};

class Derived : public Base {
    WH_COMPONENT(Derived, Base)
  public:
    float speed = 1.5f;
};

// References of every kind, for copies and the loader.
class Linker : public Component {
    WH_COMPONENT(Linker, Component)
  public:
    Ref<SceneObject> target;
    Ref<Base> base;
    Ref<SceneObject> prefab;
    std::vector<Ref<SceneObject>> list;
    std::vector<int> numbers;
    std::string text;
    bool flag = false;
    Vec3 offset;
    Color tint = Color::White();
    std::vector<OpBinding> onPress;
    int pressed = 0;
    void Press() { ++pressed; }
    void AddAmount(int n) { pressed += n; }
};

// Value records alone, in lists and nested, with references inside.
struct TestSlot {
    WH_RECORD(TestSlot)
    std::string item;
    int count = 0;
    Ref<SceneObject> owner;
};

struct TestBag {
    WH_RECORD(TestBag)
    std::string label = "bag";
    float weight = 1.5f;
    TestSlot main;
    std::vector<TestSlot> slots;
};

class Keeper : public Component {
    WH_COMPONENT(Keeper, Component)
  public:
    TestSlot slot;
    std::vector<TestSlot> slots;
    TestBag bag;
    std::vector<TestBag> bags;
};

// Walks randomly: makes a run depend on the seed.
class Wanderer : public Component {
    WH_COMPONENT(Wanderer, Component)
  public:
    float speed = 2.0f;
    int turns = 0;
    void Update() override {
        if (Random::Range(0, 10) == 0) ++turns;
        Vec3 dir = Quat::Euler(0, Random::Range(0.0f, 360.0f), 0).Forward();
        object().SetPosition(object().position() + dir * speed * clock().deltaTime());
    }
};

}  // namespace wh::test
