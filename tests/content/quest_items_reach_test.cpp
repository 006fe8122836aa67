// Every task item of every animal's game scene can be taken by walking to it.
// The scene's own animal, on its own mover and motor, walks at each item from
// eight sides, starting a few metres off on the ground: an item counts as
// reachable when at least one of those walks collects it. A walk that brushes
// past the item (its path passes beside the item's middle, the animal's body
// still overlapping the item's) must collect it as well, so an item is not
// taken only by walking through its very centre. And the bot's own steering,
// which walks round trunks and rocks with a margin, must get to every item:
// an item tucked against a tree is one a player hunts for in vain.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "bot/bot_steer.h"
#include "bot/bot_view.h"
#include "character/character_motor.h"
#include "common/engine.h"
#include "common/physics.h"
#include "common/store.h"
#include "load_scene.h"
#include "survival/game_ui.h"
#include "survival/progress_keys.h"
#include "survival/quest_collect.h"
#include "survival/quest_manager.h"

namespace wh::test {
namespace {

constexpr float kDt = 0.02f;
constexpr float kStartDistance = 5;   // metres from the item a walk starts
constexpr float kWalkSpeed = 3;       // metres a second
constexpr float kSteerStart = 8;      // metres from the item the bot's walk starts
constexpr float kBrushOffset = 0.6f;  // how far beside the middle a brushing walk passes

struct Item {
    std::string path;
    int type;
    Vec3 at;
    Ref<SceneObject> object;
};

class ReachProbe {
  public:
    explicit ReachProbe(const std::string& sceneName) : engine_(HeadlessConfig()), name_(sceneName) {}

    ::testing::AssertionResult Load() {
        ProgressStore* store = ProgressStore::Of(engine_);
        if (!store) return ::testing::AssertionFailure() << "no store";
        store->SetInt(keys::kTutorialShowed, 1);
        auto loaded = LoadsScene(engine_, name_);
        if (!loaded) return loaded;
        Scene& s = *engine_.scene();
        player_ = s.FindWithTag("Player");
        if (!player_) return ::testing::AssertionFailure() << "no player";
        motor_ = player_->GetComponent<CharacterMotor>();
        if (!motor_) return ::testing::AssertionFailure() << "the player has no motor";
        // No enemy may walk in while the probe walks.
        for (SceneObject* e : s.FindObjectsWithTag("Enemy")) e->SetActive(false);
        if (SceneObject* enemies = s.FindByPath("Enemies")) enemies->SetActive(false);
        engine_.Frame(kDt);
        return ::testing::AssertionSuccess();
    }

    std::vector<Item> Items() {
        std::vector<Item> items;
        for (QuestCollect* q : engine_.scene()->FindAll<QuestCollect>(true))
            items.push_back({q->object().Path(), static_cast<int>(q->QuestType), q->object().position(),
                             q->gameObject()});
        return items;
    }

    // Makes `type` the current quest with nothing counted, so its items show.
    void Current(int type) {
        ProgressStore* store = ProgressStore::Of(engine_);
        store->SetInt(keys::kQuestNumberCounter, type);
        store->SetInt(keys::QuestCountKey(type), 0);
        engine_.Frame(kDt);
    }

    // Counts start again from 0 and the item shows, as if it were the
    // quest's first: the probe takes more of a kind than a quest asks for.
    void Fresh(const Item& item) {
        Store().SetInt(keys::QuestCountKey(item.type), 0);
        // Only this item stands: a walk must not take a neighbour instead.
        for (QuestCollect* q : engine_.scene()->FindAll<QuestCollect>(true)) q->object().SetActive(false);
        if (SceneObject* o = item.object.get()) o->SetActive(true);
        // The walks take longer than a full water bar lasts.
        if (GameUI* ui = GameUI::instance.get()) ui->WaterBar_Value = ui->FoodBar_Value = 1;
        engine_.Frame(kDt);
    }
    ProgressStore& Store() { return *ProgressStore::Of(engine_); }

    int Count(int type) { return ProgressStore::Of(engine_)->GetInt(keys::QuestCountKey(type)); }

