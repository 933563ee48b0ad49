// Projectile bodies: moved by the engine outside Box2D, meeting Box2D fixtures through the
// same contact queue, by tag, with the same filtering and end-of-contact rules.
#include <gtest/gtest.h>

#include <stdexcept>

#include "world.hpp"

using namespace testing_world;
using engine::Vec2;

namespace {

using Lines = std::vector<std::string>;

// Journals its creation hook and its contacts as "label:hook", so their order can be checked
// on both sides, even once a side is gone.
class Witness : public engine::Component {
public:
    std::string label;
    void start() override { journal().push_back(label + ":start"); }
    void on_trigger_enter(engine::Collider& other) override {
        journal().push_back(label + ":enter " + other.tag());
    }
    void on_trigger_exit(engine::Collider& other) override {
        journal().push_back(label + ":exit " + other.tag());
    }
    static void describe(engine::Describe<Witness>& d) { d.field("label", &Witness::label); }
};

// Fires its template once, where it stands, when a "bullet" touches it.
class Launcher : public engine::Component {
public:
    engine::Template shot;
    void on_trigger_enter(engine::Collider& other) override {
        if (other.tag() != "bullet" || fired_) return;
        fired_ = true;
        scene().instantiate(shot, object().position());
    }
    static void describe(engine::Describe<Launcher>& d) { d.field("shot", &Launcher::shot); }

private:
    bool fired_ = false;
};

std::string projectile_json(const std::string& name, const std::string& collider) {
    return R"({"name": ")" + name + R"(", "tag": ")" + name + R"(", "components": [
        {"type": "body", "kind": "projectile", "gravity_scale": 0},
        {"type": "collider", )" +
           collider + R"(}, {"type": "witness", "label": ")" + name + R"("}]})";
}

// A target tagged "zone" at the origin, with the given collider, and a projectile template
// "bullet".
struct Range : World {
    engine::Template bullet;
    explicit Range(const std::string& target_collider,
                   const std::string& bullet_collider = R"("radius": 0.1)") {
        registry.add<Witness>("witness");
        registry.add<Launcher>("launcher");
        start(R"({"objects": [{"name": "target", "tag": "zone", "components": [
                  {"type": "collider", )" +
                  target_collider + R"(}, {"type": "witness", "label": "target"}]}]})",
              {{"bullet", projectile_json("bullet", bullet_collider)}});
        bullet = library().find_template("bullet");
        frames(1);
    }
    engine::GameObject& fire(Vec2 from, Vec2 velocity) {
        engine::GameObject& b = scene().instantiate(bullet, from);
        b.body()->set_velocity(velocity);
        return b;
    }
    // The journal without the creation hooks.
    Lines contacts() const {
        Lines out;
        for (const std::string& line : journal())
            if (!line.ends_with(":start")) out.push_back(line);
        return out;
    }
};

TEST(Projectile, FliesAlongItsVelocityWithItsShareOfGravity) {
    Range w(R"("radius": 0.1, "category": 0)");
    engine::GameObject& straight = w.fire({-1, 0}, {1, 2});
    engine::GameObject& falling = w.fire({0, 0}, {0, 0});
    falling.body()->set_gravity_scale(0.5f);
    EXPECT_EQ(straight.body()->native(), nullptr);
    w.frames(60);
    EXPECT_NEAR(straight.position().x, 0, 1e-3f);
    EXPECT_NEAR(straight.position().y, 2, 1e-3f);
    EXPECT_NEAR(falling.body()->velocity().y, -4.905f, 1e-3f);
    // Semi-implicit steps: the fall is the sum of the step velocities times the step.
    EXPECT_NEAR(falling.position().y, -4.905f * 61 / 120, 1e-3f);
}

TEST(Projectile, BeginsAndEndsContactsByTagWithTriggersAndSolidShapes) {
    struct Case {
        const char* target;
        const char* bullet;
    } cases[] = {
        {R"("radius": 0.3, "sensor": true)", R"("radius": 0.1)"},
        {R"("shape": "box", "size": [0.6, 2], "sensor": false)", R"("radius": 0.1)"},
        // A solid collider on a projectile senses like a trigger.
        {R"("radius": 0.3)", R"("shape": "box", "size": [0.2, 0.2], "sensor": false)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.target) + " / " + c.bullet);
        Range w(c.target, c.bullet);
        w.fire({-1, 0}, {3, 0});
        w.frames(15);  // halfway through
        EXPECT_EQ(w.contacts(), (Lines{"target:enter bullet", "bullet:enter zone"}));
        w.frames(30);
        EXPECT_EQ(w.contacts(), (Lines{"target:enter bullet", "bullet:enter zone",
                                       "target:exit bullet", "bullet:exit zone"}));
    }
}

TEST(Projectile, TwoProjectilesNeverMeetWhateverTheirFilters) {
    Range w(R"("radius": 0.1, "category": 0)", R"("radius": 0.5, "category": 1)");
    w.fire({2, 0}, {0.1f, 0});
    w.fire({2, 0}, {-0.1f, 0});
    w.frames(10);
    EXPECT_EQ(w.contacts(), Lines{});
}

TEST(Projectile, FilteredByCategoryAndMaskBothWays) {
    struct Case {
        int bullet_category, bullet_mask, target_category, target_mask;
        bool meet;
    } cases[] = {
        {2, 17, 1, 2, true},  {2, 17, 16, 0xFFFF, true}, {2, 17, 4, 0xFFFF, false},
        {2, 17, 1, 4, false}, {2, 0, 1, 0xFFFF, false},
    };
    for (const Case& c : cases) {
        auto filter = [](int category, int mask) {
            return R"("radius": 0.3, "category": )" + std::to_string(category) + R"(, "mask": )" +
                   std::to_string(mask);
        };
        std::string target = filter(c.target_category, c.target_mask);
        std::string bullet = filter(c.bullet_category, c.bullet_mask);
        SCOPED_TRACE(bullet + " against " + target);
        Range w(target, bullet);
        w.fire({0, 0}, {0, 0});
        w.frames(2);
        Lines met{"target:enter bullet", "bullet:enter zone"};
        EXPECT_EQ(w.contacts(), c.meet ? met : Lines{});
    }
}

// Every way an overlap can stop besides flying apart: both sides hear the exit at once, while
// both objects still exist, and it does not begin again.
TEST(Projectile, EndingEitherSideSendsExitToBoth) {
    using End = void (*)(engine::Scene&, engine::GameObject & bullet, engine::GameObject & target);
    struct Case {
        const char* name;
        End end;
    } cases[] = {
        {"projectile destroyed", [](engine::Scene& s, auto& b, auto&) { s.destroy(b); }},
        {"target destroyed", [](engine::Scene& s, auto&, auto& t) { s.destroy(t); }},
        {"projectile deactivated", [](engine::Scene&, auto& b, auto&) { b.set_active(false); }},
        {"target deactivated", [](engine::Scene&, auto&, auto& t) { t.set_active(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Range w(R"("radius": 0.3)");
        engine::GameObject& b = w.fire({0, 0}, {0, 0});
        w.frames(2);
        c.end(w.scene(), b, w.named("target"));
        w.frames(4);
        EXPECT_EQ(w.contacts(), (Lines{"target:enter bullet", "bullet:enter zone",
                                       "target:exit bullet", "bullet:exit zone"}));
    }
}

// As with Box2D fixtures, the exit reaches the side that keeps its collider: the removed one
// is gone by the time the contacts are delivered.
TEST(Projectile, RemovingAColliderEndsItsOverlaps) {
    struct Case {
        bool bullets;
        Lines seen;
    } cases[] = {{true, {"bullet:exit zone"}}, {false, {"target:exit bullet"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bullets ? "projectile's collider" : "target's collider");
        Range w(R"("radius": 0.3)");
        engine::GameObject& b = w.fire({0, 0}, {0, 0});
        w.frames(2);
        journal().clear();
        engine::GameObject& owner = c.bullets ? b : w.named("target");
        w.scene().remove_component(*owner.get<engine::Collider>());
        w.frames(4);
        EXPECT_EQ(w.contacts(), c.seen);
    }
}

TEST(Projectile, ScriptMovesAndScaleChangesReachItsShape) {
    Range w(R"("radius": 0.3)");
    engine::GameObject& b = w.fire({2, 0}, {0, 0});
    b.set_local_scale({10, 10});  // radius 1: still short of the target
    w.frames(2);
    EXPECT_EQ(w.contacts(), Lines{});
    b.set_local_scale({20, 20});
    w.frames(2);
    EXPECT_EQ(w.contacts(), (Lines{"target:enter bullet", "bullet:enter zone"}));
    journal().clear();
    b.set_position({6, 0});
    w.frames(2);
    EXPECT_EQ(w.contacts(), (Lines{"target:exit bullet", "bullet:exit zone"}));
}

TEST(Projectile, NoContactReachesAComponentBeforeItsCreationHook) {
    World w;
    w.registry.add<Witness>("witness");
    w.registry.add<Launcher>("launcher");
    // The pad fires a spark into the very spot of the first contact, from inside the contact
    // dispatch of a frame that takes two steps.
    w.start(R"({"objects": [{"name": "pad", "tag": "pad", "components": [
                {"type": "collider", "radius": 0.5}, {"type": "launcher", "shot": "spark"}]}]})",
            {{"bullet", projectile_json("bullet", R"("radius": 0.1)")},
             {"spark", projectile_json("spark", R"("radius": 0.1)")}});
    w.scene().instantiate(w.library().find_template("bullet"), {0, 0});
    journal().clear();
    w.engine().frame(2.0 / 60);
    EXPECT_EQ(journal(),
              (Lines{"bullet:start", "bullet:enter pad", "spark:start", "spark:enter pad"}));
}

TEST(Projectile, KeepsItsKind) {
    Range w(R"("radius": 0.3)");
    engine::GameObject& b = w.fire({2, 0}, {0, 0});
    EXPECT_THROW(b.body()->set_type(engine::BodyType::dynamic), std::logic_error);
    EXPECT_EQ(b.body()->type(), engine::BodyType::projectile);
}

}  // namespace

