// Fan fire, bullet launch and the ring turret, through the real level scene.
#include <gmock/gmock.h>

#include <cstdint>
#include <limits>

#include "level/ballmanger.hpp"
#include "level/rounbulletpower.hpp"
#include "tank_world.hpp"

namespace {

using tank_test::angle_of;
using tank_test::TankWorld;

constexpr engine::Vec2 kField{1, -1};

void expect_direction(engine::Vec2 v, float degrees, const std::string& what) {
    float a = engine::radians(degrees);
    float len = std::hypot(v.x, v.y);
    ASSERT_GT(len, 0) << what;
    EXPECT_NEAR(v.x / len, std::sin(a), 1e-4f) << what;
    EXPECT_NEAR(v.y / len, std::cos(a), 1e-4f) << what;
}

TEST(TankFire, FanAnglesAtTheFireRateFloor) {
    struct Case {
        int power1;
        std::vector<float> angles;  // ascending
    };
    for (const Case& c :
         {Case{20, {0, 5}}, Case{35, {-2.5f, 2.5f, 7.5f}}, Case{45, {-5, 0, 5, 10}}}) {
        TankWorld w;
        w.store().set_int("power1", c.power1);
        w.load();
        w.press(kField);
        w.frames(1);
        EXPECT_THAT(w.launched_angles(), tank_test::AnglesNear(c.angles)) << c.power1;
        EXPECT_FLOAT_EQ(w.tank().object().position().x, kField.x);
    }
}

TEST(TankFire, BulletSpeedRisesWithEveryHundredLevelsOfTheBulletUpgrade) {
    struct Case {
        int power0;
        float speed;  // the templates carry 11
    };
    for (const Case& c : {Case{0, 12}, Case{99, 12}, Case{100, 13}, Case{250, 14}}) {
        TankWorld w;
        w.store().set_int("power0", c.power0);
        w.store().set_int("power1", 20);
        w.load();
        w.press(kField);
        w.frames(2);  // fired, then launched
        ASSERT_EQ(w.launched().size(), 2u);
        for (auto* b : w.launched()) {
            engine::Vec2 v = b->object().body()->velocity();
            EXPECT_NEAR(std::hypot(v.x, v.y), c.speed, 1e-4f) << c.power0;
            expect_direction(v, angle_of(b->object().rotation()), "along its rotation");
        }
    }
}

TEST(TankFire, FanBulletsTurnUprightWhileSideBulletsKeepTheirCourse) {
    TankWorld w;
    w.store().set_int("power1", 20);
    w.load();
    w.tank().threebulletspw();
    w.press(kField);
    w.frames(2);
    struct Shot {
        engine::Ref<engine::GameObject> object;
        int id;
        engine::Vec2 launch;
    };
    std::vector<Shot> shots;
    for (auto* b : w.launched())
        shots.push_back({engine::Ref<engine::GameObject>::to(&b->object()), b->id,
                         b->object().body()->velocity()});
    ASSERT_EQ(shots.size(), 4u);  // two fan bullets and two side bullets
    std::vector<float> side;
    for (auto& s : shots)
        if (s.id == 1) side.push_back(angle_of(s.launch));
    std::sort(side.begin(), side.end());
    EXPECT_THAT(side, tank_test::AnglesNear(std::vector<float>{-12, 12}));

    w.release();
    w.frames(7);  // past 0.1 s
    for (auto& s : shots) {
        engine::GameObject* o = s.object.get();
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->get<level::bullet>(), nullptr) << "the component leaves after 0.1 s";
        engine::Vec2 v = o->body()->velocity();
        if (s.id == 1) {
            EXPECT_EQ(v, s.launch);
        } else {
            EXPECT_NEAR(v.x, 0, 1e-6f);
            EXPECT_NEAR(v.y, 12, 1e-4f);
            EXPECT_EQ(o->rotation(), engine::Quat::identity());
        }
    }
}

TEST(TankFire, NeverMoreThanOneShotInAFrame) {
    TankWorld w;
    w.store().set_int("power1", 20);
    w.load();
    w.tank().firerate = 0.001f;  // far shorter than a frame
    w.press(kField);
    w.frames(5);
    EXPECT_EQ(w.scene().count_tag("bullet"), 5u * 2u);
}

engine::GameObject& turret_of(TankWorld& w) {
    engine::GameObject* t = w.tank().rounbulleth.get();
    EXPECT_NE(t, nullptr);
    return *t;
}

TEST(RingTurret, FirstRingFliesEightWaysFromItsPlace) {
    TankWorld w;
    w.load();
    w.tank().roundbulletpw();
    w.frames(1);
    engine::GameObject& turret = turret_of(w);
    EXPECT_EQ(turret.position(), (engine::Vec2{0, 1.25f}));
    EXPECT_EQ(turret.child_count(), 8u);
    auto ring = w.launched();
    ASSERT_EQ(ring.size(), 8u);
    std::vector<bool> seen(8, false);
    for (auto* b : ring) {
        EXPECT_EQ(b->id, 1);
        engine::Quat r = b->object().rotation();
        float a = angle_of(r);
        int k = static_cast<int>(std::lround((a < 0 ? a + 360 : a) / 45)) % 8;
        seen[k] = true;
        expect_direction({r.x, r.y}, 45.0f * k, "45 degrees apart");
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 8);
}

