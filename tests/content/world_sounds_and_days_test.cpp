// What every animal's game scene sounds like and how long its days are:
// every skill's effect, the player's bites and hits, every task item and
// every window of the HUD make a sound; the day is long enough to play a
// task in daylight from the scene's start, and the night has a moon.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "character/character_attack.h"
#include "character/character_status.h"
#include "character/skill_manager.h"
#include "common/audio.h"
#include "common/engine.h"
#include "common/render.h"
#include "common/scene.h"
#include "load_scene.h"
#include "overlays/binnacle_script.h"
#include "survival/day_and_night_control.h"
#include "survival/quest_collect.h"

namespace wh::test {
namespace {

class WorldScenes : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        EngineConfig c;
        c.storePath = ":memory:";
        engine = std::make_unique<Engine>(c);
        ASSERT_TRUE(LoadsScene(*engine, GetParam()));
        engine->RunFrames(2, 0.02f);
    }
    Scene& scene() { return *engine->scene(); }
    // The sound a spawned copy of `t` plays as it appears, or nullptr.
    static const AudioClip* SoundOnAppearing(const SceneObject& o) {
        for (const AudioSource* s : o.GetComponentsInChildren<AudioSource>(true))
            if (s->playOnAwake && s->clip && !s->clip->silent()) return s->clip.get();
        return nullptr;
    }
    std::unique_ptr<Engine> engine;
};

TEST_P(WorldScenes, SkillsBitesHitsPickupsAndWindowsMakeASound) {
    auto* skills = scene().FindFirst<SkillManager>();
    ASSERT_NE(skills, nullptr);
    int effects = 0;
    for (const SkillData& skill : skills->Skills)
        for (const SkillLevel& level : skill.SkillLevel) {
            const SceneObject* effect = level.SkillObject.get();
            ASSERT_NE(effect, nullptr);
            SCOPED_TRACE(effect->name());
            EXPECT_NE(SoundOnAppearing(*effect), nullptr) << "a skill that makes no sound";
            ++effects;
        }
    EXPECT_GT(effects, 0);

    SceneObject* player = scene().FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    auto* status = player->GetComponent<CharacterStatus>();
    ASSERT_NE(status, nullptr);
    // The fangs it carries give the bite its snap and its landing.
    EXPECT_NE(PickSound(status->SoundLaunch), nullptr) << "the player's bite is silent";
    auto* attack = player->GetComponent<CharacterAttack>();
    ASSERT_NE(attack, nullptr);
    EXPECT_NE(PickSound(attack->SoundHit), nullptr) << "a bite that lands makes no sound";
    EXPECT_NE(PickSound(status->SoundHit), nullptr) << "a bitten player makes no sound";

    for (QuestCollect* item : scene().FindAll<QuestCollect>(true)) {
        SCOPED_TRACE(item->object().Path());
        ASSERT_NE(item->SoundPickup.get(), nullptr);
        EXPECT_FALSE(item->SoundPickup->silent());
    }

    // Each window plays its sound as it is shown.
    for (const char* path : {"Canvas/TutorialWindow", "Canvas/MapWindow", "Canvas/PauseWindow",
                             "Canvas/DialogWindow", "Canvas/DeadWindow"}) {
        SCOPED_TRACE(path);
        SceneObject* window = scene().FindByPath(path);
        ASSERT_NE(window, nullptr);
        auto* sound = window->GetComponent<AudioSource>();
        ASSERT_NE(sound, nullptr);
        window->SetActive(false);
        sound->Stop();
        ASSERT_FALSE(sound->isPlaying());
        window->SetActive(true);
        EXPECT_TRUE(sound->isPlaying()) << "shown without a sound";
        window->SetActive(false);
    }
}

TEST_P(WorldScenes, DaysLeaveTimeForATaskInDaylightAndNightsHaveAMoon) {
    auto* day = scene().FindFirst<DayAndNightControl>();
    ASSERT_NE(day, nullptr);
    // Full sun runs to 0.73 of the day; the scene starts in the morning.
    const float start = day->currentTime - 2 * 0.02f / day->SecondsInAFullDay;
    const float daylightSeconds = (0.73f - start) * day->SecondsInAFullDay;
    EXPECT_GE(daylightSeconds, 8 * 60.0f) << "minutes of full sun from the start: " << daylightSeconds / 60;
    auto* settings = scene().FindFirst<RenderSettings>();
    ASSERT_NE(settings, nullptr);
    const Color moon = settings->moonlight;
    EXPECT_GT(moon.r + moon.g + moon.b, 0.5f) << "a night without moonlight";
    EXPECT_GT(moon.b, moon.r) << "moonlight is cool";
    EXPECT_GT(settings->mapDaylight, 0.4f) << "the map darkens with the night";
}

// A later task's items wait hidden, and so do their markers on the map.
TEST_P(WorldScenes, HiddenTaskItemsShowNoMarkerOnTheMap) {
    int shown = 0;
    for (const RadarObject& r : BinnacleScript::radarMarkers) {
        const SceneObject* owner = r.owner.get();
        const Image* icon = r.icon.get();
        if (!owner || !icon || !owner->GetComponent<QuestCollect>()) continue;
        SCOPED_TRACE(owner->Path());
        EXPECT_EQ(icon->object().activeSelf(), owner->activeInHierarchy());
        shown += owner->activeInHierarchy() ? 1 : 0;
    }
    EXPECT_EQ(shown, 9) << "the first task's water drops";
}

INSTANTIATE_TEST_SUITE_P(AnimalScenes, WorldScenes, ::testing::Values("Game", "GameDeer", "GameGoose"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

}  // namespace
}  // namespace wh::test
