// Soundscape: music and ambience loops, faded by the time of day, the
// weather and the water nearby (soundscape.h).
#include "ambient/soundscape.h"

#include <algorithm>
#include <cmath>

#include "common/clock.h"
#include "common/physics.h"
#include "common/scene.h"
#include "survival/day_and_night_control.h"

namespace wh {

// Runs one music loop and up to four ambience loops, setting their volumes every frame. Start
// creates the sources; Update then reads the time and weather, has Targets turn them and the water
// distance into wanted levels, moves the stored levels toward these by a limited step, and writes
// them out scaled by the volume settings. A layer without a clip keeps a null source and is passed
// over when volumes are written, though its level still fades.
WH_REGISTER_COMPONENT(Soundscape);

void Soundscape::Describe(ClassBuilder& d) {
    d.Field("Music", &Soundscape::Music)
        .Field("MusicVolume", &Soundscape::MusicVolume)
        .Field("Birds", &Soundscape::Birds)
        .Field("Crickets", &Soundscape::Crickets)
        .Field("Wind", &Soundscape::Wind)
        .Field("Water", &Soundscape::Water)
        .Field("AmbienceVolume", &Soundscape::AmbienceVolume)
        .Field("WaterReach", &Soundscape::WaterReach)
        .Field("FadeSpeed", &Soundscape::FadeSpeed)
        .Field("birdsLevel", &Soundscape::birdsLevel)
        .Field("cricketsLevel", &Soundscape::cricketsLevel)
        .Field("windLevel", &Soundscape::windLevel)
        .Field("waterLevel", &Soundscape::waterLevel);
}

Soundscape::Levels Soundscape::Targets(float t, bool rainy, float waterDistance) const {
    const float day = DayAndNightControl::SunFactor(t);
    Levels l;
    // Birds sing all day, most in the morning; rain hushes them.
    l.birds = day * (t < 0.5f ? 1.0f : 0.6f) * (rainy ? 0.3f : 1.0f);
    l.crickets = (1 - day) * (rainy ? 0.4f : 1.0f);
    // On a rainy night with day at 0 this gives 0.35 + 0.25 + 0.35 = 0.95.
    l.wind = std::min(1.0f, 0.35f + 0.25f * (1 - day) + (rainy ? 0.35f : 0.0f));
    // Keeps a zero or negative WaterReach out of the division below.
    const float reach = std::max(0.1f, WaterReach);
    // With a reach of 30, water 15 metres away gives 0.5 here and 0.25 once squared; beyond the
    // reach the clamp holds it at 0.
    l.water = std::clamp(1 - waterDistance / reach, 0.0f, 1.0f);
    l.water *= l.water;  // falls off quickly away from the shore
    return l;
}

AudioSource* Soundscape::Layer(const Ref<AudioClip>& clip, AudioBus bus) {
    if (!clip) return nullptr;
    AudioSource* s = object().AddComponent<AudioSource>();
    s->bus = bus;
    s->playOnAwake = false;
    s->loop = true;
    s->spatialBlend = 0;
    // Loops start silent but running, so Update can fade them in just by raising the volume; Start
    // gives the music its volume at once.
    s->volume = 0;
    s->clip = clip;
    s->Play();
    return s;
}

void Soundscape::Start() {
    music_ = Layer(Music, AudioBus::Music);
    birds_ = Layer(Birds, AudioBus::Ambience);
    crickets_ = Layer(Crickets, AudioBus::Ambience);
    wind_ = Layer(Wind, AudioBus::Ambience);
    water_ = Layer(Water, AudioBus::Ambience);
    if (AudioSource* m = music_.get()) m->volume = std::clamp(MusicVolume, 0.0f, 1.0f);
}

float Soundscape::WaterDistance() {
    SceneObject* listener = scene().FindWithTag("Player");
    if (!listener) listener = scene().FindWithTag("MainCamera");
    // So great a distance makes Targets return a water level of 0.
    if (!listener) return 1e9f;
    const Vec3 at = listener->position();
    float best = 1e9f;
    for (SceneObject* w : scene().FindObjectsWithTag("Water")) {
        Vec3 near = w->position();
        // With a collider, a wide lake is measured from its nearest edge rather than from the
        // object's position.
        if (const Collider* c = w->GetComponent<Collider>()) near = c->bounds().ClosestPoint(at);
        const Vec3 d = near - at;
        // Height is left out, so standing high above the water does not quieten it.
        best = std::min(best, std::hypot(d.x, d.z));
    }
    return best;
}

void Soundscape::Update() {
    // Without a DayAndNightControl the scene sounds like a dry morning.
    float t = 0.3f;
    bool rainy = false;
    if (const DayAndNightControl* day = scene().FindFirst<DayAndNightControl>()) {
        t = day->currentTime;
        rainy = day->Weather == "Rainy";
    }
    const Levels target = Targets(t, rainy, WaterDistance());
    // A negative FadeSpeed would hand std::clamp a lower bound above its upper one, so it counts
    // as 0 and the levels stand still. At 0.25 a full fade takes four seconds.
    const float step = std::max(0.0f, FadeSpeed) * clock().deltaTime();
    auto fade = [step](float& level, float to) {
        // A NaN would survive every later addition, so such a level restarts from 0.
        level = std::isfinite(level) ? level : 0;
        level += std::clamp(to - level, -step, step);
    };
    fade(birdsLevel, target.birds);
    fade(cricketsLevel, target.crickets);
    fade(windLevel, target.wind);
    fade(waterLevel, target.water);
    const float ambience = std::clamp(AmbienceVolume, 0.0f, 1.0f);
    auto set = [](const Ref<AudioSource>& s, float v) {
        if (AudioSource* p = s.get()) p->volume = v;
    };
    set(music_, std::clamp(MusicVolume, 0.0f, 1.0f));
    set(birds_, ambience * birdsLevel);
    set(crickets_, ambience * cricketsLevel * 0.7f);
    set(wind_, ambience * windLevel * 0.6f);
    set(water_, ambience * waterLevel);
}

}  // namespace wh
