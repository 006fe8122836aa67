// The decision machine both AI controllers run every frame: wander around the
// home point, notice the nearest object carrying one of the character's
// target tags, chase and bite it, give up when it gets too far. A countdown
// of frames (aiTime) re-draws the mood (aiState) when it runs out:
//   0 ready     bites a target in range; with no target picks a wander point (-> 1)
//   1 wandering (set when a wander point is picked)
//   2, 3        passive: follow the goal point, bite only in BrutalMode
// Each controller keeps the fields; AIThink reads and writes them and leaves
// the walk (straight, or along a navmesh path) to the controller.
#pragma once

#include <cfloat>
#include <string>
#include <vector>

#include "character/character_motor.h"
#include "character/character_status.h"
#include "character/character_system.h"
#include "common/clock.h"
#include "common/physics.h"
#include "common/random.h"
#include "common/registry.h"
#include "common/scene.h"

namespace wh::ai {

// The share of its bite reach within which a chasing animal stops walking.
inline constexpr float kHoldGround = 0.75f;

// A new goal point inside the square of half size PatrolRange around home
// (x drawn first, then z).
template <typename C>
void DrawWanderPoint(C& c) {
    float x = Random::Range(-c.PatrolRange, c.PatrolRange);
    float z = Random::Range(-c.PatrolRange, c.PatrolRange);
    c.PositionTarget = c.positionTemp + Vec3(x, 0, z);
}

// Turns the animal toward PositionTarget about the vertical axis only.
template <typename C>
void FaceGoal(C& c) {
    SceneObject& self = c.object();
    Vec3 to = c.PositionTarget - self.position();
    // Standing on the goal point: no direction to look in, keep the facing.
    if (to.x * to.x + to.z * to.z < 1e-8f) return;
    Quat look = Quat::LookRotation(to);
    look.x = 0;
    look.z = 0;
    float t = mathf::Clamp01(c.TurnSpeed * c.clock().time());
    self.SetRotation(Quat::Lerp(self.rotation(), look, t));
}

// Calls DeployWithAttacking on the animal's skill, when it carries one (a
// component whose class is, or derives from, CharacterSkillBase).
inline void DeploySkillWithAttacking(SceneObject& self) {
    for (auto& comp : self.components()) {
        if (!comp->desc().IsA("CharacterSkillBase")) continue;
        if (const OpDesc* op = comp->desc().FindOp("DeployWithAttacking"))
            if (op->argType.empty()) op->call(comp.get(), OpArg{});
        return;
    }
}

// What both controllers do on Start: find the animal's CharacterSystem, hand
// it the controller's target tags (when given), take the current position as
// home and start in the ready mood.
template <typename C>
void StartAI(C& c) {
    c.character = c.template GetComponent<CharacterSystem>();
    if (c.character && !c.TargetTag.empty()) c.character->TargetTag = c.TargetTag;
    c.positionTemp = c.position();
    c.aiState = 0;
}

// The thinking part of the frame: the weapon reach, facing, the chase or the
// search and the mood countdown. The caller walks toward PositionTarget.
template <typename C>
void AIThink(C& c) {
    SceneObject& self = c.object();
    CharacterSystem* character = c.character.get();
    const CharacterStatus* status = character ? character->characterStatus.get() : nullptr;
    if (!status) status = self.GetComponent<CharacterStatus>();
    if (status) c.DistanceAttack = status->PrimaryWeaponDistance;

    const Vec3 here = self.position();
    const float dist = Vec3::Distance(c.PositionTarget, here);
    FaceGoal(c);

    if (SceneObject* target = c.ObjectTarget.get()) {
        c.PositionTarget = target->position();
        if (c.aiTime <= 0) {
            c.aiState = Random::RangeInclusive(0, 3);
            c.aiTime = Random::RangeInclusive(10, 99);
        } else {
            c.aiTime -= 1;
        }
        if (dist <= c.DistanceAttack) {
            if (c.aiState == 0 || c.BrutalMode) {
                if (character) character->Attack();
                if (Random::RangeInclusive(0, 99) > 80) DeploySkillWithAttacking(self);
            }
        } else if (dist <= c.DistanceMoveTo) {
            FaceGoal(c);
        } else {
            c.ObjectTarget.reset();
            if (c.aiState == 0) {
                c.aiState = 1;
                c.aiTime = Random::RangeInclusive(10, 499);
                DrawWanderPoint(c);
            }
        }
        return;
    }

    // Target search: the nearest active object with one of the target tags
    // within reach (anywhere in RushMode); never the animal itself.
    if (character) {
        float best = FLT_MAX;
        for (const std::string& tag : character->TargetTag) {
            for (SceneObject* o : c.scene().FindObjectsWithTag(tag)) {
                if (o == &self) continue;
                float d = Vec3::Distance(o->position(), here);
                if (d <= best && (d <= c.DistanceMoveTo || d <= c.DistanceAttack || c.RushMode) &&
                    c.ObjectTarget.get() != o) {
                    c.ObjectTarget = o;
                    best = d;
                }
            }
        }
    }
    if (c.aiState == 0) {
        c.aiState = 1;
        c.aiTime = Random::RangeInclusive(10, 199);
        DrawWanderPoint(c);
    }
    if (c.aiTime > 0) {
        c.aiTime -= 1;
    } else {
        c.aiState = Random::RangeInclusive(0, 3);
        c.aiTime = Random::RangeInclusive(10, 199);
    }
}

// Where the animal walks this frame: toward its goal point, except that an
// animal whose target stands within most of its bite reach holds its ground
// and bites from there instead of shoving into the target's body.
template <typename C>
Vec3 WalkGoal(C& c) {
    const Vec3 here = c.object().position();
    if (const SceneObject* target = c.ObjectTarget.get()) {
        Vec3 to = target->position() - here;
        to.y = 0;
        if (to.Length() <= kHoldGround * c.DistanceAttack) return here;
    }
    return c.PositionTarget;
}

// The speed measure the character's animation takes: the motor's velocity.
inline float MotorSpeed(const CharacterSystem& character) {
    const CharacterMotor* motor = character.motor.get();
    const CharacterController* cc = motor ? motor->controller.get() : nullptr;
    return cc ? cc->velocity().Length() : 0.0f;
}

}  // namespace wh::ai
