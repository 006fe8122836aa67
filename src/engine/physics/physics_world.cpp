// The physics world itself: the Bullet objects it is made of, its teardown,
// gravity, and the small helpers every part of the world shares (finite-value
// checks, the collider a collision object is).
#include "engine/physics/physics_world.h"

#include <cmath>

#include "common/log.h"

namespace wh {

using namespace physics_detail;

namespace physics_detail {

bool CheckFinite(Vec3 v, const char* what, const SceneObject* obj) {
    if (v.IsFinite()) return true;
    Log::Warn(Str("physics: refused a non-finite ", what, " (", v, ") on '",
                  obj ? obj->Path() : std::string("?"), "'"));
    return false;
}

bool CheckFinite(float v, const char* what, const SceneObject* obj) {
    if (std::isfinite(v)) return true;
    Log::Warn(Str("physics: refused a non-finite ", what, " (", v, ") on '",
                  obj ? obj->Path() : std::string("?"), "'"));
    return false;
}

}  // namespace physics_detail

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene) {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    // New pairs are looked for once per step, not on every move: controllers
    // and static objects move their bounds often and pair with nothing.
    broadphase_->m_deferedcollide = true;
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get());
    world_->setGravity(ToBt(gravity_));
    // Static objects, triggers and controllers update their bounds when they move.
    world_->setForceUpdateAllAabbs(false);
}

PhysicsWorld::~PhysicsWorld() {
    unloading_ = true;
    for (auto& [c, s] : colliders_) {
        Detach(*s);
        Access::Bind(*c, nullptr, 0);
    }
    for (auto& [rb, b] : bodies_) {
        DestroyBody(*b);
        Access::Bind(*rb, nullptr);
    }
    colliders_.clear();
    bodies_.clear();
}

void PhysicsWorld::SetGravity(Vec3 g) {
    if (!CheckFinite(g, "gravity", nullptr)) return;
    gravity_ = g;
    world_->setGravity(ToBt(g));
    for (BS* b : bodyOrder_)
        if (b->body && b->rb->useGravity) b->body->setGravity(ToBt(g));
}

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* o, const btCollisionShape* childShape,
                                   int childIndex) {
    if (!o) return nullptr;
    if (o->getUserIndex() == kRoleCollider) return static_cast<CS*>(o->getUserPointer())->collider;
    if (o->getUserIndex() == kRoleBody) {
        auto* b = static_cast<BS*>(o->getUserPointer());
        if (childShape && childShape->getUserPointer())
            return static_cast<CS*>(childShape->getUserPointer())->collider;
        if (b->compound && childIndex >= 0 && childIndex < b->compound->getNumChildShapes()) {
            const btCollisionShape* cs = b->compound->getChildShape(childIndex);
            if (cs->getUserPointer()) return static_cast<CS*>(cs->getUserPointer())->collider;
        }
    }
    return nullptr;
}

}  // namespace wh
