// The bot's eyes: reads a game scene into a BotView without changing it.
#include "bot/bot_view.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ai/enemy_spawner.h"
#include "ai/safe_area.h"
#include "character/character_status.h"
#include "character/character_system.h"
#include "common/engine.h"
#include "common/joystick.h"
#include "common/physics.h"
#include "common/scene.h"
#include "common/settings.h"
#include "common/store.h"
#include "common/ui.h"
#include "survival/game_ui.h"
#include "survival/main_character_movement.h"
#include "survival/quest_collect.h"
#include "survival/quest_manager.h"

namespace wh {

// Reads the running scene into one BotView, a snapshot that the steering and the hands then work
// from. LookAt goes in a fixed order: controls, screen and clock first, then the animal, its
// needs, the open window and the task, and last the sticks and the world. The last two lean on
// what came before: LookAtSticks falls back on the facing, and LookAtWorld compares with the
// position and the task type. Zones are reduced to flat circles or turned rectangles, so that
// distances and containment ignore height.
float FlatDistance(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

Vec3 Flat(Vec3 v) {
    v.y = 0;
    return v;
}

// The edge counts as inside. For a box the offset from the centre is measured along the box's own
// axes, so a turned zone needs no special case.
bool BotZone::Contains(Vec3 p) const {
    if (sphere) return FlatDistance(p, center) <= radius;
    const Vec3 d = Flat(p - center);
    return std::fabs(Vec3::Dot(d, axisX)) <= halfSize.x && std::fabs(Vec3::Dot(d, axisZ)) <= halfSize.z;
}

// A point that already lies deep enough is kept, with the centre's height. Otherwise it is pulled
// in along the line to the centre: with radius 3, margin 1 and p 5 away, room is 2 and the offset
// is scaled by 2/5, which ends 2 from the centre. A margin beyond the radius leaves room 0 and
// gives the centre.
Vec3 BotZone::InnerPointNear(Vec3 p, float margin) const {
    const Vec3 d = Flat(p - center);
    if (sphere) {
        const float room = std::max(0.0f, radius - margin);
        const float len = d.Length();
        if (len <= room || len < 1e-4f) return {p.x, center.y, p.z};
        return center + d * (room / len);
    }
    // The floor of 0 keeps the limits in order, since std::clamp is undefined when the lower one
    // exceeds the upper. A half size of 0.5 with margin 1 thus collapses to the centre line of
    // that axis.
    const float hx = std::max(0.0f, halfSize.x - margin), hz = std::max(0.0f, halfSize.z - margin);
    const float x = std::clamp(Vec3::Dot(d, axisX), -hx, hx), z = std::clamp(Vec3::Dot(d, axisZ), -hz, hz);
    return center + axisX * x + axisZ * z;
}

// Measures to the nearest point of the zone, not to its centre, so a zone the animal stands in has
// distance about 0 and a large lake is not judged by its middle. On a tie the earlier zone stays.
// The result points into the caller's vector and lasts no longer than its elements.
const BotZone* BotView::NearestZone(const std::vector<BotZone>& zones) const {
    const BotZone* best = nullptr;
    float bestD = std::numeric_limits<float>::max();
    for (const BotZone& z : zones) {
        const float d = FlatDistance(z.InnerPointNear(position, 0), position);
        if (d < bestD) bestD = d, best = &z;
    }
    return best;
}

// Unlike the zones, spots are compared by their centres and the radius plays no part. The pointer
// goes into this view's own list, so it must not outlive the view.
const BotSpot* BotView::NearestCollectible() const {
    const BotSpot* best = nullptr;
    float bestD = std::numeric_limits<float>::max();
    for (const BotSpot& s : collectibles) {
        const float d = FlatDistance(s.position, position);
        if (d < bestD) bestD = d, best = &s;
    }
    return best;
}

// Needs no check for the dead, because LookAtWorld leaves them out of the list.
const BotEnemy* BotView::NearestEnemy() const {
    const BotEnemy* best = nullptr;
    float bestD = std::numeric_limits<float>::max();
    for (const BotEnemy& e : enemies) {
        const float d = FlatDistance(e.position, position);
        if (d < bestD) bestD = d, best = &e;
    }
    return best;
}

namespace {

bool Shown(const Ref<SceneObject>& o) {
    return o && o->activeInHierarchy();
}

// The fallback serves vectors that point almost straight up or down, whose flat part is too short
// to be normalized.
Vec3 FlatUnit(Vec3 v, Vec3 fallback) {
    v.y = 0;
    const float l = v.Length();
    return l > 1e-5f ? v / l : fallback;
}

// A trigger collider as a zone on the ground. Only spheres and boxes make
// the game's zones; any other shape is taken by its bounds.
BotZone ZoneOf(const Collider& c) {
    BotZone z;
    const SceneObject& o = c.object();
    z.id = o.id();
    z.center = o.TransformPoint(c.center);
    const Vec3 s = o.lossyScale();
    if (const auto* sp = dynamic_cast<const SphereCollider*>(&c)) {
        z.sphere = true;
        // A sphere stays round under uneven scale by taking the largest axis: radius 0.5 at scale
        // (4, 1, 2) gives 2. The absolute values keep a mirrored object from yielding a negative
        // size.
        z.radius = sp->radius * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
        return z;
    }
    if (const auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        // From full size to half size: a box of (10, 2, 4) at scale (1, 1, 2) gives (5, 1, 4).
        z.halfSize = Vec3::Scale(box->size, {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}) * 0.5f;
        z.axisX = FlatUnit(o.right(), {1, 0, 0});
        z.axisZ = FlatUnit(o.forward(), {0, 0, 1});
        return z;
    }
    // The bounds lie along the world axes, so the zone's axes are the world's x and z whatever the
    // object's rotation.
    const Bounds b = c.bounds();
    z.center = b.center;
    z.halfSize = b.extents;
    z.axisX = {1, 0, 0};
    z.axisZ = {0, 0, 1};
    return z;
}

// Takes one collider per tagged object, the one GetComponent returns. If that one is solid or
// disabled, the object adds no zone.
void ZonesTagged(Scene& scene, const char* tag, std::vector<BotZone>& out) {
    for (SceneObject* o : scene.FindObjectsWithTag(tag))
        if (Collider* c = o->GetComponent<Collider>(); c && c->isTrigger && c->isActiveAndEnabled())
            out.push_back(ZoneOf(*c));
}

// The first match wins, so the order is the priority when several windows are shown at once: death
// comes before all others, and the task window before the welcome.
BotWindow WindowOf(Scene& scene, const GameUI* ui, const QuestManager* qm) {
    if (ui && Shown(ui->DeadWindow)) return BotWindow::Death;
    if (ui && Shown(ui->DialogWindow)) return BotWindow::Dialog;
    if (ui && Shown(ui->PauseWindow)) return BotWindow::Pause;
    if (ui && Shown(ui->MapWindow)) return BotWindow::Map;
    if (qm && Shown(qm->QuestWindow)) return BotWindow::Task;
    // The welcome waits for its tap (Enter) once the player has acted.
    if (ui && Shown(ui->TutorialWindow)) return BotWindow::Task;
    // A modal that none of the tests above recognised still has to be reported, because BotHands
    // moves the stick only while the window is None.
    return IsModalOpen(scene) ? BotWindow::Other : BotWindow::None;
}

void LookAtSticks(Scene& scene, Engine& engine, BotView& v) {
    for (VirtualJoystick* j : scene.FindAll<VirtualJoystick>()) {
        if (j->joystickName == "MovementJoystick") {
            v.stickFound = true;
            v.stickHeld = j->isTouched();
            const Vec2 s = engine.input().screenSize();
            // The joystick keeps its centre as a fraction of the screen and the touch events need
            // pixels: 0.15 of a width of 1280 is 192.
            v.stickCenter = {j->center.x * s.x, j->center.y * s.y};
            v.stickRadius = j->ScreenRadius();
            const SceneObject* view = j->frame.get();
            // Without an active view object the stick is taken to steer relative to the animal
            // itself, so v.facing must be set by now.
            v.viewAhead = view && view->activeInHierarchy() ? FlatUnit(view->forward(), v.facing) : v.facing;
        } else if (j->joystickName == "CameraJoystick") {
            v.cameraStickFound = true;
            v.cameraStickHeld = j->isTouched();
            const Vec2 s = engine.input().screenSize();
            v.cameraStickCenter = {j->center.x * s.x, j->center.y * s.y};
            v.cameraStickRadius = j->ScreenRadius();
        }
    }
}

void LookAtWorld(Scene& scene, const SceneObject& animal, BotView& v) {
    ZonesTagged(scene, "Water", v.waterZones);
    ZonesTagged(scene, "Food", v.foodZones);
    // Dens are found by their component instead of a tag, and their collider need not be a
    // trigger.
    for (SafeArea* den : scene.FindAll<SafeArea>())
        if (Collider* c = den->object().GetComponent<Collider>(); c && c->isActiveAndEnabled())
            v.dens.push_back(ZoneOf(*c));

    // Solid things that stand in the way: every collider that is no trigger,
    // no terrain, no character and not the animal's own.
    for (Collider* c : scene.FindAll<Collider>()) {
        if (c->isTrigger || !c->isActiveAndEnabled()) continue;
        if (dynamic_cast<TerrainCollider*>(c) || dynamic_cast<CharacterController*>(c)) continue;
        if (c->object().IsChildOf(&animal) || &c->object() == &animal) continue;
        const Bounds b = c->bounds();
        if (!b.center.IsFinite() || !b.extents.IsFinite()) continue;
        // Compares the top of the thing with the animal's own height: for an animal at y 2, a
        // stone reaching 2.2 is ignored and one reaching 2.5 is an obstacle.
        if (b.max().y < v.position.y + 0.35f) continue;      // low enough to step over
        if (b.extents.x > 12 || b.extents.z > 12) continue;  // a floor, not a thing on it
        // Half the diagonal of the footprint makes a circle that covers the corners too: extents
        // of 3 and 4 give radius 5. SteerAround adds the body radius and its margin on top.
        v.obstacles.push_back({b.center, std::hypot(b.extents.x, b.extents.z), c->object().id()});
    }

    for (QuestCollect* item : scene.FindAll<QuestCollect>()) {
        const SceneObject& o = item->object();
        if (o.isBeingDestroyed()) continue;
        float r = 1;
        if (auto* sc = o.GetComponent<SphereCollider>()) {
            const Vec3 s = o.lossyScale();
            r = sc->radius * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
        }
        BotSpot spot{o.position(), r, o.id()};
        // Items of another task go to the avoid list, which BotHands joins to the obstacles to
        // steer round them.
        if (static_cast<int>(item->QuestType) == v.questType)
            v.collectibles.push_back(spot);
        else
            v.avoid.push_back(spot);
    }

    for (SceneObject* o : scene.FindObjectsWithTag("Enemy")) {
        auto* st = o->GetComponent<CharacterStatus>();
        auto* sys = o->GetComponent<CharacterSystem>();
        if (!st || st->HP <= 0 || (sys && sys->IsDead) || o->isBeingDestroyed()) continue;
        v.enemies.push_back({o->position(), st->HP, st->PrimaryWeaponDistance, st->BaseDamage, o->id()});
    }

    for (EnemySpawner* sp : scene.FindAll<EnemySpawner>()) {
        BotSpawner s;
        s.position = sp->position();
        s.radius = sp->object().lossyScale().x;
        s.alive = sp->ObjectsNumber;
        int n = 0;
        // Empty slots and templates without a status are left out of the mean: base damages 4 and
        // 6 beside an empty slot give 10 / 2 = 5.
        for (const Ref<SceneObject>& t : sp->Objectman)
            if (t)
                if (auto* st = t->GetComponent<CharacterStatus>())
                    s.damage += static_cast<float>(st->BaseDamage), ++n;
        // Also keeps the division below from dividing by zero.
        if (n == 0) continue;  // a spawner with nothing to send
        s.damage /= static_cast<float>(n);
        v.spawners.push_back(s);
    }
}

}  // namespace

BotView LookAt(Engine& engine) {
    BotView v;
    if (const Settings* settings = Settings::Of(engine)) v.controls = settings->controls();
    Scene* scene = engine.scene();
    v.screen = engine.input().screenSize();
    v.frame = static_cast<int>(engine.clock().frameCount());
    v.time = engine.clock().time();
    // Outside a game the view still carries the controls, screen, frame and time, while inGame
    // stays false and the other fields keep their defaults.
    if (!scene) return v;
    GameUI* ui = scene->FindFirst<GameUI>();
    QuestManager* qm = scene->FindFirst<QuestManager>();
    CharacterStatus* status = ui ? ui->CharacterStatus.get() : nullptr;
    if (!ui || !qm || !status) return v;
    SceneObject& animal = status->object();
    v.inGame = true;

    v.position = animal.position();
    v.facing = FlatUnit(animal.forward(), {0, 0, 1});
    if (auto* cc = animal.GetComponent<CharacterController>()) {
        const Vec3 s = animal.lossyScale();
        v.bodyRadius = cc->radius * std::max(std::fabs(s.x), std::fabs(s.z));
    }
    v.reach = status->PrimaryWeaponDistance;
    v.hp = status->HP;
    // Either sign of death is enough here, and the IsDead flag below can only add to it, never
    // take it back.
    v.dead = !animal.activeInHierarchy() || status->HP <= 0;
    if (auto* sys = animal.GetComponent<CharacterSystem>()) {
        v.dead = v.dead || sys->IsDead;
        v.attacking = sys->attacking;
    }

    v.water = ui->WaterBar_Value;
    v.food = ui->FoodBar_Value;
    v.energy = ui->EnergyBar_Value;
    v.breed = ui->BreedBar_Value;
    // The button stands for the zone: the animal can drink when the HUD offers it, so no distance
    // to the water is tested here.
    v.canDrink = ui->WaterButton && ui->WaterButton->interactable && ui->WaterButton->isActiveAndEnabled();
    v.canEat = ui->EatButton && ui->EatButton->interactable && ui->EatButton->isActiveAndEnabled();
    v.canLove = ui->LoveButton && ui->LoveButton->interactable && ui->LoveButton->isActiveAndEnabled();
    if (MainCharacterMovement* m = animal.GetComponent<MainCharacterMovement>()) v.tired = !m->Run_Control;

    v.window = WindowOf(*scene, ui, qm);
    v.tutorial = Shown(ui->TutorialWindow);

    ProgressStore* store = ProgressStore::Of(engine);
    v.questTotal = static_cast<int>(qm->QuestList.size());
    // The stored progress takes precedence, and the manager's own counter serves when there is no
    // store.
    v.quest = store ? store->GetInt("QUESTNUMBERCOUNTER") : qm->QuestNumberCounter;
    v.allDone = store && store->GetInt("QUESTSCOMPLETED") == 1;
    if (const QuestManager::Quests* q = qm->QuestAt(v.quest)) {
        // Up to cows the task's index doubles as its item type. Later tasks get -1, as does an
        // index for which QuestAt finds no task.
        v.questType = v.quest <= static_cast<int>(QuestTyper::cows) ? v.quest : -1;
        v.questCount = q->count;
        v.questLimit = q->countlimit;
        v.questText = q->takeinfo;
    }

    v.mateShown = Shown(qm->Woman);
    if (v.mateShown) {
        // A circle of radius 1 round the mate stands in until a trigger tagged Woman is found
        // among its colliders. The first such trigger replaces the whole zone, id included.
        v.mateZone.center = qm->Woman->position();
        v.mateZone.sphere = true;
        v.mateZone.radius = 1;
        for (Collider* c : qm->Woman->GetComponentsInChildren<Collider>())
            if (c->isTrigger && c->object().CompareTag("Woman")) {
                v.mateZone = ZoneOf(*c);
                break;
            }
    }
    v.eggSystem = ui->EggSystem;
    v.eggShown = Shown(ui->BabyEgg);
    // Read even while the egg is hidden, so eggShown has to be checked before the position is used
    // as a goal.
    if (ui->BabyEgg) v.eggPosition = ui->BabyEgg->position();
    v.birthCountdown = ui->BabyTimerControl;
    v.babyBorn = store && store->GetInt("BABYCONTROL") == 1;

    LookAtSticks(*scene, engine, v);
    LookAtWorld(*scene, animal, v);
    return v;
}

}  // namespace wh
