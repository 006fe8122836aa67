// DestructObject: hit points, the broken replacement and the drop.
#include "items/destruct_object.h"

#include "character/character_status.h"
#include "common/scene.h"
#include "items/pickup_common.h"

namespace wh {

// Turns hits into lost hit points and, once those run out, swaps the object for its pieces, with
// AddParticle showing the effect of each hit.
WH_REGISTER_COMPONENT(DestructObject);
void DestructObject::Describe(ClassBuilder& d) {
    using D = DestructObject;
    d.Field("HP", &D::HP)
        .Field("ObjectReplace", &D::ObjectReplace)
        .Field("ParticleObject", &D::ParticleObject)
        .Field("ItemDropAfterDead", &D::ItemDropAfterDead)
        .Field("ItemLifeTime", &D::ItemLifeTime)
        .Field("SoundHit", &D::SoundHit)
        .Field("SoundDestruct", &D::SoundDestruct);
}

void DestructObject::AddParticle(Vec3 pos) {
    SceneObject* effect = ParticleObject.get();
    if (!effect) return;
    if (SceneObject* copy = scene().Instantiate(effect, pos, object().rotation()))
        scene().Destroy(copy, kParticleLifeTime);
}

int DestructObject::ApplayDamage(int damage, Vec3, SceneObject*) {
    if (AudioClip* hit = PickSound(SoundHit)) Audio::PlayClipAtPoint(scene(), hit, position());
    AddParticle(position());
    // The damage is widened before the minus sign because negating the lowest int would overflow;
    // 12 HP less 5 leaves 7, and negative damage adds HP.
    HP = SaturatedAdd(HP, -static_cast<long long>(damage));
    // Broken already in this frame: the pieces and the drop are out.
    if (HP > 0 || object().isBeingDestroyed()) return damage;
    SceneObject* pieces = ObjectReplace.get();
    // HP is already lowered here, so an object without pieces stays in the scene and its HP can go
    // on falling below 0.
    if (!pieces) return damage;
    PlayAt(scene(), SoundDestruct, position());
    if (SceneObject* copy = scene().Instantiate(pieces, position(), object().rotation()))
        scene().Destroy(copy, kPiecesLifeTime);
    // From here on isBeingDestroyed turns away a second break, while the object still exists for
    // ThrowDrop to use.
    scene().Destroy(gameObject());
    ThrowDrop(*this, ItemDropAfterDead, ItemLifeTime);
    return damage;
}

}  // namespace wh
