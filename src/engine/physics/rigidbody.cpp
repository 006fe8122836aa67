// Rigidbody: motion, forces, torques and the explosion push on a Bullet body.
// While the body is not in the world its velocities are kept on the component.
#include <algorithm>
#include <cmath>

#include "common/log.h"
#include "engine/physics/physics_world.h"

namespace wh {

using namespace physics_detail;

// Carries a body's motion controls to Bullet. Enabling hands the component to the scene's
// PhysicsWorld, and disabling, destroying or deleting it takes it out again. Setters and pushes
// look up the Bullet body first, and without one they fall back on the stored velocities or do
// nothing. Non-finite input is refused before anything changes, and kinematic bodies ignore
// pushes. Moves are written to the SceneObject, not to the Bullet body.
WH_REGISTER_COMPONENT(Rigidbody);

void Rigidbody::Describe(ClassBuilder& d) {
    d.Field("mass", &Rigidbody::mass)
        .Field("drag", &Rigidbody::drag)
        .Field("angularDrag", &Rigidbody::angularDrag)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("freezeRotation", &Rigidbody::freezeRotation)
        .Field("continuous", &Rigidbody::continuous)
        .Op("Sleep", &Rigidbody::Sleep)
        .Op("WakeUp", &Rigidbody::WakeUp);
}

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    // The world keys its bodies by raw Rigidbody pointer, so an entry that outlived the component
    // would dangle. Nothing is done when the scene has no world.
    if (state_ && gameObject() && gameObject()->scene())
        if (auto* w = SceneRuntime::FindService<PhysicsWorld>(*gameObject()->scene())) w->RemoveBody(this);
}

void Rigidbody::OnEnable() {
    PhysicsWorld::Of(scene()).AddBody(this);
}

void Rigidbody::OnDisable() {
    if (auto* w = SceneRuntime::FindService<PhysicsWorld>(scene())) w->RemoveBody(this);
}

void Rigidbody::OnDestroy() {
    if (state_)
        if (auto* w = SceneRuntime::FindService<PhysicsWorld>(scene())) w->RemoveBody(this);
}

namespace {
// Null means the component has no simulated body now, which is how the methods below choose
// between Bullet and the stored velocities.
btRigidBody* BodyOf(const Rigidbody* rb) {
    BodyState* s = Access::State(*rb);
    return s ? s->body.get() : nullptr;
}
bool Dynamic(const Rigidbody* rb) {
    return !rb->isKinematic;
}
}  // namespace

Vec3 Rigidbody::velocity() const {
    if (btRigidBody* b = BodyOf(this)) return FromBt(b->getLinearVelocity());
    return storedVelocity_;
}

void Rigidbody::SetVelocity(Vec3 v) {
    if (!CheckFinite(v, "velocity", gameObject())) return;
    if (btRigidBody* b = BodyOf(this)) {
        // A kinematic body is moved by its object's pose, so a velocity set on it is dropped, not
        // stored.
        if (isKinematic) return;
        b->setLinearVelocity(ToBt(v));
        // Setting a velocity in Bullet does not wake a sleeping body. A zero velocity leaves it
        // asleep.
        if (v != Vec3::Zero()) b->activate(true);
    } else {
        storedVelocity_ = v;
    }
}

Vec3 Rigidbody::angularVelocity() const {
    if (btRigidBody* b = BodyOf(this)) return FromBt(b->getAngularVelocity());
    return storedAngularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
    if (!CheckFinite(w, "angular velocity", gameObject())) return;
    if (btRigidBody* b = BodyOf(this)) {
        if (isKinematic || freezeRotation) return;
        b->setAngularVelocity(ToBt(w));
        if (w != Vec3::Zero()) b->activate(true);
    } else {
        storedAngularVelocity_ = w;
    }
}

Vec3 Rigidbody::worldCenterOfMass() const {
    // Bullet puts a body's origin at its centre of mass, so the transform's origin is the answer.
    if (btRigidBody* b = BodyOf(this)) return FromBt(b->getWorldTransform().getOrigin());
    return position();
}

