// What the pickups, drops and breakable objects share: the object a pickup
// takes away with it, one-shot sounds at a point, and the throw of a drop.
//
//   if (SceneObject* gone = PickupRemovalTarget(*this); gone->isBeingDestroyed()) return;
//   ThrowDrop(*this, ItemDropAfterDead, ItemLifeTime);   // backward and up, removed later
#pragma once

#include <vector>

#include "common/audio.h"
#include "common/object.h"

namespace wh {

// The object that goes when a pickup is collected: the world object it is a
// child of, or its own object when it stands alone. Once that object's
// removal has been asked for, the pickup has been collected.
SceneObject* PickupRemovalTarget(const Component& pickup);

// Plays `clip` once at `point` when it is set.
void PlayAt(Scene& scene, const Ref<AudioClip>& clip, Vec3 point);

// The common drop of breakables and chests: one entry of `candidates` drawn at
// random (an empty entry drops nothing) is copied 2 units above `from` with
// its rotation, thrown backward and up when it has a rigid body, and removed
// `lifeTime` seconds later. Returns the copy, if any.
SceneObject* ThrowDrop(const Component& from, const std::vector<Ref<SceneObject>>& candidates,
                       float lifeTime);

// a + b kept within an int (money and hit points from scene data may be extreme).
int SaturatedAdd(long long a, long long b);

}  // namespace wh
