// CharacterSystem: locomotion, poses, the attack stack and the combo steps on
// both animation paths, steering and pushing loose bodies.
#include "character/character_system.h"

#include <charconv>

#include "character/character_attack.h"
#include "character/character_motor.h"
#include "character/character_status.h"
#include "common/animator.h"
#include "common/clock.h"
#include "common/log.h"
#include "common/physics.h"
#include "common/scene.h"

namespace wh {

// Drives an animal's movement, animation and combo attacks. Attack leads through Attacking to
// fightAnimation, which starts the clip or animator state for attackStep; Update then follows its
// progress, calls DoAttack at the damage moment and moves to the next step near the end.
// attackStep, attackStack, attacking and diddamaged are shared by both animation paths, and
// Kinegraph picks the path. Update must have split the active combo list before an attack can
// start. Movement requests go to the motor, and the resulting speed picks the run or idle pose.
Ref<CharacterSystem> CharacterSystem::instance;

namespace {
constexpr const char* kState = "State";
constexpr const char* kAttackType = "AttackType";
constexpr const char* kAttackIndex = "AttackIndex";
constexpr const char* kAttackTag = "Attack";
// These numbers are written to the animator's State parameter, so the transitions in the animator
// controller must test for the same values.
enum AnimState { kIdle = 0, kMoving = 1, kAttackingState = 2, kHit = 3 };
// How far beyond its reach the player's animal still turns to a foe as it
// bites (the foe's body reaches into the bite's sphere).
constexpr float kReachSlack = 0.3f;

// A decimal integer with optional surrounding blanks and sign; false otherwise.
bool ParseDecimal(const std::string& text, int& out) {
    size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
    // An empty or blank entry, as in "0,,2", is not a number.
    if (b == e) return false;
    const char* first = text.data() + b;
    const char* last = text.data() + e;
    // from_chars accepts a leading minus but not a plus, so the plus is stepped over here.
    if (*first == '+') ++first;
    auto [p, ec] = std::from_chars(first, last, out);
    // Requiring the whole text to be used up rejects entries such as "1x", which would otherwise
    // read as 1.
    return ec == std::errc() && p == last;
}

// Empty pieces are kept so that positions match the text: "0,,2" gives three entries. Even an
// empty text gives one empty entry, so the result has at least one element.
std::vector<std::string> SplitCommas(const std::string& s) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t c = s.find(',', start);
        out.push_back(s.substr(start, c == std::string::npos ? std::string::npos : c - start));
        if (c == std::string::npos) break;
        start = c + 1;
    }
    return out;
}
}  // namespace

// ---- scene data ------------------------------------------------------------

WH_REGISTER_RECORD(AttackAnimation);
void AttackAnimation::Describe(Builder& d) {
    d.Field("Motion", &AttackAnimation::Motion)
        .Field("AttackName", &AttackAnimation::AttackName)
        .Field("AttackTime", &AttackAnimation::AttackTime)
        .Field("BlendMode", &AttackAnimation::BlendMode)
        .Field("HitText", &AttackAnimation::HitText);
}

WH_REGISTER_COMPONENT(CharacterSystem);
void CharacterSystem::Describe(ClassBuilder& d) {
    using C = CharacterSystem;
    d.Field("characterStatus", &C::characterStatus)
        .Field("characterAttack", &C::characterAttack)
        .Field("motor", &C::motor)
        .Field("MoveMagnitude", &C::MoveMagnitude)
        .Field("Speed", &C::Speed)
        .Field("SpeedMultWhileAttack", &C::SpeedMultWhileAttack)
        .Field("SpeedAttack", &C::SpeedAttack)
        .Field("speedAttack", &C::speedAttack)
        .Field("TurnSpeed", &C::TurnSpeed)
        .Field("SpeedJump", &C::SpeedJump)
        .Field("TargetTag", &C::TargetTag)
        .Field("AttackAnimations", &C::AttackAnimations)
        .Field("ComboAttackLists", &C::ComboAttackLists)
        .Field("ComboType", &C::ComboType)
        .Field("PoseHit", &C::PoseHit)
        .Field("PoseIdle", &C::PoseIdle)
        .Field("PoseRun", &C::PoseRun)
        .Field("PoseEat", &C::PoseEat)
        .Field("PoseLove", &C::PoseLove)
        .Field("IsHero", &C::IsHero)
        .Field("main_character", &C::main_character)
        .Field("diddamaged", &C::diddamaged)
        .Field("attackStep", &C::attackStep)
        .Field("comboList", &C::comboList)
        .Field("attackStack", &C::attackStack)
        .Field("attackStackTimeTemp", &C::attackStackTimeTemp)
        .Field("speedMoveMult", &C::speedMoveMult)
        .Field("frozetime", &C::frozetime)
        .Field("hited", &C::hited)
        .Field("attacking", &C::attacking)
        .Field("Kinegraph", &C::Kinegraph)
        .Field("IsDead", &C::IsDead)
        .Field("animator", &C::animator)
        .Field("eatwatercontrol", &C::eatwatercontrol)
        .Field("lovecontrol", &C::lovecontrol)
        .Field("direction", &C::direction)
        .Field("magnitudeTemp", &C::magnitudeTemp)
        .Field("pushPower", &C::pushPower)
        .Op("Attack", &C::Attack)
        .Op("Jump", &C::Jump)
        .Op("GotHit", &C::GotHit);
}

