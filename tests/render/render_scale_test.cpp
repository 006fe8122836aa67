// The world's render scale: capped at two world pixels a point, lowered while
// frames run long (never below one a point), raised again once they keep the
// display's pace, and more slowly where a step up cannot be carried.
#include "engine/render/render_scale.h"

#include <gtest/gtest.h>

namespace wh::test {
namespace {

void Play(RenderScale& rs, double ms, double forMs, float ratio) {
    for (double t = 0; t < forMs; t += ms) rs.Frame(ms, ratio);
}

TEST(RenderScale, CapsTheWorldAtTwoPixelsAPointAndFollowsTheFrameTime) {
    struct Case {
        float ratio, cap, floor;
    };
    for (Case c :
         {Case{1, 1, 1}, Case{2, 1, 0.5f}, Case{3, 2.0f / 3, 1.0f / 3}, Case{0, 1, 1}, Case{-2, 1, 1}}) {
        EXPECT_FLOAT_EQ(RenderScale::Cap(c.ratio), c.cap) << c.ratio;
        EXPECT_FLOAT_EQ(RenderScale::Floor(c.ratio), c.floor) << c.ratio;
    }
    RenderScale rs;
    rs.Frame(16, 3);
    EXPECT_FLOAT_EQ(rs.scale(), 2.0f / 3);
    EXPECT_EQ(rs.WorldSize(2532), 1688);
    // Slow frames: it steps down, half a second at a time, to the floor and
    // no further.
    Play(rs, 40, 520, 3);
    EXPECT_LT(rs.scale(), 2.0f / 3);
    EXPECT_GT(rs.scale(), 2.0f / 3 * RenderScale::kStep * RenderScale::kStep);
    Play(rs, 40, 20000, 3);
    EXPECT_FLOAT_EQ(rs.scale(), 1.0f / 3);
    // Frames between fast and slow hold it where it is.
    Play(rs, 18, 5000, 3);
    EXPECT_FLOAT_EQ(rs.scale(), 1.0f / 3);
    // Fast frames bring it back, a step per two seconds, up to the cap.
    Play(rs, 8, 2100, 3);
    EXPECT_FLOAT_EQ(rs.scale(), 1.0f / 3 / RenderScale::kStep);
    Play(rs, 8, 60000, 3);
    EXPECT_FLOAT_EQ(rs.scale(), 2.0f / 3);
    // One stall (a hidden tab) is not a slow half second.
    rs.Frame(5000, 3);
    Play(rs, 8, 400, 3);
    EXPECT_FLOAT_EQ(rs.scale(), 2.0f / 3);
    // A desktop screen draws the world at its full resolution, slow or not.
    RenderScale desk;
    Play(desk, 50, 10000, 1);
    EXPECT_FLOAT_EQ(desk.scale(), 1);
    // A device at the edge: each step up brings slow frames back at once,
    // so the wait before the next step up doubles.
    RenderScale edge;
    edge.Frame(16, 3);
    Play(edge, 40, 600, 3);  // one step down
    const float down = edge.scale();
    Play(edge, 16, 2100, 3);  // at the display's pace for 2 s: one step up
    EXPECT_FLOAT_EQ(edge.scale(), 2.0f / 3);
    Play(edge, 40, 600, 3);  // too much: down again
    EXPECT_FLOAT_EQ(edge.scale(), down);
    Play(edge, 16, 2100, 3);  // now 2 s is not enough
    EXPECT_FLOAT_EQ(edge.scale(), down);
    Play(edge, 16, 2100, 3);  // 4 s is
    EXPECT_FLOAT_EQ(edge.scale(), 2.0f / 3);
    // Garbage frame times change nothing.
    desk.Frame(-1, 1);
    EXPECT_FLOAT_EQ(desk.scale(), 1);
}

}  // namespace
}  // namespace wh::test
