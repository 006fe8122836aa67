// What the bot sees of a game scene in one frame: its animal's needs, health
// and place, the current task and what counts for it, the zones where it can
// drink, eat and love, the enemies, the dens, and which window is open. The
// bot is a player with perfect eyes: Look() reads any component's state, and
// never changes any of it (the bot acts through input alone, bot_hands.h).
//
//   BotView v = LookAt(engine);
//   if (v.inGame && v.water < 0.4f) ... go to v.NearestWater() ...
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/control_map.h"
#include "common/math.h"

namespace wh {

class Engine;

// A place to walk to: a point and how near counts as there.
struct BotSpot {
    Vec3 position;
    float radius = 0;
    uint64_t id = 0;  // the object's id, to remember it by
};

// A trigger zone (water, food, the mate's love zone, a den) as its shape.
struct BotZone {
    bool sphere = false;
    Vec3 center;        // world centre
    float radius = 0;   // sphere
    Vec3 halfSize;      // box, in its own axes
    Vec3 axisX, axisZ;  // box: its world x and z axes (unit, flat)
    uint64_t id = 0;
    // The point of the zone nearest to p, at least `margin` inside its edge
    // on the ground plane (the centre when the zone is smaller than that).
    Vec3 InnerPointNear(Vec3 p, float margin) const;
    bool Contains(Vec3 p) const;  // on the ground plane
};

struct BotEnemy {
    Vec3 position;
    int hp = 0;
    float reach = 0;  // its bite range
    int damage = 0;   // a bite's base damage
    uint64_t id = 0;
};

// Where enemies come from: a spawner, the radius in which it wakes, and how
// hard its animals bite (the mean base damage of its templates).
struct BotSpawner {
    Vec3 position;
    float radius = 0;
    float damage = 0;
    int alive = 0;
};

enum class BotWindow { None, Task, Death, Pause, Dialog, Map, Other };

struct BotView {
    bool inGame = false;  // a game scene: the HUD, the task chain and the animal
    float time = 0;       // seconds of play in this scene
    int frame = 0;
    Vec2 screen{1280, 720};
    // The keys as the player has mapped them: the bot presses those.
    ControlMap controls;

    // The animal.
    Vec3 position;
    Vec3 facing{0, 0, 1};  // flat, unit
    float bodyRadius = 0.4f;
    float reach = 2;  // its bite range
    int hp = 100;
    bool dead = false;
    bool attacking = false;

    // The movement stick: the view it steers in and where it sits on screen.
    Vec3 viewAhead{0, 0, 1};  // flat, unit
    Vec2 stickCenter;         // screen pixels, origin bottom-left
    float stickRadius = 90;
    bool stickFound = false;
    bool stickHeld = false;  // the stick holds a finger now
    Vec2 cameraStickCenter;
    float cameraStickRadius = 80;
    bool cameraStickFound = false;
    bool cameraStickHeld = false;

    // The needs (0..1) and the zone buttons.
    float water = 1, food = 1, energy = 1, breed = 0;
    bool canDrink = false, canEat = false, canLove = false;
    bool tired = false;

    // Windows and notices.
    BotWindow window = BotWindow::None;
    bool tutorial = false;

    // The task chain.
    int quest = 0;       // index of the current task
    int questType = -1;  // what counts for it: 0 water .. 5 cows, -1 unknown
    int questCount = 0, questLimit = 0;
    int questTotal = 0;
    bool allDone = false;  // every task completed
    std::string questText;

    // Breeding.
    bool mateShown = false;
    BotZone mateZone;
    bool eggSystem = false;
    bool eggShown = false;
    Vec3 eggPosition;
    bool birthCountdown = false;
    bool babyBorn = false;

    // The world.
    std::vector<BotSpot> collectibles;  // what counts for the current task
    std::vector<BotSpot> avoid;         // collectibles of other tasks: touching one spends it
    std::vector<BotSpot> obstacles;     // solid things on the ground, as circles
    std::vector<BotZone> waterZones, foodZones, dens;
    std::vector<BotEnemy> enemies;
    std::vector<BotSpawner> spawners;

    // Nearest of each, by distance on the ground plane; nullptr when none.
    const BotZone* NearestZone(const std::vector<BotZone>& zones) const;
    const BotSpot* NearestCollectible() const;
    const BotEnemy* NearestEnemy() const;
};

// Looks at the engine's current scene.
BotView LookAt(Engine& engine);

// Distance on the ground plane (y ignored).
float FlatDistance(Vec3 a, Vec3 b);
Vec3 Flat(Vec3 v);

}  // namespace wh
