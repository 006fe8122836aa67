// Math and random draws with the semantics the game relies on.
#include "common/math.h"

#include <gtest/gtest.h>

#include <set>

#include "common/random.h"

namespace wh {
namespace {

// Checks the vector, quaternion, angle and random helpers against values that can be worked out by
// hand. Vector results go through one component-by-component comparison whose tolerance is 1e-4 by
// default, loosened to 1e-2 where Euler angles are recovered from a quaternion. The random draws
// come from one shared generator, so the test seeds it first and seeds it again to replay a draw.
void ExpectVec(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(MathTest, EulerAppliesZThenXThenY) {
    // Yaw 90 turns forward to +x; pitch 90 turns forward down (-y).
    ExpectVec(Quat::Euler(0, 90, 0).Forward(), {1, 0, 0});
    ExpectVec(Quat::Euler(90, 0, 0).Forward(), {0, -1, 0});
    ExpectVec(Quat::Euler(0, 0, 90).Right(), {0, 1, 0});
    // Order: the roll happens first, in the body's frame, so yaw still turns forward to +x.
    ExpectVec(Quat::Euler(0, 90, 45).Forward(), {1, 0, 0});
    Quat q = Quat::Euler(30, 60, 10);
    Quat manual =
        Quat::AngleAxis(60, {0, 1, 0}) * Quat::AngleAxis(30, {1, 0, 0}) * Quat::AngleAxis(10, {0, 0, 1});
    // q and -q describe the same rotation, so the dot product may be 1 or -1; the absolute value
    // accepts both.
    EXPECT_NEAR(std::fabs(Quat::Dot(q, manual)), 1.0f, 1e-5);
    ExpectVec(q.EulerAngles(), {30, 60, 10}, 1e-2f);
    // Angles read back wrapped by a full turn: -10 + 360 = 350.
    ExpectVec(Quat::Euler(-10, 0, 0).EulerAngles(), {350, 0, 0}, 1e-2f);
}

TEST(MathTest, LookRotationLooksAlongTheDirectionWithWorldUp) {
    for (Vec3 d : {Vec3{1, 0, 0}, Vec3{0, 0, -1}, Vec3{1, 1, 1}, Vec3{-0.3f, -0.8f, 0.2f}}) {
        Quat q = Quat::LookRotation(d);
        ExpectVec(q.Forward(), d.Normalized());
        EXPECT_NEAR(q.Right().y, 0, 1e-5) << "no roll";
        EXPECT_GE(q.Up().y, 0);
    }
    // Straight up is parallel to world up, so the roll is undefined here and just the forward
    // direction is checked.
    ExpectVec(Quat::LookRotation({0, 1, 0}).Forward(), {0, 1, 0});
    EXPECT_EQ(Quat::LookRotation({0, 0, 0}), Quat::Identity());
}

TEST(MathTest, InterpolationClampsUnlessUnclamped) {
    ExpectVec(Vec3::Lerp({0, 0, 0}, {10, 0, 0}, 2.0f), {10, 0, 0});
    ExpectVec(Vec3::Lerp({0, 0, 0}, {10, 0, 0}, -1.0f), {0, 0, 0});
    ExpectVec(Vec3::LerpUnclamped({0, 0, 0}, {10, 0, 0}, 1.5f), {15, 0, 0});
    EXPECT_FLOAT_EQ(mathf::Lerp(2, 4, 0.5f), 3);
    Vec3 mid = Vec3::Slerp({1, 0, 0}, {0, 0, 1}, 0.5f);
    // The midpoint stays on the arc at length 1; a straight lerp would give (0.5, 0, 0.5), whose
    // length is about 0.71.
    ExpectVec(mid, Vec3{1, 0, 1}.Normalized());
    Quat half = Quat::Slerp(Quat::Identity(), Quat::Euler(0, 90, 0), 0.5f);
    EXPECT_NEAR(half.EulerAngles().y, 45, 1e-3);
    EXPECT_NEAR(Quat::Slerp(Quat::Identity(), Quat::Euler(0, 90, 0), 3).EulerAngles().y, 90, 1e-3);
}

TEST(MathTest, AnglesAndNormalization) {
    // The short way from 350 to 10 is +20 through zero, so a step of 5 gives 355, while a step of
    // 50 stops at the target.
    EXPECT_FLOAT_EQ(mathf::MoveTowardsAngle(350, 10, 5), 355);
    EXPECT_FLOAT_EQ(mathf::MoveTowardsAngle(350, 10, 50), 10);
    EXPECT_FLOAT_EQ(mathf::DeltaAngle(10, 350), -20);
    EXPECT_EQ(Vec3(1e-7f, 0, 0).Normalized(), Vec3::Zero()) << "tiny vectors normalize to zero";
    ExpectVec(Vec3(0, 3, 4).Normalized(), {0, 0.6f, 0.8f});
    ExpectVec(Quat::AngleAxis(90, {0, 1, 0}).Rotate({0, 0, 1}), {1, 0, 0});
    ExpectVec(Quat::Euler(0, 0, 0).Up(), {0, 1, 0});
}

TEST(RandomTest, RangesIncludeAndExcludeTheirEndsAsWritten) {
    Random::Seed(5);
    std::set<int> halfOpen, closed;
    float lo = 1, hi = 0;
    for (int i = 0; i < 20000; ++i) {
        halfOpen.insert(Random::Range(0, 3));
        closed.insert(Random::RangeInclusive(0, 3));
        float f = Random::Range(2.0f, 3.0f);
        lo = std::min(lo, f);
        hi = std::max(hi, f);
        ASSERT_GE(f, 2.0f);
        ASSERT_LE(f, 3.0f);
    }
    EXPECT_EQ(halfOpen, (std::set<int>{0, 1, 2}));
    EXPECT_EQ(closed, (std::set<int>{0, 1, 2, 3}));
    EXPECT_LT(lo, 2.01f);
    EXPECT_GT(hi, 2.99f);
    EXPECT_EQ(Random::Range(4, 4), 4) << "empty range gives its start";
    Random::Seed(9);
    int a = Random::Range(0, 1000000);
    // The same seed must replay the same sequence, so the first draw after it repeats.
    Random::Seed(9);
    EXPECT_EQ(Random::Range(0, 1000000), a);
    Quat q = Random::Rotation();
    EXPECT_NEAR(std::sqrt(Quat::Dot(q, q)), 1.0f, 1e-5);
}

}  // namespace
}  // namespace wh
