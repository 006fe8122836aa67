// DestructObject: scenery that takes hits like an animal (a hollow log, a
// bush) and breaks. Every hit plays one of SoundHit, shows the hit effect at
// the object and takes the damage from HP; when HP reaches 0 or below, the
// object gives way to a copy of its ObjectReplace (the broken pieces, removed
// 5 seconds later), plays SoundDestruct and may throw out one of
// ItemDropAfterDead (removed ItemLifeTime seconds later). Without an
// ObjectReplace it cannot break. It breaks once: further hits in the frame of
// its removal only take hit points.
//
//   { "type": "DestructObject", "HP": 12, "ObjectReplace": { "template": "HollowLogPieces" },
//     "ParticleObject": { "template": "WoodChips" }, "ItemDropAfterDead": [ { "template": "Herb" }, null ],
//     "SoundHit": ["hit"], "SoundDestruct": "splash" }
#pragma once

#include <vector>

#include "character/damage_manager.h"
#include "common/audio.h"

namespace wh {

class DestructObject : public DamageManager {
    WH_COMPONENT(DestructObject, DamageManager)
  public:
    static constexpr float kPiecesLifeTime = 5;
    static constexpr float kParticleLifeTime = 1;

    int HP = 100;
    Ref<SceneObject> ObjectReplace;
    Ref<SceneObject> ParticleObject;
    std::vector<Ref<SceneObject>> ItemDropAfterDead;
    float ItemLifeTime = 5;
    std::vector<Ref<AudioClip>> SoundHit;
    Ref<AudioClip> SoundDestruct;

    // Returns `damage` as given, whatever happens.
    int ApplayDamage(int damage, Vec3 dirdamge, SceneObject* attacker) override;
    void AddParticle(Vec3 pos) override;
};

}  // namespace wh