CharacterSystem::CharacterSystem() = default;

// ---- lifecycle -------------------------------------------------------------

void CharacterSystem::Awake() {
    if (!instance) instance = this;
    motor = GetComponent<CharacterMotor>();
    characterStatus = GetComponent<CharacterStatus>();
    characterAttack = GetComponent<CharacterAttack>();
    characterInventory.reset();
    // The inventory and skill components are found by class name, so this code does not depend on
    // their types. The first match of each is kept.
    characterSkill.reset();
    for (auto& c : object().components()) {
        if (!characterInventory && c->desc().IsA("CharacterInventory")) characterInventory = c.get();
        if (!characterSkill && c->desc().IsA("CharacterSkillManager")) characterSkill = c.get();
    }
}

void CharacterSystem::Start() {
    if (Kinegraph) {
        Animator* a = GetComponent<Animator>();
        if (!a) a = object().AddComponent<Animator>();
        animator = a;
        // The motor moves the object, so root motion from the clips must not move it as well.
        a->applyRootMotion = false;
    } else if (Animation* an = anim()) {
        an->CrossFade(PoseIdle);
    }
    // Movement scales with this factor, so it has to start at 1 for normal speed.
    speedMoveMult = 1;
    attacking = false;
}

Animation* CharacterSystem::anim() const {
    return GetComponent<Animation>();
}

int CharacterSystem::GraphState() const {
    Animator* a = animator.get();
    return a ? a->GetInteger(kState) : 0;
}

void CharacterSystem::SetGraphState(int s) {
    if (Animator* a = animator.get()) a->SetInteger(kState, s);
}

// Gives the index into AttackAnimations for a combo step, or -1 for a step outside the list, a
// text that is no number or an index out of range. With three attacks, the list "0,5" gives 0 for
// step 0 and -1 for step 1.
int CharacterSystem::ComboIndex(int step) {
    if (step < 0 || step >= static_cast<int>(comboList.size())) return -1;
    int index = 0;
    if (!ParseDecimal(comboList[step], index) || index < 0 ||
        index >= static_cast<int>(AttackAnimations.size())) {
        const std::string& list = comboText_;
        // This can be reached on every frame, so the warning is tied to the list text: one list
        // warns once, for its first bad entry met, and a changed list may warn again.
        if (!warned_ || warnedList_ != list) {
            warned_ = true;
            warnedList_ = list;
            Log::Warn(Str(object().Path(), ": CharacterSystem: combo list \"", list, "\" entry \"",
                          comboList[step], "\" is not an attack index (0..", AttackAnimations.size(),
                          " exclusive); it is skipped"));
        }
        return -1;
    }
    return index;
}

const AttackAnimation* CharacterSystem::CurrentAttack() {
    if (!comboListBuilt_) return nullptr;
    const int index = ComboIndex(attackStep);
    // Points into AttackAnimations, so the pointer must not be kept across a change of that
    // vector.
    return index < 0 ? nullptr : &AttackAnimations[static_cast<size_t>(index)];
}

// Leaves diddamaged alone; the code that ends or abandons an attack step clears that flag itself.
void CharacterSystem::ResetCombo() {
    attackStep = 0;
    attackStack = 0;
    attacking = false;
}

