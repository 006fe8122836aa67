// Physics and navigation figures: a herd of capsule characters wandering and
// chasing on a 256 x 256 heightfield with 200 static boxes (frame cost and its
// growth with the herd, 10 to 4,000), ray casts, sphere overlaps, the navmesh
// build for that terrain and path queries. Prints its figures; it does not
// fail on time.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/engine.h"
#include "common/nav.h"
#include "common/physics.h"
#include "common/random.h"
#include "common/registry.h"

namespace wh::bench {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// Wanders, and now and then chases the herd's leader; moves under gravity.
class HerdWalker : public Component {
    WH_COMPONENT(HerdWalker, Component)
  public:
    SceneObject* leader = nullptr;
    Vec3 heading{1, 0, 0};
    float turnIn = 0, fall = 0;
    bool chasing = false;
    void Update() override {
        auto* cc = GetComponent<CharacterController>();
        float dt = clock().deltaTime();
        turnIn -= dt;
        if (turnIn <= 0) {
            turnIn = Random::Range(1.0f, 3.0f);
            chasing = leader && Random::Range(0, 10) == 0;
            float a = Random::Range(0.0f, 360.0f) * kDeg2Rad;
            heading = {std::cos(a), 0, std::sin(a)};
        }
        Vec3 dir = heading;
        if (chasing && leader) {
            dir = leader->position() - position();
            dir.y = 0;
            dir = dir.Normalized();
        }
        // Stay on the terrain.
        Vec3 p = position();
        if (p.x < 8 || p.x > 248 || p.z < 8 || p.z > 248)
            dir = (Vec3(128, 0, 128) - Vec3(p.x, 0, p.z)).Normalized();
        fall = cc->isGrounded() ? -1.0f : fall - 9.81f * dt;
        cc->Move(dir * (3.0f * dt) + Vec3(0, fall * dt, 0));
    }
};
WH_REGISTER_COMPONENT(HerdWalker);
void HerdWalker::Describe(ClassBuilder&) {}

void BuildWorld(Scene& s) {
    SceneObject* t = s.CreateObject("Terrain");
    t->AddComponent<TerrainCollider>()->SetHeightfield(Heightfield::Hills(257, 257, {256, 256}, 8, 40, 7));
    for (int i = 0; i < 200; ++i) {
        SceneObject* b = s.CreateObject("Rock");
        float x = Random::Range(10.0f, 246.0f), z = Random::Range(10.0f, 246.0f);
        float y = t->GetComponent<TerrainCollider>()->SampleHeight({x, 0, z});
        Vec3 size(Random::Range(1.0f, 4.0f), Random::Range(1.0f, 3.0f), Random::Range(1.0f, 4.0f));
        b->SetPosition({x, y + size.y * 0.3f, z});
        b->SetEulerAngles({0, Random::Range(0.0f, 90.0f), 0});
        b->AddComponent<BoxCollider>()->size = size;
    }
}

std::vector<SceneObject*> AddHerd(Scene& s, int n) {
    std::vector<SceneObject*> herd;
    auto* tc = s.FindFirst<TerrainCollider>();
    for (int i = 0; i < n; ++i) {
        SceneObject* o = s.CreateObject("Animal");
        float x = Random::Range(16.0f, 240.0f), z = Random::Range(16.0f, 240.0f);
        o->SetPosition({x, tc->SampleHeight({x, 0, z}) + 1.0f, z});
        auto* cc = o->AddComponent<CharacterController>();
        cc->radius = 0.4f;
        cc->height = 1.2f;
        auto* w = o->AddComponent<HerdWalker>();
        // Groups of 20 each follow their own leader, so a crowd stays the same
        // size however large the herd is.
        w->leader = i % 20 == 0 ? nullptr : herd[static_cast<size_t>(i - i % 20)];
        herd.push_back(o);
    }
    return herd;
}

double HerdFrameMs(int n, int frames) {
    Engine engine;
    Scene& s = engine.NewScene("Herd");
    BuildWorld(s);
    AddHerd(s, n);
    engine.Start();
    engine.RunFrames(50, 0.02f);  // everyone lands
    auto a = Clock::now();
    engine.RunFrames(frames, 0.02f);
    return Seconds(a, Clock::now()) * 1000.0 / frames;
}

double EmptyFrameMs(int frames) {
    Engine engine;
    Scene& s = engine.NewScene("Empty");
    BuildWorld(s);
    engine.Start();
    engine.RunFrames(10, 0.02f);
    auto a = Clock::now();
    engine.RunFrames(frames, 0.02f);
    return Seconds(a, Clock::now()) * 1000.0 / frames;
}

}  // namespace wh::bench