TEST(RingTurret, DirectionsSweepAtHalfTheTurnAndHaltWhilePlayIsStopped) {
    TankWorld w;
    w.load();
    w.tank().roundbulletpw();
    w.frames(1);
    engine::GameObject& turret = turret_of(w);
    const float speed = turret.get<level::rounbulletpower>()->speed;
    // Run to the second ring; the first has lost its components by then.
    std::vector<level::bullet*> ring;
    for (int f = 0; f < 40 && ring.size() != 8; ++f) {
        w.frames(1);
        ring = f > 6 ? w.launched() : std::vector<level::bullet*>{};
    }
    ASSERT_EQ(ring.size(), 8u);
    // The turn after this frame's ring is already applied.
    float turned = -turret.rotation().screen_degrees() - speed;
    ASSERT_GT(turned, 0);
    std::vector<float> got, want;
    for (auto* b : ring)
        got.push_back(std::remainder(angle_of(b->object().rotation()), 360.0f));
    for (int k = 0; k < 8; ++k)
        want.push_back(std::remainder(45.0f * k + turned / 2, 360.0f));
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_THAT(got, tank_test::AnglesNear(want));

    w.tank().stopmake = true;
    engine::Quat before = turret.rotation();
    w.frames(30);
    EXPECT_EQ(turret.rotation(), before);
    EXPECT_TRUE(w.launched().empty());
    w.tank().stopmake = false;
    w.frames(1);
    EXPECT_EQ(w.launched().size(), 8u) << "resumes on the next frame";
}

}  // namespace

namespace {

// A damaged save's fire-rate level of 100000 would make every volley 10000 bullets.
TEST(TankFire, TheFanIsHeldToItsWidestWhateverTheStoreSays) {
    struct Case {
        int power1;
        int fan;
    };
    for (Case c : {Case{499, 49}, Case{500, 50}, Case{100000, 50},
                   Case{std::numeric_limits<std::int32_t>::max(), 50}}) {
        TankWorld w;
        w.store().set_int("power1", c.power1);
        w.load();
        EXPECT_EQ(w.tank().bulletamount, c.fan) << c.power1;
        w.press(kField);
        w.frames(1);
        EXPECT_EQ(w.launched().size(), static_cast<std::size_t>(c.fan)) << c.power1;
    }
}

// The turn of a tire about its own centre, degrees counter-clockwise, in (-180, 180].
float tire_turn(TankWorld& w, int i) {
    engine::Quat q = w.tank().tire[i]->local_rotation();
    float a = 2 * std::atan2(q.z, q.w) * 180.0f / engine::kPi;
    while (a > 180)
        a -= 360;
    while (a <= -180)
        a += 360;
    return a;
}

TEST(TankTires, TurnByTheShiftOfTheFrameBeforeClockwiseGoingRight) {
    struct Step {
        float finger_x;  // where the finger holds this frame
        float turn;      // the tires' turn after it
    };
    // Each frame turns 200 degrees per unit of the shift measured one held frame earlier.
    const std::vector<Step> steps{
        {0.5f, 0},     // the first held frame: both records were 0
        {0.8f, -100},  // the shift 0 -> 0.5
        {0.8f, -160},  // 0.5 -> 0.8
        {0.8f, -160},  // no shift
        {0.6f, -160},  // no shift measured yet
        {0.6f, -120},  // 0.8 -> 0.6, back the other way
    };
    TankWorld w;
    w.load();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        w.press({steps[i].finger_x, -1});
        w.frames(1);
        EXPECT_NEAR(tire_turn(w, 0), steps[i].turn, 1e-2f) << "frame " << i;
        EXPECT_NEAR(tire_turn(w, 1), steps[i].turn, 1e-2f) << "frame " << i;
    }
    // Released, the tank and its tires stay as they are.
    w.release();
    w.frames(3);
    EXPECT_NEAR(tire_turn(w, 0), steps.back().turn, 1e-2f);
}

TEST(TankFire, BackgroundsWithTheirOwnBulletsTintEachFromTheColourList) {
    struct Case {
        int back;
        std::vector<double> kind_draw;  // at creation, where the background leaves a choice
        int kind;
        double colour_draw;  // per bullet of kind 2, -1 for none
    };
    for (const Case& c :
         {Case{0, {0}, 0, -1}, Case{2, {1}, 1, -1}, Case{3, {}, 2, 4}, Case{6, {}, 2, 0}}) {
        SCOPED_TRACE(c.back);
        TankWorld w;
        w.store().set_int("back", c.back);
        w.store().set_int("power1", 20);  // a fan of two
        // Backgrounds with clouds draw the first one before the tank's kind: height, scale,
        // tint, speed, wait.
        if (c.back != 3 && c.back != 6) w.engine().random().script({1, 0.4, 0, 0.5, 3});
        for (double d : c.kind_draw)
            w.engine().random().script(d);
        w.engine().load_scene(core::scenes::level);
        w.frames(1);
        auto& tank = w.tank();
        EXPECT_EQ(tank.buletno, c.kind);
        // No balls: the spawner's first-touch draws would come before the bullets'.
        w.scene().find_first<level::ballmanger>()->object().set_active(false);
        if (c.colour_draw >= 0) w.engine().random().script({c.colour_draw, c.colour_draw});
        w.press(kField);
        w.frames(1);
        EXPECT_FALSE(w.engine().random().scripted_pending());
        auto shots = w.launched();
        ASSERT_EQ(shots.size(), 2u);
        for (auto* shot : shots) {
            auto* sprite = shot->get<engine::Sprite>();
            ASSERT_NE(sprite, nullptr);
            EXPECT_EQ(sprite->image.path,
                      "sprites/bullets/bullet" + std::to_string(c.kind) + ".svg");
            if (c.colour_draw >= 0)
                EXPECT_EQ(sprite->color, tank.bulletcolor[static_cast<std::size_t>(c.colour_draw)]);
            else
                EXPECT_EQ(sprite->color, engine::Color::white());
        }
    }
}

}  // namespace