void CharacterSystem::Update() {
    const float dt = clock().deltaTime();
    // The eat and love poses of the player's animal (named clips always).
    if (main_character) {
        if (Animation* an = anim()) {
            if (eatwatercontrol == 1) an->Play(PoseEat);
            if (lovecontrol == 1) an->Play(PoseLove);
        }
    }
    // 2-3. The attack stack forgets presses older than half a second.
    if (clock().time() > attackStackTimeTemp + 0.5f) attackStack = 0;
    // Lowered on each frame and raised again by the combo code while an attack is really playing,
    // so an attack that stops for any reason does not leave it set.
    attacking = false;
    // 4-5. The active combo list.
    if (ComboAttackLists.empty() || ComboType < 0 || ComboType >= static_cast<int>(ComboAttackLists.size()))
        return;
    // The split is redone only when the active list text changes (a new
    // ComboType or new data); every frame sees the list of its text.
    if (!comboListBuilt_ || comboText_ != ComboAttackLists[ComboType]) {
        // attackStep is not reset with the list and may lie past the end of a shorter one; the
        // advance methods then do nothing and fightAnimation restarts the combo.
        comboText_ = ComboAttackLists[ComboType];
        comboList = SplitCommas(comboText_);
        comboListBuilt_ = true;
    }
    // Combo advance.
    if (Kinegraph)
        ComboAdvanceGraph();
    else
        ComboAdvanceClips();
    // The move multiplier comes back to 1.
    speedMoveMult = mathf::Lerp(speedMoveMult, 1.0f, 100.0f * dt);
    // The hit freeze.
    if (hited) {
        // The freeze counts down first and is lifted on a later frame. With steady frames of 0.02
        // s, GotHit(1) sets 0.02, the next Update brings it to 0, and the one after that clears
        // hited.
        if (frozetime > 0) {
            frozetime -= dt;
        } else {
            hited = false;
            if (Kinegraph) {
                SetGraphState(kIdle);
            } else if (Animation* an = anim()) {
                if (an->State(PoseIdle)) an->Play(PoseIdle);
            }
        }
    }
}

// Follows the attack clip that fightAnimation made the default clip. Nothing advances unless that
// clip belongs to the current step and is playing, so another pose cannot set off damage.
void CharacterSystem::ComboAdvanceClips() {
    if (attackStep >= static_cast<int>(comboList.size())) return;
    const int index = ComboIndex(attackStep);
    if (index < 0) return;
    Animation* an = anim();
    if (!an) return;
    const AttackAnimation& a = AttackAnimations[index];
    AnimationClip* motion = a.Motion.get();
    if (!an->State(a.AttackName) && !motion) return;
    // Motion takes precedence; AttackName is used to find the state only when no Motion is set.
    AnimationState* state = motion ? an->State(motion->name()) : an->State(a.AttackName);
    if (!state) return;
    AnimationClip* def = an->clip.get();
    const bool isDefault = def && (def->name() == a.AttackName || def == motion);
    if (!isDefault || !an->IsPlaying(def->name())) return;

    // The higher layer lets the attack play over the run, idle and hit poses. GotHit relies on
    // this when it plays the hit pose during a bite.
    state->layer = 2;
    state->speed = speedAttack + SpeedAttack;
    attacking = true;
    // Here AttackTime is compared with seconds of clip time, while the animator path compares it
    // with a fraction of the clip. For 0.4, damage comes on the first frame at or past 0.4 s, and
    // diddamaged stops later frames from repeating it.
    if (state->time >= a.AttackTime && !diddamaged) {
        diddamaged = true;
        if (auto* atk = GetComponent<CharacterAttack>()) atk->DoAttack();
    }
    // The step ends at nine tenths of the clip, before a clip that plays once would stop by itself
    // and fail the IsPlaying test above.
    if (state->normalizedTime() >= 0.9f) {
        attackStep += 1;
        diddamaged = false;
        attacking = false;
        // Rewound so that the next use of this clip does not begin at its end and finish at once.
        state->SetNormalizedTime(0);
        // Two counted presses chain straight into the next step, and fightAnimation wraps past the
        // last one. With fewer, the clip stops and attackStep waits for the next press, or returns
        // to 0 after the last step.
        if (attackStack >= 2) {
            fightAnimation();
        } else {
            an->Stop();
            if (attackStep >= static_cast<int>(comboList.size())) ResetCombo();
        }
        if (auto* atk = GetComponent<CharacterAttack>()) atk->StartDamage();
    }
}