// Several targets under one projectile: the begins arrive newest body first, and when a
// target goes the exits arrive projectile by projectile in creation order, wherever the
// bodies stand (the broad-phase tree keeps its own order; the contacts must not follow it).
struct Crowd : World {
    engine::Template bullet;
    Crowd() {
        registry.add<Witness>("witness");
        std::string objects;
        const float xs[] = {0.6f, -0.6f, 0.2f, -0.2f, 0.0f};
        for (int i = 0; i < 5; ++i) {
            if (i) objects += ",";
            objects += R"({"name": "t)" + std::to_string(i) + R"(", "tag": "zone", "position": [)" +
                       std::to_string(xs[i]) + R"(, 0], "components": [{"type": "collider",
                       "radius": 0.1}, {"type": "witness", "label": "t)" +
                       std::to_string(i) + R"("}]})";
        }
        start(R"({"objects": [)" + objects + "]}",
              {{"bullet", projectile_json("bullet", R"("radius": 1)")}});
        bullet = library().find_template("bullet");
        frames(1);
    }
    std::vector<std::string> lines_with(const std::string& part) const {
        Lines out;
        for (const std::string& line : journal())
            if (line.find(part) != std::string::npos) out.push_back(line);
        return out;
    }
};

TEST(Projectile, OverlapsArriveInBodyOrderAndEndInProjectileOrder) {
    Crowd w;
    std::vector<engine::GameObject*> shots;
    for (int i = 0; i < 3; ++i) {
        shots.push_back(&w.scene().instantiate(w.bullet, {0, 0}));
        shots.back()->get<Witness>()->label = "b" + std::to_string(i);
    }
    w.frames(2);
    EXPECT_EQ(w.lines_with("b0:enter").size(), 5u);
    Lines begins = w.lines_with(":enter bullet");
    ASSERT_EQ(begins.size(), 15u);
    for (int shot = 0; shot < 3; ++shot)
        EXPECT_EQ(Lines(begins.begin() + shot * 5, begins.begin() + shot * 5 + 5),
                  (Lines{"t4:enter bullet", "t3:enter bullet", "t2:enter bullet", "t1:enter bullet",
                         "t0:enter bullet"}));
    journal().clear();
    w.scene().destroy(w.named("t2"));
    w.frames(1);
    EXPECT_EQ(w.lines_with(":exit"), (Lines{"t2:exit bullet", "b0:exit zone", "t2:exit bullet",
                                            "b1:exit zone", "t2:exit bullet", "b2:exit zone"}));
    journal().clear();
    w.scene().destroy(*shots[1]);
    w.frames(1);
    EXPECT_EQ(w.lines_with(":exit").size(), 8u);  // four targets, both sides
    EXPECT_EQ(w.lines_with("b1:exit").size(), 4u);
}