void Rigidbody::AddForce(Vec3 f, ForceMode mode) {
    if (!CheckFinite(f, "force", gameObject()) || !Dynamic(this)) return;
    btRigidBody* b = BodyOf(this);
    // A zero, negative or non-finite mass counts as 1, which keeps the division below finite.
    float m = std::isfinite(mass) && mass > 0 ? mass : 1.0f;
    if (!b) {
        // Not simulated now: instant modes still change the kept velocity.
        if (mode == ForceMode::Impulse)
            storedVelocity_ += f / m;
        else if (mode == ForceMode::VelocityChange)
            storedVelocity_ += f;
        // Force and Acceleration act over a step, and without a body there is none to act in, so
        // they are dropped.
        return;
    }
    switch (mode) {
        case ForceMode::Force:
            b->applyCentralForce(ToBt(f));
            break;
        case ForceMode::Acceleration:
            // Bullet divides by mass when it integrates, so multiplying first cancels it: with
            // mass 2, an acceleration of 3 is applied as force 6.
            b->applyCentralForce(ToBt(f * m));
            break;
        case ForceMode::Impulse:
            b->applyCentralImpulse(ToBt(f));
            break;
        case ForceMode::VelocityChange:
            b->setLinearVelocity(b->getLinearVelocity() + ToBt(f));
            break;
    }
    // Bullet's apply calls leave a sleeping body asleep, and its push would not move it.
    b->activate(true);
}

void Rigidbody::AddRelativeForce(Vec3 f, ForceMode mode) {
    // The direction is turned from the object's axes to world axes first; AddForce then does the
    // checks.
    AddForce(object().TransformDirection(f), mode);
}

void Rigidbody::AddTorque(Vec3 t, ForceMode mode) {
    if (!CheckFinite(t, "torque", gameObject()) || !Dynamic(this) || freezeRotation) return;
    btRigidBody* b = BodyOf(this);
    if (!b) {
        // With no body there is no inertia to turn a torque or angular impulse into spin, so only
        // a direct velocity change can be kept.
        if (mode == ForceMode::VelocityChange) storedAngularVelocity_ += t;
        return;
    }
    auto inertiaTimes = [&](Vec3 v) {
        // I * v from the body's inverse inertia (axes with no inertia pass v through).
        btMatrix3x3 inv = b->getInvInertiaTensorWorld();
        if (std::fabs(inv.determinant()) < 1e-12f) return ToBt(v);
        return inv.inverse() * ToBt(v);
    };
    switch (mode) {
        case ForceMode::Force:
            b->applyTorque(ToBt(t));
            break;
        case ForceMode::Acceleration:
            // Bullet multiplies torque by the inverse inertia, so the inertia goes in first: 3
            // about an axis of inertia 2 becomes torque 6.
            b->applyTorque(inertiaTimes(t));
            break;
        case ForceMode::Impulse:
            b->applyTorqueImpulse(ToBt(t));
            break;
        case ForceMode::VelocityChange:
            b->setAngularVelocity(b->getAngularVelocity() + ToBt(t));
            break;
    }
    b->activate(true);
}

void Rigidbody::AddForceAtPosition(Vec3 f, Vec3 p, ForceMode mode) {
    if (!CheckFinite(f, "force", gameObject()) || !CheckFinite(p, "force position", gameObject()) ||
        !Dynamic(this))
        return;
    btRigidBody* b = BodyOf(this);
    if (!b) {
        // Without a body the point of application is lost and only the linear part can be stored.
        AddForce(f, mode);
        return;
    }
    float m = std::isfinite(mass) && mass > 0 ? mass : 1.0f;
    // Bullet wants the lever arm from the centre of mass, in world axes, not the world point
    // itself.
    btVector3 rel = ToBt(p) - b->getWorldTransform().getOrigin();
    // With no lever arm the push goes through the centre and causes no spin.
    if (freezeRotation) rel.setZero();
    switch (mode) {
        case ForceMode::Force:
            b->applyForce(ToBt(f), rel);
            break;
        case ForceMode::Acceleration:
            b->applyForce(ToBt(f * m), rel);
            break;
        case ForceMode::Impulse:
            b->applyImpulse(ToBt(f), rel);
            break;
        case ForceMode::VelocityChange:
            // An impulse of f times mass changes the linear velocity by exactly f, while the lever
            // arm still adds spin.
            b->applyImpulse(ToBt(f * m), rel);
            break;
    }
    b->activate(true);
}

