// EnemySpawner: activation by the player's distance, the count of live
// enemies, the spawn timer and the drop onto the ground.
#include "ai/enemy_spawner.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "common/clock.h"
#include "common/physics.h"
#include "common/random.h"
#include "common/scene.h"
#include "common/settings.h"

namespace wh {

WH_REGISTER_COMPONENT(EnemySpawner);
void EnemySpawner::Describe(ClassBuilder& d) {
    using S = EnemySpawner;
    d.Field("Objectman", &S::Objectman)
        .Field("TimeSpawn", &S::TimeSpawn)
        .Field("MaxObject", &S::MaxObject)
        .Field("PlayerTag", &S::PlayerTag)
        .Field("PlayerEnter", &S::PlayerEnter)
        .Field("timetemp", &S::timetemp)
        .Field("indexSpawn", &S::indexSpawn)
        .Field("spawnList", &S::spawnList)
        .Field("OnActive", &S::OnActive)
        .Field("ObjectsNumber", &S::ObjectsNumber);
}

EnemySpawner::EnemySpawner() = default;

void EnemySpawner::DrawIndex() {
    indexSpawn = Random::RangeInclusive(0, static_cast<int>(Objectman.size()) - 1);
}

void EnemySpawner::Start() {
    DrawIndex();
    timetemp = clock().time();
}

Vec3 EnemySpawner::GroundBelow(Vec3 p) const {
    RaycastHit hit;
    if (Physics::Raycast(scene(), p, Vec3::Down(), hit, 1000, false)) return hit.point;
    return p;
}

int EnemySpawner::MaxCount() const {
    const Settings* s = Settings::Of(engine());
    const float f = s ? s->assists().enemies : 1.0f;
    if (MaxObject <= 0 || f == 1.0f) return MaxObject;
    const double scaled = std::llround(static_cast<double>(MaxObject) * f);
    return static_cast<int>(std::clamp(scaled, 1.0, static_cast<double>(INT_MAX)));
}

void EnemySpawner::Update() {
    OnActive = false;
    const Vec3 here = position();
    const Vec3 scale = object().lossyScale();
    if (PlayerEnter) {
        for (SceneObject* p : scene().FindObjectsWithTag(PlayerTag))
            if (Vec3::Distance(p->position(), here) < scale.x) OnActive = true;
        if (!OnActive) return;
    } else {
        OnActive = true;
    }

    ObjectsNumber = 0;
    for (const Ref<SceneObject>& e : spawnList)
        if (e) ++ObjectsNumber;

    // An empty list, or an empty entry drawn, stops the spawner.
    if (indexSpawn < 0 || indexSpawn >= static_cast<int>(Objectman.size())) return;
    SceneObject* original = Objectman[indexSpawn].get();
    if (!original) return;
    if (ObjectsNumber >= MaxCount()) return;
    const double now = clock().time();
    if (now <= timetemp + TimeSpawn) return;
    timetemp = now;

    // Whole-unit offsets in [-h, h - 1]; an area 0 wide on an axis spawns on its centre.
    auto offset = [](float size) {
        // Half the size, truncated; kept to a million units so it fits an int.
        int h = static_cast<int>(std::trunc(std::clamp(std::fabs(0.5f * size), 0.0f, 1e6f)));
        return h == 0 ? 0 : Random::RangeInclusive(-h, h - 1);
    };
    const int dx = offset(scale.x);
    const int dz = offset(scale.z);
    const Vec3 p = GroundBelow(here + Vec3(static_cast<float>(dx), 0, static_cast<float>(dz)));
    if (SceneObject* copy = scene().Instantiate(original, p, Quat::Identity())) spawnList.push_back(copy);
    DrawIndex();
}

}  // namespace wh