// The animator counterpart of ComboAdvanceClips: the State parameter takes the place of the
// default clip as the sign that an attack is wanted.
void CharacterSystem::ComboAdvanceGraph() {
    Animator* a = animator.get();
    if (!a || a->GetInteger(kState) != kAttackingState) return;
    if (attackStep >= static_cast<int>(comboList.size())) return;
    a->speed = speedAttack + SpeedAttack;
    AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
    // The parameter changes before the animator has entered the attack state. Until the tag
    // matches, the time would belong to the previous state and could trigger damage too early.
    if (!info.IsTag(kAttackTag)) return;
    attacking = true;
    const int index = ComboIndex(attackStep);
    if (index < 0) return;
    const float t = info.normalizedTime;
    // AttackTime is a fraction here: 0.4 means 40 percent of the state, whatever its length.
    if (t >= AttackAnimations[index].AttackTime && !diddamaged) {
        diddamaged = true;
        if (auto* atk = GetComponent<CharacterAttack>()) atk->DoAttack();
    }
    if (t > 0.9f) {
        a->Play(info.name, 0, 0.0f);
        // Set to idle before the chaining below, because fightAnimation may set it back to
        // attacking; the other way round would cancel the next step.
        a->SetInteger(kState, kIdle);
        diddamaged = false;
        attacking = false;
        attackStep += 1;
        if (attackStack >= 2) {
            fightAnimation();
        } else if (attackStep >= static_cast<int>(comboList.size())) {
            ResetCombo();
        }
        if (auto* atk = GetComponent<CharacterAttack>()) atk->StartDamage();
    }
}

// ---- attacks ---------------------------------------------------------------

void CharacterSystem::Attack() {
    SceneObject& self = object();
    Quat rotation = self.rotation();
    // The player's animal bites the nearest foe within reach: it turns to
    // it as it bites, so a cat at its side is bitten too, and a thumb on a
    // phone need not aim the muzzle first.
    if (main_character)
        if (const SceneObject* foe = NearestTargetInReach()) {
            Vec3 to = foe->position() - self.position();
            // The height difference is dropped so that the animal turns without tilting up or
            // down.
            to.y = 0;
            // A foe at practically the same spot gives no direction to look in, so the current
            // rotation stays.
            if (to.Length() > 1e-3f) rotation = Quat::LookRotation(to);
        }
    Attacking(self.position(), rotation);
}

const SceneObject* CharacterSystem::NearestTargetInReach() const {
    const SceneObject& self = object();
    const CharacterStatus* status = characterStatus.get();
    const float reach = (status ? status->PrimaryWeaponDistance : 2.0f) + kReachSlack;
    const SceneObject* best = nullptr;
    // Starting from the reach makes it the limit as well: with a weapon distance of 2, a foe
    // beyond 2.3 is not chosen. Distances are measured on the ground plane.
    float bestD = reach;
    for (const std::string& tag : TargetTag)
        for (SceneObject* o : scene().FindObjectsWithTag(tag)) {
            // The animal's own tag may be among the targets, and an object awaiting destruction
            // should not draw the bite.
            if (o == &self || o->isBeingDestroyed()) continue;
            Vec3 to = o->position() - self.position();
            to.y = 0;
            const float d = to.Length();
            if (d <= bestD) bestD = d, best = o;
        }
    return best;
}

void CharacterSystem::Attacking(Vec3 position, Quat rotation) {
    // During the hit freeze the press is dropped whole: it is not counted and does not turn the
    // animal.
    if (hited) return;
    const double now = clock().time();
    if (attackStack <= 0) {
        attackStack += 1;
        attackStackTimeTemp = now;
    } else if (now > attackStackTimeTemp + 0.2f && now < attackStackTimeTemp + 1.0f) {
        // Presses at 0, 0.1 and 0.3 s count as 1, ignored and 2, so a quick double tap does not
        // chain. Update forgets the stack half a second after the last counted press, which
        // normally closes the window before the full second.
        attackStack += 1;
        attackStackTimeTemp = now;
    }
    object().SetPositionAndRotation(position, rotation);
    fightAnimation();
}

