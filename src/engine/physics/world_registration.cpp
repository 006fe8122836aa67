// The physics world's registration and rebuilds: colliders and bodies joining
// and leaving, a collider's collision object or its place in a body's
// compound, and the rigid body rebuilt from its component's settings.
#include <algorithm>
#include <cmath>

#include "common/engine.h"
#include "common/log.h"
#include "engine/physics/physics_world.h"

namespace wh {

using namespace physics_detail;

namespace {

// Linear drag as a per-second coefficient (v shrinks by drag * dt each step)
// turned into Bullet's damping fraction for a 0.02 s step.
float BulletDamping(float drag) {
    // Bullet scales velocity by (1 - damping)^dt, so the loss per step is raised to the steps in a
    // second. Drag 1 loses 0.02 a step, and 1 - 0.98^50 is about 0.636, which Bullet turns back
    // into 0.98 per step. Negative drag gives no damping.
    float perStep = std::clamp(drag * FrameClock::kFixedDeltaTime, 0.0f, 0.999f);
    return std::clamp(1.0f - std::pow(1.0f - perStep, 1.0f / FrameClock::kFixedDeltaTime), 0.0f, 1.0f);
}

}  // namespace

// Adding a collider twice does nothing. The map owns the state while order_ and the binding hold
// plain pointers to it. Both are set up before anything is attached, because RehomeObject finds
// its members through StateOf.
void PhysicsWorld::AddCollider(Collider* c) {
    if (colliders_.count(c)) return;
    auto s = std::make_unique<CS>();
    s->collider = c;
    s->object = c->gameObject();
    s->id = ++nextId_;
    s->kind = KindOf(c);
    CS* raw = s.get();
    colliders_[c] = std::move(s);
    order_.push_back(raw);  // ids ascend, so the list stays sorted
    Access::Bind(*c, raw, raw->id);
    if (raw->kind == ShapeKind::Controller) {
        // A controller is always its own object; the object's body (if any) is separate.
        Attach(*raw);
        return;
    }
    Rigidbody* rb = raw->object->GetComponent<Rigidbody>();
    // On an object with a body, Attach alone would only list a solid part; RehomeObject also
    // rebuilds the compound that contains it.
    if (rb && StateOf(rb)) {
        RehomeObject(raw->object);
    } else {
        Attach(*raw);
    }
}

void PhysicsWorld::RemoveCollider(Collider* c) {
    auto it = colliders_.find(c);
    if (it == colliders_.end()) return;
    CS* s = it->second.get();
    // Read before Detach, which clears s->body; otherwise the body would not be rebuilt.
    BS* body = s->body;
    Detach(*s);
    Access::Bind(*c, nullptr, 0);
    // Keeps the state alive to the end of the method. The body's old compound still points at this
    // collider's shape until RebuildBody replaces it.
    std::unique_ptr<CS> keep = std::move(it->second);
    colliders_.erase(it);
    std::erase(order_, s);
    std::erase(terrains_, s);
    std::erase(triggers_, s);
    if (body) {
        std::erase(body->parts, s);
        std::erase(body->triggers, s);
        RebuildBody(*body);
    }
    ExitPairsOf(c);
}

// The body is bound before RehomeObject runs, since that looks it up with StateOf to move the
// object's static colliders into it.
void PhysicsWorld::AddBody(Rigidbody* rb) {
    if (bodies_.count(rb)) return;
    auto b = std::make_unique<BS>();
    b->rb = rb;
    b->object = rb->gameObject();
    BS* raw = b.get();
    bodies_[rb] = std::move(b);
    bodyOrder_.push_back(raw);
    Access::Bind(*rb, raw);
    RehomeObject(raw->object);
}

void PhysicsWorld::RemoveBody(Rigidbody* rb) {
    auto it = bodies_.find(rb);
    if (it == bodies_.end()) return;
    BS* b = it->second.get();
    // Saves the live velocities in the component, where RebuildBody takes its starting values when
    // there is no live body.
    if (b->body) {
        Access::StoredVelocity(*rb) = FromBt(b->body->getLinearVelocity());
        Access::StoredAngularVelocity(*rb) = FromBt(b->body->getAngularVelocity());
    }
    // A copy is needed because Detach erases entries from these same two lists, and because the
    // colliders are attached again after the body is gone.
    std::vector<CS*> members = b->parts;
    members.insert(members.end(), b->triggers.begin(), b->triggers.end());
    for (CS* s : members) Detach(*s);
    DestroyBody(*b);
    // Must come before the colliders are attached again, so that Attach no longer finds a body for
    // them and makes them static.
    Access::Bind(*rb, nullptr);
    std::unique_ptr<BS> keep = std::move(it->second);
    bodies_.erase(it);
    std::erase(bodyOrder_, b);
    // Its colliders become static ones.
    for (CS* s : members) Attach(*s);
}

// Takes every collider of the object out and puts it back where it belongs now.
void PhysicsWorld::RehomeObject(SceneObject* o) {
    // The object's own colliders, in id order (not a walk over every collider
    // of the world: a spawned projectile's body would cost that each time).
    std::vector<CS*> members;
    // Controllers are left out because they never belong to a body and so keep their place.
    for (auto& c : o->components())
        if (auto* col = dynamic_cast<Collider*>(c.get()))
            if (CS* s = StateOf(col); s && s->kind != ShapeKind::Controller) members.push_back(s);
    std::sort(members.begin(), members.end(), [](CS* x, CS* y) { return x->id < y->id; });
    for (CS* s : members) Detach(*s);
    Rigidbody* rb = o->GetComponent<Rigidbody>();
    BS* b = rb ? StateOf(rb) : nullptr;
    if (b) {
        b->parts.clear();
        b->triggers.clear();
    }
    for (CS* s : members) Attach(*s);
    // Attach only fills the parts list, so a single rebuild after the loop serves all the
    // colliders.
    if (b) RebuildBody(*b);
}

// Undoes what Attach did but keeps the collider registered with its shape, and can be called
// repeatedly. It does not touch the body's compound, so a caller that takes out a solid part must
// see that the body is rebuilt or destroyed.
void PhysicsWorld::Detach(CS& s) {
    if (s.collisionObject) {
        // The flag tells which index holds the object. It has to be taken out of there before the
        // reset below frees it, or a dangling pointer would remain.
        if (s.inWorld) {
            grid_.Remove(s.collisionObject.get(), s.grid);
            world_->removeCollisionObject(s.collisionObject.get());
        } else {
            triggerGrid_.Remove(s.collisionObject.get(), s.grid);
        }
        s.collisionObject.reset();
    }
    s.inWorld = false;
    if (s.body) {
        std::erase(s.body->parts, &s);
        std::erase(s.body->triggers, &s);
        s.body = nullptr;
    }
    std::erase(terrains_, &s);
    std::erase(triggers_, &s);
}

// Ends in one of three ways: a solid part of a body is only listed for the next rebuild, a trigger
// gets its own object in the trigger index, and anything else becomes a static object in Bullet's
// world. Detaching first makes it usable on a collider that is already attached.
void PhysicsWorld::Attach(CS& s) {
    Detach(s);
    SceneObject* o = s.object;
    BS* b = nullptr;
    if (s.kind != ShapeKind::Controller && s.kind != ShapeKind::Terrain) {
        Rigidbody* rb = o->GetComponent<Rigidbody>();
        b = rb ? StateOf(rb) : nullptr;
    }
    s.body = b;
    // On failure the collider stays registered but has no object and no body, so queries do not
    // find it.
    if (!BuildShape(s)) {
        s.body = nullptr;
        return;
    }
    s.seenVersion = o->transformVersion();
    bool trigger = s.collider->isTrigger && s.kind != ShapeKind::Controller;
    if (b) {
        // A Bullet transform holds no scale, so the object's scale is worked into the offset:
        // centre (0, 1, 0) under scale (2, 3, 2) lies at (0, 3, 0).
        Vec3 local = Vec3::Scale(s.collider->center, o->lossyScale());
        s.localToBody = btTransform(btQuaternion::getIdentity(), ToBt(local));
        if (!trigger) {
            b->parts.push_back(&s);
            return;  // the body's rebuild adds it
        }
        b->triggers.push_back(&s);
    }
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(s.shape.get());
    obj->setUserPointer(&s);
    obj->setUserIndex(kRoleCollider);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    obj->setCollisionFlags(flags);
    obj->setActivationState(DISABLE_SIMULATION);
    s.collisionObject = std::move(obj);
    s.collisionObject->setWorldTransform(ColliderTransform(s));
    if (s.kind == ShapeKind::Terrain) s.terrainOrigin = o->position();
    if (trigger) {
        // Out of Bullet's world, in the trigger index (a trigger terrain is
        // no ground to stand on either).
        triggers_.push_back(&s);
        // inWorld stays false for a trigger, which is how Detach knows to remove it from
        // triggerGrid_.
        PlaceTrigger(s);
        return;
    }
    const int group = s.kind == ShapeKind::Controller ? kCharacterGroup : kStaticGroup;
    // Bullet pairs two objects only if each mask accepts the other's group, so static objects and
    // controllers meet dynamic bodies but not each other.
    const int mask = kDynamicGroup;
    world_->addCollisionObject(s.collisionObject.get(), group, mask);
    s.inWorld = true;
    if (s.kind == ShapeKind::Controller) UpdateCapsule(s);
    if (s.kind == ShapeKind::Terrain)
        terrains_.push_back(&s);
    else
        GridPlace(s.collisionObject.get(), s.grid);
}

// The body goes first because it holds plain pointers to the motion state and shape freed after
// it. A body without solid parts was never added to the world, hence the inWorld check around the
// removal and the count.
void PhysicsWorld::DestroyBody(BS& b) {
    if (b.body) {
        grid_.Remove(b.body.get(), b.grid);
        if (b.inWorld) {
            world_->removeRigidBody(b.body.get());
            --worldBodies_;
        }
        b.inWorld = false;
        b.body.reset();
    }
    b.motion.reset();
    b.compound.reset();
    b.placeholder.reset();
}

// Builds the Bullet body anew from the component, carrying the velocities over: those of the live
// body if there is one, otherwise the stored ones. With a non-finite transform the old body is
// still destroyed and none takes its place.
void PhysicsWorld::RebuildBody(BS& b) {
    Vec3 v = Access::StoredVelocity(*b.rb), w = Access::StoredAngularVelocity(*b.rb);
    if (b.body) {
        v = FromBt(b.body->getLinearVelocity());
        w = FromBt(b.body->getAngularVelocity());
    }
    DestroyBody(b);
    Rigidbody* rb = b.rb;
    SceneObject* o = b.object;
    if (!FiniteTransform(o)) {
        Log::Warn(Str("physics: Rigidbody on '", o->Path(), "' has a non-finite transform; it is left out"));
        return;
    }
    b.kinematic = rb->isKinematic;
    b.dampDt = 0;
    b.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.parts.size()));
    // Sorting by id makes the order of the compound's children independent of the order in which
    // they were attached.
    std::sort(b.parts.begin(), b.parts.end(), [](CS* x, CS* y) { return x->id < y->id; });
    for (CS* s : b.parts)
        if (s->valid && s->shape) b.compound->addChildShape(s->localToBody, s->shape.get());
    btCollisionShape* shape = b.compound.get();
    bool empty = b.compound->getNumChildShapes() == 0;
    // With no usable solid part the body still needs a shape to exist, and it must exist to hold
    // the velocity and the pose its triggers follow. It is kept out of the world below, so the
    // small sphere collides with nothing.
    if (empty) {
        b.placeholder = std::make_unique<btSphereShape>(0.05f);
        shape = b.placeholder.get();
    }
    // Bullet treats a mass of zero as immovable, so zero, negative and non-finite values fall back
    // to 1. Kinematic bodies are given zero on purpose.
    float mass = std::isfinite(rb->mass) && rb->mass > 0 ? rb->mass : 1.0f;
    if (!(std::isfinite(rb->mass) && rb->mass > 0))
        Log::Warn(Str("physics: Rigidbody on '", o->Path(), "' has mass ", rb->mass, "; using 1"));
    btVector3 inertia(0, 0, 0);
    if (!b.kinematic) shape->calculateLocalInertia(mass, inertia);
    b.motion = std::make_unique<btDefaultMotionState>(ObjectTransform(o));
    btRigidBody::btRigidBodyConstructionInfo info(b.kinematic ? 0.0f : mass, b.motion.get(), shape, inertia);
    info.m_friction = 0.6f;
    info.m_restitution = 0.0f;
    b.body = std::make_unique<btRigidBody>(info);
    btRigidBody* body = b.body.get();
    body->setUserPointer(&b);
    body->setUserIndex(kRoleBody);
    int group = kDynamicGroup, mask = kSolidGroups;
    if (b.kinematic) {
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body->setActivationState(DISABLE_DEACTIVATION);
        group = kKinematicGroup;
        mask = kDynamicGroup;
    } else {
        body->setLinearVelocity(ToBt(v));
        body->setAngularVelocity(ToBt(w));
    }
    body->setDamping(BulletDamping(rb->drag), BulletDamping(rb->angularDrag));
    // Comes after the velocity is restored: the zero factor stops new spin, but spin carried over
    // from the old body has to be cleared as well.
    if (rb->freezeRotation) {
        body->setAngularFactor(0);
        body->setAngularVelocity(btVector3(0, 0, 0));
    }
    // Both limits scale with the bounding sphere. For a radius of 1, a body moving more than 0.5
    // in a step is swept with a sphere of radius 0.4, so it does not pass through thin walls.
    if (rb->continuous) {
        btVector3 c;
        btScalar radius;
        shape->getBoundingSphere(c, radius);
        body->setCcdMotionThreshold(radius * 0.5f);
        body->setCcdSweptSphereRadius(radius * 0.4f);
    }
    if (!empty) {
        world_->addRigidBody(body, group, mask);
        b.inWorld = true;
        ++worldBodies_;
        GridPlace(body, b.grid);
    }
    // Has to follow addRigidBody, which gives a dynamic body the world's gravity unless the flag
    // is already set. The flag also keeps later changes to the world's gravity away from this
    // body.
    if (!rb->useGravity) {
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(btVector3(0, 0, 0));
    } else {
        body->setGravity(ToBt(gravity_));
    }
    // Records the component's settings as they were, not as corrected: a mass of -1 builds a body
    // of mass 1 but is kept here as -1.
    b.builtMass = rb->mass;
    b.builtFreeze = rb->freezeRotation;
    b.builtGravity = rb->useGravity;
    b.builtContinuous = rb->continuous;
    b.builtDrag = rb->drag;
    b.builtAngularDrag = rb->angularDrag;
    b.seenVersion = o->transformVersion();
    // Triggers are not part of the compound, so each is posed from the new body and its place in
    // the index updated. This also runs for a body that has only triggers.
    for (CS* t : b.triggers)
        if (t->collisionObject) {
            t->collisionObject->setWorldTransform(body->getWorldTransform() * t->localToBody);
            PlaceTrigger(*t);
        }
}

}  // namespace wh
