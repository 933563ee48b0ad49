#include "engine/portable_math.hpp"

#include "engine/math.hpp"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

namespace portable = engine::portable;

// Distance in units in the last place, across zero too.
std::int64_t ulps(float a, float b) {
    auto ordered = [](float v) {
        std::int32_t i;
        std::memcpy(&i, &v, sizeof i);
        return i < 0 ? -static_cast<std::int64_t>(i & 0x7fffffff) : std::int64_t{i};
    };
    return std::llabs(ordered(a) - ordered(b));
}

float from_bits(std::uint32_t bits) {
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

void expect_near_libm(float x) {
    float s, c;
    portable::sincos(x, s, c);
    ASSERT_LE(ulps(portable::sin(x), std::sin(x)), 1) << "sin " << std::hexfloat << x;
    ASSERT_LE(ulps(portable::cos(x), std::cos(x)), 1) << "cos " << std::hexfloat << x;
    ASSERT_EQ(s, portable::sin(x)) << std::hexfloat << x;
    ASSERT_EQ(c, portable::cos(x)) << std::hexfloat << x;
}

TEST(PortableMath, SineAndCosineWithinOneUlpOverTwoTurns) {
    // Every 509th float of [-2 pi, 2 pi]: about four million inputs, every exponent of the range.
    const float top = 6.2831855f;
    std::uint32_t last;
    std::memcpy(&last, &top, sizeof last);
    for (std::uint32_t b = 0; b <= last; b += 509) {
        expect_near_libm(from_bits(b));
        expect_near_libm(-from_bits(b));
    }
}

TEST(PortableMath, SineAndCosineWithinOneUlpForLargeArguments) {
    // Past 2 pi up to the largest float: a spread of mantissas at every exponent, both sides of
    // the switch from the three-part reduction to the one by the bits of 2/pi.
    for (std::uint32_t exponent = 129; exponent <= 254; ++exponent)
        for (std::uint32_t m = 0; m < (1u << 23); m += 4099) {
            expect_near_libm(from_bits(exponent << 23 | m));
            expect_near_libm(-from_bits(exponent << 23 | m));
        }
    for (float x : {0x1p25f, 0x1.fffffep24f, 102940.4f, 1e10f, 3.4028235e38f, 0x1.921fb6p+24f,
                    0x1.921fb6p+100f, 13176795.0f, 16777216.0f})
        expect_near_libm(x);
}

TEST(PortableMath, SpecialValues) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float tiny = std::numeric_limits<float>::denorm_min();
    EXPECT_EQ(portable::sin(0.0f), 0.0f);
    EXPECT_TRUE(std::signbit(portable::sin(-0.0f)));
    EXPECT_EQ(portable::cos(-0.0f), 1.0f);
    EXPECT_EQ(portable::sin(tiny), tiny);
    EXPECT_EQ(portable::sin(-1e-30f), -1e-30f);
    EXPECT_EQ(portable::cos(1e-30f), 1.0f);
    for (float x : {inf, -inf, nan}) {
        EXPECT_TRUE(std::isnan(portable::sin(x))) << x;
        EXPECT_TRUE(std::isnan(portable::cos(x))) << x;
        float s, c;
        portable::sincos(x, s, c);
        EXPECT_TRUE(std::isnan(s) && std::isnan(c)) << x;
    }
    // The game's own angles: a quarter, half and whole turn, and 42.5 degrees, where the desktop's
    // and the browser's C libraries part.
    for (float degrees : {90.0f, 180.0f, 270.0f, 360.0f, 42.5f, -42.5f, 7.5f})
        expect_near_libm(engine::radians(degrees));
}

TEST(PortableMath, ArcTangentWithinOneUlpAndAtTheEdges) {
    for (int i = -300; i <= 300; ++i)
        for (int j = -300; j <= 300; ++j) {
            const float y = static_cast<float>(i) * 0.0137f, x = static_cast<float>(j) * 0.0091f;
            ASSERT_LE(ulps(portable::atan2(y, x), std::atan2(y, x)), 1) << y << " " << x;
        }
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float big = 3e38f, small = 1e-38f, tiny = std::numeric_limits<float>::denorm_min();
    const float cases[][2] = {
        {0.0f, 0.0f}, {-0.0f, 0.0f},  {0.0f, -0.0f}, {-0.0f, -0.0f}, {0.0f, -1.0f}, {-0.0f, -1.0f},
        {1.0f, 0.0f}, {-1.0f, -0.0f}, {inf, inf},    {inf, -inf},    {-inf, inf},   {-inf, -inf},
        {inf, 2.0f},  {-2.0f, inf},   {2.0f, -inf},  {-2.0f, -inf},  {big, small},  {small, big},
        {tiny, 1.0f}, {-1.0f, tiny},  {big, -big},   {1.0f, 1.0f},   {-1.0f, -1.0f}};
    for (const auto& c : cases) {
        const float ours = portable::atan2(c[0], c[1]), theirs = std::atan2(c[0], c[1]);
        EXPECT_LE(ulps(ours, theirs), 1) << c[0] << " " << c[1];
        EXPECT_EQ(std::signbit(ours), std::signbit(theirs)) << c[0] << " " << c[1];
    }
    EXPECT_TRUE(std::isnan(portable::atan2(nan, 1.0f)));
    EXPECT_TRUE(std::isnan(portable::atan2(1.0f, nan)));
}

}  // namespace

// Box2D's rotations, computed inline in its headers and in its own files alike, are the
// engine's functions to the bit: a body set to an angle, and one spun for a second.
TEST(PortableMath, BoxTwoDTurnsItsBodiesWithThem) {
    b2World world(b2Vec2(0, 0));
    b2BodyDef def;
    def.type = b2_dynamicBody;
    b2Body* body = world.CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = 0.5f;
    body->CreateFixture(&circle, 1);
    // glibc's sinf and cosf round both parts of the first four turns the other way. Read
    // through a volatile, so that no compiler works the C library's answers out beforehand.
    volatile float turns[] = {0x1.33f0a4p-2f, 0x1.9e46d4p-1f, -0x1.4ff616p+0f, 0x1.d077ep+0f,
                              1234.5f};
    for (const float angle : turns) {
        body->SetTransform(b2Vec2(0.3f, -1), angle);
        EXPECT_EQ(body->GetTransform().q.s, portable::sin(angle)) << angle;
        EXPECT_EQ(body->GetTransform().q.c, portable::cos(angle)) << angle;
        const b2Rot inline_rot(angle);
        EXPECT_EQ(inline_rot.s, portable::sin(angle)) << angle;
        EXPECT_EQ(inline_rot.c, portable::cos(angle)) << angle;
        EXPECT_EQ(inline_rot.GetAngle(), portable::atan2(inline_rot.s, inline_rot.c)) << angle;
    }
    body->SetAngularVelocity(7.3f);
    for (int i = 0; i < 60; ++i)
        world.Step(1.0f / 60, 8, 3);
    const float angle = body->GetAngle();
    EXPECT_GT(std::fabs(angle), 1.0f);
    EXPECT_EQ(body->GetTransform().q.s, portable::sin(angle));
    EXPECT_EQ(body->GetTransform().q.c, portable::cos(angle));
}
