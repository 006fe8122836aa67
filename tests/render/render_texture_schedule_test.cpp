// When a texture camera redraws: every frame without a refresh interval;
// with one, its first frame, then only while shown and when it moved half a
// texel, turned a quarter degree, zoomed, or the interval went by.
#include "engine/render/render_texture_schedule.h"

#include <gtest/gtest.h>

#include "common/engine.h"
#include "common/render.h"

namespace wh::test {
namespace {

TEST(RenderTextureSchedule, RedrawsOnlyWhenShownAndTheViewOrTheClockMoved) {
    Engine engine;
    Scene& s = engine.NewScene("Schedule");
    SceneObject* o = s.CreateObject("MapCamera");
    auto* cam = o->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 40;  // a texel of a 256 picture is 80 / 256 = 0.3125 units
    cam->targetTexture = "Map";
    cam->textureHeight = 256;

    RenderTextureSchedule every;
    EXPECT_TRUE(every.Due(*cam, 0, false)) << "no interval: every frame, shown or not";
    EXPECT_TRUE(every.Due(*cam, 0, false));

    cam->refreshInterval = 1;
    RenderTextureSchedule sched;
    EXPECT_TRUE(sched.Due(*cam, 0, false)) << "the first frame always draws";
    struct Step {
        const char* what;
        double now;
        bool shown;
        Vec3 move;
        float turn, size;
        bool due;
    };
    const Step steps[] = {
        {"still", 0.1, true, {}, 0, 40, false},
        {"moved under half a texel", 0.2, true, {0.15f, 0, 0}, 0, 40, false},
        {"moved half a texel in all", 0.3, true, {0.02f, 0, 0}, 0, 40, true},
        {"turned a little", 0.4, true, {}, 0.1f, 40, false},
        {"turned a quarter degree", 0.5, true, {}, 0.3f, 40, true},
        {"zoomed", 0.6, true, {}, 0, 30, true},
        {"hidden and moved", 0.7, false, {5, 0, 0}, 0, 30, false},
        {"shown again", 0.8, true, {}, 0, 30, true},
        {"a second went by", 1.85, true, {}, 0, 30, true},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        o->SetPosition(o->position() + st.move);
        o->Rotate({0, st.turn, 0});
        cam->orthographicSize = st.size;
        EXPECT_EQ(sched.Due(*cam, st.now, st.shown), st.due);
    }
    EXPECT_EQ(sched.redraws(), 6);
}

}  // namespace
}  // namespace wh::test