int main(int argc, char** argv) {
    using namespace wh;
    using namespace wh::bench;
    Random::Seed(1);
    if (argc > 1 && std::string(argv[1]) == "herd") {
        // Only the 1,000-character herd, for a profiler.
        int n = argc > 2 ? std::atoi(argv[2]) : 1000;
        std::printf("%d characters: %.3f ms per frame\n", n, HerdFrameMs(n, 2000000 / (n + 100)));
        return 0;
    }
    std::printf(
        "physics bench: capsule herd on a 256x256 heightfield with 200 static boxes, one 0.02 s step per "
        "frame\n");
    // The growth figure divides two small differences from this base, so it
    // runs for a good part of a second: one interruption does not decide it.
    double base = EmptyFrameMs(50000);
    std::printf("  frame without characters        %8.3f ms\n", base);
    double per10 = 0, per100 = 0;
    for (int n : {10, 100, 1000, 2000, 4000}) {
        // The herd's spread changes as it plays, so each size plays the same
        // stretch of time from its start; small herds play it more often
        // (fresh each time) and give the middle figure.
        int frames = n <= 100 ? 400 : 200;
        std::vector<double> runs;
        for (int r = 0, count = n <= 10 ? 25 : n <= 100 ? 9 : 3; r < count; ++r)
            runs.push_back(HerdFrameMs(n, frames));
        std::sort(runs.begin(), runs.end());
        double ms = runs[runs.size() / 2];
        double perChar = (ms - base) * 1000.0 / n;
        if (n == 10) per10 = perChar;
        if (n == 100) per100 = perChar;
        std::printf(
            "  %5d characters: frame %8.3f ms   per character %7.3f us   (x%.2f of 10)  [x%.2f of 100]%s\n",
            n, ms, perChar, per10 > 0 ? perChar / per10 : 1.0, per100 > 0 ? perChar / per100 : 1.0,
            n == 1000 ? "   goal <= 2 ms" : "");
    }

    // Queries among 1,000 characters.
    Engine engine;
    Scene& s = engine.NewScene("Queries");
    BuildWorld(s);
    auto herd = AddHerd(s, 1000);
    engine.Start();
    engine.RunFrames(50, 0.02f);
    const int kRays = 200000;
    std::vector<Vec3> origins;
    for (int i = 0; i < 1024; ++i)
        origins.push_back({Random::Range(5.0f, 250.0f), 40.0f, Random::Range(5.0f, 250.0f)});
    RaycastHit hit;
    int hits = 0;
    auto a = Clock::now();
    for (int i = 0; i < kRays; ++i) hits += Physics::Raycast(s, origins[i & 1023], Vec3::Down(), hit, 100);
    double rayDown = Seconds(a, Clock::now()) * 1e6 / kRays;
    a = Clock::now();
    for (int i = 0; i < kRays; ++i) {
        const Vec3& o = herd[i % herd.size()]->position();
        float ang = static_cast<float>(i) * 0.37f;
        hits += Physics::Raycast(s, o + Vec3(0, 0.5f, 0), {std::cos(ang), -0.1f, std::sin(ang)}, hit, 30);
    }
    double raySide = Seconds(a, Clock::now()) * 1e6 / kRays;
    std::printf("  ray cast, down onto terrain      %8.3f us   (goal <= 3 us)\n", rayDown);
    std::printf("  ray cast, 30 m along the ground  %8.3f us\n", raySide);
    const int kOverlaps = 100000;
    size_t found = 0;
    a = Clock::now();
    for (int i = 0; i < kOverlaps; ++i)
        found += Physics::OverlapSphere(s, herd[i % herd.size()]->position(), 2.0f).size();
    double overlap = Seconds(a, Clock::now()) * 1e6 / kOverlaps;
    std::printf(
        "  sphere overlap r = 2 in the herd %8.3f us   (goal <= 10 us; %.1f colliders found on average)\n",
        overlap, static_cast<double>(found) / kOverlaps);

    // Navigation on the same terrain and boxes.
    // The build's figure is the middle one of three builds.
    std::vector<double> builds;
    bool built = true;
    for (int i = 0; i < 3; ++i) {
        a = Clock::now();
        built = NavMesh::Build(s, {}) && built;
        builds.push_back(Seconds(a, Clock::now()) * 1000.0);
    }
    std::sort(builds.begin(), builds.end());
    std::printf("  navmesh build                    %8.1f ms   (goal <= 500 ms)%s\n", builds[1],
                built ? "" : "   FAILED");
    const int kPaths = 10000;
    std::vector<Vec3> corners;
    int ok = 0;
    size_t cornerCount = 0;
    a = Clock::now();
    for (int i = 0; i < kPaths; ++i) {
        Vec3 from = herd[i % herd.size()]->position(), to = herd[(i * 7 + 13) % herd.size()]->position();
        if (NavMesh::CalculatePath(s, from, to, corners)) {
            ++ok;
            cornerCount += corners.size();
        }
    }
    double pathUs = Seconds(a, Clock::now()) * 1e6 / kPaths;
    std::printf(
        "  path query across the terrain    %8.3f us   (goal <= 50 us; %d of %d found, %.1f corners)\n",
        pathUs, ok, kPaths, ok ? static_cast<double>(cornerCount) / ok : 0.0);
    return hits < 0 ? 1 : 0;
}