    // Walks from `from` through the point `offset` to the side of the item's
    // middle, on past it; true when the item was counted on the way.
    bool Walk(const Item& item, float angle, float offset) {
        const Vec3 out{std::sin(angle), 0, std::cos(angle)};
        const Vec3 side{out.z, 0, -out.x};
        const Vec3 aim = item.at + side * offset;
        Vec3 start = aim + out * kStartDistance;
        RaycastHit hit;
        if (!Physics::Raycast(*engine_.scene(), start + Vec3{0, 30, 0}, Vec3::Down(), hit, 80, false))
            return false;
        if (hit.isTrigger) return false;
        start.y = hit.point.y + 0.7f;
        motor_->Stop();
        player_->SetPosition(start);
        Physics::SyncTransforms(*engine_.scene());
        const int before = Count(item.type);
        engine_.Frame(kDt);
        if (Count(item.type) != before) return false;  // taken by standing start: not a walk
        const Vec3 dir = Flat(aim - start).Normalized() * kWalkSpeed;
        const int frames = static_cast<int>((kStartDistance * 2) / kWalkSpeed / kDt);
        for (int f = 0; f < frames; ++f) {
            motor_->Move(dir);
            engine_.Frame(kDt);
            if (Count(item.type) != before) return Taken(item);
        }
        return false;
    }

    // The bot's way of walking there: from a start a few metres off, it
    // steers round the solid things it sees, frame by frame, to the item.
    bool Steer(const Item& item, float angle) {
        const Vec3 out{std::sin(angle), 0, std::cos(angle)};
        Vec3 start = item.at + out * kSteerStart;
        RaycastHit hit;
        if (!Physics::Raycast(*engine_.scene(), start + Vec3{0, 30, 0}, Vec3::Down(), hit, 80, false))
            return false;
        start.y = hit.point.y + 0.7f;
        motor_->Stop();
        player_->SetPosition(start);
        Physics::SyncTransforms(*engine_.scene());
        const int before = Count(item.type);
        int side = 0;
        for (int f = 0; f < static_cast<int>(20 / kDt); ++f) {
            const BotView v = LookAt(engine_);
            const Vec3 way = SteerAround(v.position, item.at, v.bodyRadius, v.obstacles, side);
            motor_->Move(way * kWalkSpeed);
            engine_.Frame(kDt);
            if (Count(item.type) != before) return Taken(item);
        }
        return false;
    }

    Scene& scene() { return *engine_.scene(); }

    // The item itself went (removed at the end of the frame that took it).
    static bool Taken(const Item& item) {
        const SceneObject* o = item.object.get();
        return !o || o->isBeingDestroyed();
    }

  private:
    static Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }
    Engine engine_;
    std::string name_;
    SceneObject* player_ = nullptr;
    CharacterMotor* motor_ = nullptr;
};

class QuestItemsReach : public ::testing::TestWithParam<const char*> {};

// One way of walking to an item, run on every item of a freshly loaded scene
// (a walk that takes an item removes it, so each way has its own scene).
enum class Way { Brush, Straight, Bot };

std::map<std::string, bool> WalkEveryItem(const char* scene, Way way) {
    std::map<std::string, bool> result;
    ReachProbe probe(scene);
    EXPECT_TRUE(probe.Load());
    int lastType = -1;
    for (const Item& item : probe.Items()) {
        if (item.type != lastType) probe.Current(item.type);
        lastType = item.type;
        probe.Fresh(item);
        bool ok = false;
        for (int k = 0; k < 8 && !ok; ++k) {
            const float angle = k * 0.785398f;
            if (way == Way::Bot)
                ok = probe.Steer(item, angle);
            else
                ok = probe.Walk(item, angle, way == Way::Brush ? kBrushOffset : 0);
        }
        result[item.path] = ok;
    }
    return result;
}

TEST_P(QuestItemsReach, EveryItemIsTakenByAnAnimalWalkingToItOrBrushingPast) {
    const auto brushed = WalkEveryItem(GetParam(), Way::Brush);
    const auto straight = WalkEveryItem(GetParam(), Way::Straight);
    const auto steered = WalkEveryItem(GetParam(), Way::Bot);
    ASSERT_GT(brushed.size(), 20u);
    for (const auto& [path, ok] : brushed) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(ok || straight.at(path)) << "no walk from any side reaches it";
        EXPECT_TRUE(ok) << "taken only through its middle, never by brushing past it";
        EXPECT_TRUE(steered.at(path)) << "the bot's steering never gets to it";
    }
}

INSTANTIATE_TEST_SUITE_P(AnimalScenes, QuestItemsReach, ::testing::Values("Game", "GameDeer", "GameGoose"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

}  // namespace
}  // namespace wh::test