// Pushes the body away from the centre, weaker with distance. A radius of zero or less means no
// range limit and full strength.
void Rigidbody::AddExplosionForce(float strength, Vec3 centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
    SceneObject* o = gameObject();
    if (!CheckFinite(strength, "explosion strength", o) || !CheckFinite(centre, "explosion centre", o) ||
        !CheckFinite(radius, "explosion radius", o) ||
        !CheckFinite(upwardsModifier, "explosion upward modifier", o))
        return;
    if (!Dynamic(this)) return;
    // The body's nearest point to the centre: on the bounds of its colliders.
    Vec3 near = worldCenterOfMass();
    bool any = false;
    Bounds all;
    for (Collider* c : o->GetComponents<Collider>()) {
        // Triggers and colliders that belong to another body must not stretch the bounds.
        if (c->attachedRigidbody() != this || c->isTrigger) continue;
        Bounds b = c->bounds();
        if (!any)
            all = b;
        else
            all = Bounds::FromMinMax(Vec3::Min(all.min(), b.min()), Vec3::Max(all.max(), b.max()));
        any = true;
    }
    if (any) near = all.ClosestPoint(centre);
    float dist = Vec3::Distance(near, centre);
    if (radius > 0 && dist > radius) return;
    // Falls linearly to zero at the radius: with radius 10 and distance 4, strength 100 becomes
    // 60.
    float falloff = radius > 0 ? 1.0f - dist / radius : 1.0f;
    // Lowering the centre tilts the push upward, so bodies are thrown away and up.
    Vec3 from = centre - Vec3(0, upwardsModifier, 0);
    Vec3 dir = (near - from).Normalized();
    // With no direction to push in, as when the nearest point is the lowered centre itself, the
    // body goes straight up.
    if (dir == Vec3::Zero()) dir = Vec3::Up();
    // Applied at the nearest point rather than the centre of mass, so an off-centre blast also
    // spins the body.
    AddForceAtPosition(dir * (strength * falloff), near, mode);
}

void Rigidbody::MovePosition(Vec3 p) {
    if (!CheckFinite(p, "position", gameObject())) return;
    object().SetPosition(p);
    // The world picks up the object's new pose when it syncs; waking lets a resting body react to
    // its new place.
    if (btRigidBody* b = BodyOf(this)) b->activate(true);
}

void Rigidbody::MoveRotation(Quat q) {
    if (!q.IsFinite()) {
        Log::Warn(Str("physics: refused a non-finite rotation on '", object().Path(), "'"));
        return;
    }
    // Scaled to unit length, so callers may pass a quaternion that has drifted.
    object().SetRotation(q.Normalized());
    if (btRigidBody* b = BodyOf(this)) b->activate(true);
}

bool Rigidbody::IsSleeping() const {
    btRigidBody* b = BodyOf(this);
    // Kinematic bodies and components without a body never report sleeping.
    return b && !isKinematic && !b->isActive();
}

void Rigidbody::Sleep() {
    if (btRigidBody* b = BodyOf(this)) {
        if (isKinematic) return;
        // Velocities are cleared first, because Bullet keeps them through sleep and the body would
        // resume its old motion on waking.
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
        b->setActivationState(ISLAND_SLEEPING);
    }
}

void Rigidbody::WakeUp() {
    // Forced activation also restarts Bullet's countdown to sleep.
    if (btRigidBody* b = BodyOf(this)) b->activate(true);
}

}  // namespace wh