// Starts the attack for the current attackStep, whether called by a press or by a step that chains
// into the next. It only starts the animation; the damage follows from the advance methods in
// Update.
void CharacterSystem::fightAnimation() {
    if (!comboListBuilt_) return;
    if (attackStep >= static_cast<int>(comboList.size())) ResetCombo();
    if (comboList.empty()) return;
    // Entries that name no attack are passed over; after the last entry the
    // combo starts again from the first (at most one full round).
    int index = ComboIndex(attackStep);
    // With the list "x,2" at step 0, the first entry fails, attackStep moves to 1 and attack 2 is
    // used. If every entry fails, the loop ends after one round with index still -1.
    for (size_t tries = 1; index < 0 && tries < comboList.size(); ++tries) {
        attackStep += 1;
        if (attackStep >= static_cast<int>(comboList.size())) attackStep = 0;
        index = ComboIndex(attackStep);
    }
    if (index < 0 || !GetComponent<CharacterAttack>()) return;
    if (Kinegraph) {
        if (Animator* a = animator.get()) {
            a->SetInteger(kState, kAttackingState);
            a->SetInteger(kAttackType, ComboType);
            // The animator receives the position in the combo, not the attack's index: for the
            // list "2,0" the first step sends 0 although it uses attack 2.
            a->SetInteger(kAttackIndex, attackStep);
        }
        return;
    }
    Animation* an = anim();
    if (!an) return;
    const AttackAnimation& a = AttackAnimations[index];
    AnimationClip* motion = a.Motion.get();
    AnimationState* named = an->State(a.AttackName);
    const bool available = named || (motion && an->State(motion->name()));
    if (!available) return;
    // Without a Motion, named cannot be null here, since the availability test would have
    // returned.
    AnimationClip* clip = motion ? motion : named->clip();
    if (!clip) return;
    // Play below starts the default clip, and ComboAdvanceClips recognises the running attack by
    // it, so it has to be set first.
    an->clip = clip;
    if (AnimationState* s = an->State(clip->name())) s->blendMode = a.BlendMode;
    an->Play(PlayMode::StopSameLayer);
}

void CharacterSystem::GotHit(float time) {
    // A hero is neither frozen nor interrupted by hits.
    if (IsHero) return;
    // A bite that is under way goes on to its damage moment: the hit pose
    // plays underneath it (the attack clip has its own layer) instead of
    // cutting it off. Cutting it off let an animal that bites a little
    // faster keep its foe from ever finishing a bite.
    const bool biting = attacking;
    if (Kinegraph) {
        if (!biting) SetGraphState(kHit);
    } else if (Animation* an = anim()) {
        if (an->State(PoseHit)) an->Play(PoseHit, biting ? PlayMode::StopSameLayer : PlayMode::StopAll);
    }
    // The argument is a multiple of the current frame's duration, not seconds: GotHit(1) at 0.02 s
    // per frame freezes for 0.02 s.
    frozetime = clock().deltaTime() * time;
    hited = true;
    if (!biting) {
        // Any attack clip has stopped: the step it was in is abandoned, so
        // the next press plays it afresh with its own damage moment.
        diddamaged = false;
        if (auto* atk = GetComponent<CharacterAttack>()) atk->StartDamage();
    }
}

// ---- movement --------------------------------------------------------------

void CharacterSystem::Moving(Vec3 dir, float mult) {
    if (hited) return;
    // The factor has to be set before SetmoveDirection, which scales the direction by it. While
    // attacking, the request is scaled by SpeedMultWhileAttack.
    speedMoveMult = attacking ? SpeedMultWhileAttack * mult : mult;
    SetmoveDirection(dir);
}

void CharacterSystem::SetmoveDirection(Vec3 v) {
    SceneObject& self = object();
    direction = v * speedMoveMult;
    // A direction close to zero gives no heading, so the animal keeps the one it has.
    if (direction.Length() > 0.1f)
        self.SetRotation(
            Quat::Slerp(self.rotation(), Quat::LookRotation(direction), clock().deltaTime() * TurnSpeed));
    // Speed depends on how far the animal already faces its way, after this frame's turn. With
    // Speed 2 and a direction of length 1, facing it gives 2 * 2 * 5 = 20, standing sideways 10
    // and facing away 0, so the animal turns round before it runs.
    const float d = Vec3::Dot(self.forward(), direction);
    direction = direction * (Speed * (d + 1.0f) * 5.0f);
    CharacterMotor* m = motor.get();
    if (!m) return;
    m->Move(direction);
    const CharacterController* cc = m->controller.get();
    // The pose follows the controller's actual velocity rather than the request, so an animal held
    // up by an obstacle does not run on the spot.
    AnimationMove(0.1f * (cc ? cc->velocity().Length() : 0.0f));
}

