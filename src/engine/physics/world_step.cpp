// The physics world's step and pose sync: shape and setting changes and moved
// objects brought into the world before a step or a query, the simulation
// step, dynamic poses written back, and controllers placed as they move.
#include <algorithm>

#include "common/engine.h"
#include "common/log.h"
#include "engine/physics/physics_world.h"

namespace wh {

using namespace physics_detail;

namespace {

constexpr float kControllerPad = 0.3f;

}  // namespace

void PhysicsWorld::Sync() {
    // Shape changes (sizes, centres, trigger flags, scale) rebuild the object's
    // colliders; colliders of their own (not part of a body) follow their object.
    std::vector<SceneObject*> rehome;
    for (CS* s : order_) {
        if (!(KeyOf(s->collider, s->kind, s->object) == s->key)) {
            if (s->kind == ShapeKind::Controller) {
                Attach(*s);
            } else if (std::find(rehome.begin(), rehome.end(), s->object) == rehome.end()) {
                rehome.push_back(s->object);
            }
            continue;
        }
        if (!s->collisionObject || s->body) continue;
        uint64_t v = s->object->transformVersion();
        if (v == s->seenVersion) continue;
        s->seenVersion = v;
        if (!FiniteTransform(s->object)) {
            Log::Warn(
                Str("physics: '", s->object->Path(), "' has a non-finite transform; its collider stays put"));
            continue;
        }
        s->collisionObject->setWorldTransform(ColliderTransform(*s));
        if (s->kind == ShapeKind::Terrain) s->terrainOrigin = s->object->position();
        if (s->kind == ShapeKind::Controller) UpdateCapsule(*s);
        if (!s->inWorld) {
            PlaceTrigger(*s);
            continue;
        }
        world_->updateSingleAabb(s->collisionObject.get());
        if (s->grid.in) GridPlace(s->collisionObject.get(), s->grid);
    }
    for (SceneObject* o : rehome) RehomeObject(o);

    for (size_t i = 0; i < bodyOrder_.size(); ++i) {
        BS& b = *bodyOrder_[i];
        Rigidbody* rb = b.rb;
        if (b.kinematic != rb->isKinematic || b.builtMass != rb->mass ||
            b.builtFreeze != rb->freezeRotation || b.builtGravity != rb->useGravity ||
            b.builtContinuous != rb->continuous || b.builtDrag != rb->drag ||
            b.builtAngularDrag != rb->angularDrag) {
            if (b.kinematic != rb->isKinematic)
                RehomeObject(b.object);  // meshes change form
            else
                RebuildBody(b);
            continue;
        }
        if (!b.body) continue;
        uint64_t v = b.object->transformVersion();
        if (v == b.seenVersion) continue;
        b.seenVersion = v;
        if (!FiniteTransform(b.object)) {
            Log::Warn(
                Str("physics: '", b.object->Path(), "' has a non-finite transform; its body stays put"));
            continue;
        }
        btTransform t = ObjectTransform(b.object);
        if (b.kinematic) {
            b.motion->setWorldTransform(t);
        } else {
            b.motion->setWorldTransform(t);
            b.body->setInterpolationWorldTransform(t);
            b.body->activate(true);
        }
        b.body->setWorldTransform(t);
        if (b.inWorld) {
            world_->updateSingleAabb(b.body.get());
            GridPlace(b.body.get(), b.grid);
        }
        for (CS* tr : b.triggers)
            if (tr->collisionObject) {
                tr->collisionObject->setWorldTransform(t * tr->localToBody);
                PlaceTrigger(*tr);
            }
    }
}

// Syncs at most once per frame, however many queries are made. Step stamps the frame as well, so
// an object moved after that point is seen by queries from the next Sync on.
void PhysicsWorld::SyncForQuery() {
    int64_t frame = scene_.engine().clock().frameCount();
    if (frame == lastSyncFrame_) return;
    lastSyncFrame_ = frame;
    Sync();
}

// A body out of Bullet's world touches nothing, so its step is what Bullet's
// would be for a lone body: gravity and forces, damping, the new pose, and
// sleep once it has been still for a while (its island is itself); then its
// pose is written back to its object. The kinematic ones keep the velocity
// their moves imply, as in Bullet.
void PhysicsWorld::StepLoneBodies(float dt) {
    if (dt <= 0) return;
    for (BS* bp : bodyOrder_) {
        BS& b = *bp;
        btRigidBody* body = b.body.get();
        if (!body || b.inWorld) continue;
        if (b.kinematic) {
            if (body->getActivationState() != ISLAND_SLEEPING) body->saveKinematicState(dt);
            continue;
        }
        // A body that wanted to sleep at the end of the last step sleeps now.
        if (body->getActivationState() == WANTS_DEACTIVATION) body->setActivationState(ISLAND_SLEEPING);
        if (body->isActive()) {
            body->applyGravity();
            // Bullet's damping (btRigidBody::applyDamping) with its two powers kept per body.
            if (b.dampDt != dt) {
                b.dampDt = dt;
                b.linearKeep = btPow(btScalar(1) - body->getLinearDamping(), dt);
                b.angularKeep = btPow(btScalar(1) - body->getAngularDamping(), dt);
            }
            body->setLinearVelocity(body->getLinearVelocity() * b.linearKeep);
            body->setAngularVelocity(body->getAngularVelocity() * b.angularKeep);
            body->integrateVelocities(dt);
            const btTransform& now = body->getWorldTransform();
            if (body->getAngularVelocity().isZero()) {
                // No turn: only the origin moves (the orientation is not sent
                // through a quaternion and back for nothing).
                btTransform next(now.getBasis(), now.getOrigin() + body->getLinearVelocity() * dt);
                body->setInterpolationWorldTransform(next);
                body->setWorldTransform(next);
                body->setInterpolationLinearVelocity(body->getLinearVelocity());
                body->setInterpolationAngularVelocity(body->getAngularVelocity());
            } else {
                btTransform next;
                body->predictIntegratedTransform(dt, next);
                body->proceedToTransform(next);
            }
            b.motion->setWorldTransform(body->getWorldTransform());
        }
        body->updateDeactivation(dt);
        if (body->wantsSleeping()) {
            if (body->getActivationState() == ACTIVE_TAG) body->setActivationState(WANTS_DEACTIVATION);
            if (body->getActivationState() == ISLAND_SLEEPING) {
                body->setLinearVelocity(btVector3(0, 0, 0));
                body->setAngularVelocity(btVector3(0, 0, 0));
            }
        } else if (body->getActivationState() != DISABLE_DEACTIVATION) {
            body->setActivationState(ACTIVE_TAG);
        }
        body->clearForces();
        WriteBack(b);
    }
}

// A dynamic body's pose back to its object, and its triggers placed where it is now.
void PhysicsWorld::WriteBack(BS& b) {
    if (!b.body) return;
    if (b.kinematic) {
        if (b.inWorld) GridPlace(b.body.get(), b.grid);
        return;
    }
    const btTransform& t = b.body->getWorldTransform();
    Vec3 p = FromBt(t.getOrigin());
    Quat q = FromBt(t.getRotation());
    if (!p.IsFinite() || !q.IsFinite()) {
        Log::Warn(Str("physics: the body of '", b.object->Path(), "' went non-finite; it is reset"));
        b.body->setLinearVelocity(btVector3(0, 0, 0));
        b.body->setAngularVelocity(btVector3(0, 0, 0));
        btTransform back = ObjectTransform(b.object);
        b.body->setWorldTransform(back);
        b.motion->setWorldTransform(back);
        return;
    }
    if (b.body->isActive() || b.object->transformVersion() != b.seenVersion) {
        b.object->SetPositionAndRotation(p, q);
        b.seenVersion = b.object->transformVersion();
        if (b.inWorld) GridPlace(b.body.get(), b.grid);
    }
    for (CS* tr : b.triggers)
        if (tr->collisionObject) {
            tr->collisionObject->setWorldTransform(t * tr->localToBody);
            PlaceTrigger(*tr);
        }
}

void PhysicsWorld::Step(float dt) {
    Sync();
    if (worldBodies_ > 0) {
        world_->stepSimulation(dt, 0, dt);
    } else {
        // Nothing to simulate; the broadphase still tidies its trees once a step.
        broadphase_->calculateOverlappingPairs(dispatcher_.get());
    }
    StepLoneBodies(dt);
    for (BS* b : bodyOrder_)
        if (b->inWorld) WriteBack(*b);
    lastSyncFrame_ = scene_.engine().clock().frameCount();
    if (!unloading_) UpdateTriggers();
}

void PhysicsWorld::PlaceController(CS& s, Vec3 capsuleCenter) {
    if (!s.collisionObject) return;
    s.collisionObject->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(capsuleCenter)));
    s.seenVersion = s.object->transformVersion();
    UpdateCapsule(s);
    // The broadphase keeps a padded box around a walking controller and is told
    // only when the capsule leaves it: every query tests shapes exactly after it.
    btBroadphaseProxy* proxy = s.collisionObject->getBroadphaseHandle();
    if (!proxy) return;
    btVector3 mn, mx;
    s.shape->getAabb(s.collisionObject->getWorldTransform(), mn, mx);
    if (TestAabbAgainstAabb2(mn, mn, proxy->m_aabbMin, proxy->m_aabbMax) &&
        TestAabbAgainstAabb2(mx, mx, proxy->m_aabbMin, proxy->m_aabbMax))
        return;
    const btVector3 pad(kControllerPad, kControllerPad, kControllerPad);
    broadphase_->setAabb(proxy, mn - pad, mx + pad, dispatcher_.get());
    GridPlace(s.collisionObject.get(), s.grid);
}

}  // namespace wh
