// The rolling ground the animal benches run on: the game world's size,
// 256 x 256 units of gentle hills centred on the origin, and random points
// on it that keep clear of the edge.
#pragma once

#include "common/physics.h"
#include "common/random.h"
#include "common/scene.h"

namespace wh::bench {

// A point on the ground (y = 0; sample the ground for its height).
inline Vec3 RandomPoint() {
    return {Random::Range(-120.0f, 120.0f), 0, Random::Range(-120.0f, 120.0f)};
}

// Adds the ground to the scene: a 129 x 129 heightfield over 256 x 256 units.
inline TerrainCollider* AddRollingGround(Scene& s) {
    SceneObject* ground = s.CreateObject("Terrain");
    ground->SetPosition({-128, 0, -128});
    auto* tc = ground->AddComponent<TerrainCollider>();
    tc->width = tc->depth = 129;
    tc->size = {256, 256};
    tc->hillsAmplitude = 0.8f;
    tc->hillsWavelength = 20;
    return tc;
}

}  // namespace wh::bench