void CharacterSystem::MoveToPosition(Vec3 position, float speedMult, float magnitude) {
    SceneObject& self = object();
    Vec3 d = position - self.position();
    d.y = 0;
    if (CharacterMotor* m = motor.get()) {
        if (d.Length() > 0.1f) {
            // The factor 2 stands where SetmoveDirection has d + 1, so this matches the speed of
            // an animal that directly faces its way.
            m->Move(d.Normalized() * (Speed * speedMoveMult * 2.0f * 5.0f * speedMult));
            self.SetRotation(
                Quat::Slerp(self.rotation(), Quat::LookRotation(d), clock().deltaTime() * TurnSpeed));
        } else {
            m->Stop();
        }
    }
    magnitudeTemp = magnitude;
    // The pose follows the magnitude given by the caller here, not the velocity reached.
    AnimationMove(magnitude * 0.1f);
}

void CharacterSystem::MoveToPositionRotation(Vec3 position, Quat newRotation, float speedMult,
                                             float magnitude) {
    // Measured before UpdateTransform puts the object on the target, after which the distance
    // would be zero and the motor would always be stopped. Height counts here, unlike in
    // MoveToPosition.
    const Vec3 d = position - object().position();
    if (CharacterMotor* m = motor.get()) {
        if (d.Length() > 0.1f)
            m->Move(d.Normalized() * (Speed * speedMoveMult * 2.0f * 5.0f * speedMult));
        else
            m->Stop();
    }
    magnitudeTemp = magnitude;
    UpdateTransform(position, newRotation);
    AnimationMove(magnitudeTemp * 0.1f);
}

void CharacterSystem::UpdateTransform(Vec3 position, Quat rotation) {
    object().SetPositionAndRotation(position, rotation);
}

void CharacterSystem::Jump() {
    // A jump replaces the vertical speed, and the ground test keeps a second one from starting in
    // the air.
    if (CharacterMotor* m = motor.get(); m && m->isGrounded) m->fallvelocity = SpeedJump;
}

void CharacterSystem::AnimationMove(float magnitude) {
    if (magnitude > MoveMagnitude) {
        // The run clip never plays slower than normal: magnitude 0.3 gives 1, and 0.8 gives 1.6.
        const float m = std::max(2.0f * magnitude, 1.0f);
        if (Kinegraph) {
            Animator* a = animator.get();
            // An attack owns the State parameter until its step ends; writing the moving state
            // here would cut it off.
            if (!a || a->GetInteger(kState) == kAttackingState) return;
            a->SetInteger(kState, kMoving);
            attacking = false;
            a->speed = m;
        } else {
            if (Animation* an = anim()) {
                if (AnimationState* s = an->State(PoseRun)) s->speed = m;
                an->CrossFade(PoseRun);
            }
            attacking = false;
        }
    } else {
        if (!Kinegraph) {
            // On the clip path the idle pose may fade in during an attack, because the attack clip
            // plays on a layer above it.
            if (Animation* an = anim()) an->CrossFade(PoseIdle);
        } else if (GraphState() != kAttackingState) {
            SetGraphState(kIdle);
        }
    }
}

void CharacterSystem::OnControllerColliderHit(const ControllerColliderHit& hit) {
    Rigidbody* body = hit.rigidbody;
    // A kinematic body is not moved by its velocity, so there is nothing to push.
    if (!body || body->isKinematic) return;
    // A mostly downward move means the animal is landing or standing on the body, which should not
    // slide away under it.
    if (hit.moveDirection.y < -0.3f) return;
    // Replaces the body's velocity instead of adding to it, so contact over many frames does not
    // build up speed. A move direction of (0.8, -0.2, 0) with pushPower 2 gives (1.6, 0, 0).
    body->SetVelocity(Vec3::Scale(hit.moveDirection, Vec3{1, 0, 1}) * pushPower);
}

}  // namespace wh
