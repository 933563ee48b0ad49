// Engine semantics with made-up components: hook order, deferred destroy, routines, contacts,
// handles and the cached accessor.
#include <gtest/gtest.h>

#include "world.hpp"

using namespace testing_world;
using engine::Vec2;

namespace {

// Only the probe on "a" names a template, so the tests take a.spawn when they need one. Loading
// resolves that name, which is why a World started on this scene is also handed kThing under
// "thing"; without it the load fails on a template file that cannot be read.
const char* kTwoProbes = R"({"objects": [
    {"name": "a", "components": [{"type": "probe", "label": "a", "spawn": "thing"}]},
    {"name": "b", "components": [{"type": "probe", "label": "b"}]}
]})";
// "text" is an object path, here to the child "caption", and it ends up as a handle to the
// worldlabel on that child. The child has no tag, which the tag-count test relies on.
const char* kThing = R"({"name": "thing", "tag": "thing",
    "components": [{"type": "probe", "label": "thing", "text": "caption"}],
    "children": [{"name": "caption", "components": [{"type": "worldlabel", "text": "hi"}]}]})";

// start() loads the scene and runs the wake-ups but no creation hook; those wait for the first
// frame. That same frame also runs the first update, hence one update after one frame.
TEST(Hooks, WakeUpsAtLoadThenCreationHooksInCreationOrderBeforeAnyUpdate) {
    World w;
    w.start(kTwoProbes, {{"thing", kThing}});
    EXPECT_EQ(journal(), (std::vector<std::string>{"a:awake", "b:awake"}));
    w.frames(1);
    EXPECT_EQ(journal(), (std::vector<std::string>{"a:awake", "b:awake", "a:start", "b:start"}));
    EXPECT_EQ(w.first<Probe>().updates, 1);
}

// The creation hook is held back until the next frame, so whoever instantiates an object can still
// fill in its fields. The 42 written after instantiate() returns is what the hook finds; a hook
// run inside instantiate() would have seen the old value.
TEST(Hooks, CreationHookSeesFieldsTheCreatorWroteAfterInstantiating) {
    World w;
    w.start(kTwoProbes, {{"thing", kThing}});
    w.frames(1);
    Probe& a = w.first<Probe>();
    engine::GameObject& made = w.scene().instantiate(a.spawn, {1, 2});
    auto* p = made.get<Probe>();
    EXPECT_EQ(journal().back(), "thing:awake");  // wake-up ran inside instantiate
    EXPECT_FALSE(p->started());
    p->value = 42;
    w.frames(1);
    EXPECT_EQ(p->seen_at_start, 42);
    EXPECT_EQ(p->updates, 1);
    EXPECT_EQ(made.position(), (Vec2{1, 2}));
}

// A template's internal paths must be resolved per copy. If the handle were resolved once and
// copied, both instances would point at the same caption, so each one's label is compared with the
// first child of its own object.
TEST(Hooks, ReferencesInsideATemplateAimAtTheNewCopy) {
    World w;
    w.start(kTwoProbes, {{"thing", kThing}});
    Probe& a = w.first<Probe>();
    engine::GameObject& one = w.scene().instantiate(a.spawn, {});
    engine::GameObject& two = w.scene().instantiate(a.spawn, {});
    auto* label_one = one.get<Probe>()->text.get();
    ASSERT_NE(label_one, nullptr);
    EXPECT_EQ(&label_one->object(), one.child(0));
    EXPECT_EQ(&two.get<Probe>()->text.get()->object(), two.child(0));
}

TEST(Hooks, UpdatesRunAtTimeScaleZeroButTheClockStands) {
    World w;
    auto& e = w.start(kTwoProbes, {{"thing", kThing}});
    // The scale is set to zero before the first frame, so the clock has had no chance to move and
    // can be compared with exactly 0.
    e.time().scale = 0;
    w.frames(3);
    EXPECT_EQ(w.first<Probe>().updates, 3);
    EXPECT_EQ(e.time().now(), 0.0f);
}

// destroy() marks the object, and the removal comes at the end of the next frame run. Handles to
// the object and to its component both stay usable until then, so code later in the same frame can
// still follow them; afterwards they read as empty instead of dangling.
TEST(Destroy, ActsAtTheEndOfTheFrameAndEmptiesHandles) {
    World w;
    w.start(kTwoProbes, {{"thing", kThing}});
    w.frames(1);
    engine::GameObject& a = w.named("a");
    auto ref = engine::Ref<engine::GameObject>::to(&a);
    auto probe = engine::Ref<Probe>::to(a.get<Probe>());
    w.scene().destroy(a);
    EXPECT_TRUE(ref);  // still there for the rest of the frame
    EXPECT_TRUE(probe);
    w.frames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(probe);
    EXPECT_EQ(w.scene().find("a"), nullptr);
}

TEST(Destroy, ChildrenGoWithTheirParentAndAnEarlierMarkIsNotFreedTwice) {
    World w;
    w.start(kTwoProbes, {{"thing", kThing}});
    engine::GameObject& t = w.scene().instantiate(w.first<Probe>().spawn, {});
    auto child = engine::Ref<engine::GameObject>::to(t.child(0));
    // The child is marked by itself and then reached again through its parent, so the clean-up
    // meets it by two routes and must free it once. Marking in the other order would not exercise
    // the earlier mark.
    w.scene().destroy(*t.child(0));
    w.scene().destroy(t);
    w.frames(1);
    EXPECT_FALSE(child);
    EXPECT_EQ(w.scene().count_tag("thing"), 0u);
}

// The counts follow marks, not frees: a marked object stops counting at once, and an object
// marked twice (itself, then with its parent) leaves the count once.
TEST(Destroy, TagCountsDropAtTheMarkAndOncePerObject) {
    World w;
    w.start(kTwoProbes, {{"thing", kThing}});
    const engine::Template thing = w.first<Probe>().spawn;
    std::vector<engine::GameObject*> made;
    for (int i = 0; i < 3; ++i)
        made.push_back(&w.scene().instantiate(thing, {}));
    EXPECT_EQ(w.scene().count_tag("thing"), 3u);
    EXPECT_EQ(w.scene().count_tag("never used"), 0u);
    w.scene().destroy(*made[0]);
    w.scene().destroy(*made[0]);
    EXPECT_EQ(w.scene().count_tag("thing"), 2u);
    // Taken after made[0] and its caption are already marked, so only the caption of made[1] can
    // change this count. It is marked alone and then with its parent, yet the count may fall by
    // one, not two.
    const std::size_t untagged = w.scene().count_tag("");
    w.scene().destroy(*made[1]->child(0));
    w.scene().destroy(*made[1]);
    EXPECT_EQ(w.scene().count_tag("thing"), 1u);
    EXPECT_EQ(w.scene().count_tag(""), untagged - 1);
    w.frames(1);
    EXPECT_EQ(w.scene().count_tag("thing"), 1u);
    // The scene file names "thing" merely as a template to spawn and places none, so a freshly
    // loaded scene starts from zero; a count carried over from the old scene would show 1.
    w.engine().load_scene(0);
    EXPECT_EQ(w.scene().count_tag("thing"), 0u);
}

// The routine is a member coroutine, so its suspended state refers back to this Timer. It loops
// without end and stops when stop_routine() is called or its owner is destroyed.
class Timer : public engine::Component {
public:
    std::vector<float> marks;
    engine::RoutineId id;
    // id is assigned once start_routine() has returned, so the part of tick() before the first
    // wait must not use it.
    void start() override { id = start_routine(tick()); }
    engine::Routine tick() {
        marks.push_back(-1);  // runs at once, up to the first wait
        for (;;) {
            co_await engine::wait_seconds(0.1f);
            marks.push_back(time().now());
        }
    }
    static void describe(engine::Describe<Timer>&) {}
};

// The type has to be registered before start(), because the loader refuses a component type it
// does not know.
struct RoutineWorld : World {
    RoutineWorld() {
        registry.add<Timer>("timer");
        start(R"({"objects": [{"name": "t", "components": [{"type": "timer"}]}]})");
    }
    Timer& timer() { return first<Timer>(); }
};

// The wait begins on frame 1 and 0.1 s is six frames, so the first timed mark falls on frame 7, at
// 7/60 s. A hundred frames at scale 0 add nothing to the wait; six more at scale 1 complete the
// second one.
TEST(Routines, StartRunsToTheFirstWaitAndWaitsOnScaledTime) {
    RoutineWorld w;
    w.frames(1);
    EXPECT_EQ(w.timer().marks, (std::vector<float>{-1}));
    w.frames(6);  // six frames of 1/60 s make the first 0.1 s
    ASSERT_EQ(w.timer().marks.size(), 2u);
    EXPECT_NEAR(w.timer().marks[1], 7 / 60.0f, 1e-6);
    w.engine().time().scale = 0;
    w.frames(100);
    EXPECT_EQ(w.timer().marks.size(), 2u);
    w.engine().time().scale = 1;
    w.frames(6);
    EXPECT_EQ(w.timer().marks.size(), 3u);
}

TEST(Routines, StopAndOwnerDestroyedMidWaitEndThemForGood) {
    {
        RoutineWorld w;
        w.frames(2);
        w.timer().stop_routine(w.timer().id);
        // Twenty frames are 0.33 s, long enough for three more marks if the routine were still
        // alive.
        w.frames(20);
        EXPECT_EQ(w.timer().marks.size(), 1u);
    }
    {
        RoutineWorld w;
        w.frames(2);
        auto timer = engine::Ref<Timer>::to(&w.timer());
        w.scene().destroy(w.named("t"));
        w.frames(20);  // a resumed frame would write into freed memory (the sanitizer run)
        EXPECT_FALSE(timer);
    }
}

// The ball is a circle of radius 0.5 at the origin and the floor lies below it, centred on y = -2.
// A bullet placed near one is clear of the other, so each test picks its contact by position.
const char* kRange = R"({"objects": [
    {"name": "ball", "tag": "ball", "position": [0, 0],
     "components": [{"type": "body", "kind": "kinematic"}, {"type": "collider", "radius": 0.5},
                    {"type": "target"}, {"type": "probe", "label": "ball"}]},
    {"name": "floor", "tag": "platform", "position": [0, -2],
     "components": [{"type": "collider", "shape": "box", "size": [10, 1]},
                    {"type": "probe", "label": "floor"}]}
]})";
// Without gravity a bullet stays where it is put or keeps the velocity it is given, so positions
// can be worked out by hand.
const char* kBullet = R"({"name": "bullet", "tag": "bullet", "components": [
    {"type": "body", "gravity_scale": 0}, {"type": "collider", "radius": 0.1}]})";

// One frame is run in advance so the creation hooks of the range are done before a test adds
// bullets.
struct ContactWorld : World {
    engine::Template bullet;
    ContactWorld() {
        start(kRange, {{"bullet", kBullet}});
        bullet = library().find_template("bullet");
        frames(1);
    }
};

TEST(Contacts, ASecondHitInTheSameStepStillReachesAMarkedObject) {
    ContactWorld w;
    // Both bullets sit 0.1 from the ball's centre, well inside the 0.6 at which the circles touch,
    // so both contacts begin in the same step.
    w.scene().instantiate(w.bullet, {0.1f, 0});
    w.scene().instantiate(w.bullet, {-0.1f, 0});
    // Drops the wake-up and creation entries already logged, as the comparison below is exact.
    journal().clear();
    w.frames(1);
    // Both contacts were delivered although the first one marked the ball for removal.
    EXPECT_EQ(journal(), (std::vector<std::string>{"hit", "hit"}));
    EXPECT_EQ(w.scene().count_tag("ball"), 0u);
}

TEST(Contacts, DispatchedByTagToBothSidesAndExitWhenATouchingBodyIsDestroyed) {
    ContactWorld w;
    engine::GameObject& b = w.scene().instantiate(w.bullet, {3, -2});
    w.frames(1);
    Probe& floor = *w.named("floor").get<Probe>();
    EXPECT_EQ(floor.touched, (std::vector<std::string>{"enter bullet"}));
    // The bullet is destroyed while still overlapping the floor. The floor must hear of the exit
    // all the same, or it would go on counting a body that no longer exists.
    w.scene().destroy(b);
    w.frames(1);
    EXPECT_EQ(floor.touched, (std::vector<std::string>{"enter bullet", "exit bullet"}));
}

class Needle : public engine::Component {
public:
    static engine::CachedInstance<Needle> cache;
    static Needle* p2(const engine::Scene& s) { return cache.get(s); }
    static void describe(engine::Describe<Needle>&) {}
};
// One cache for the whole process, so it outlives each World a test creates.
engine::CachedInstance<Needle> Needle::cache;

// n1 comes first in the scene and is found first; once it is gone the lookup must move on to n2.
// Reloading brings n1 back, so getting n1 again proves a fresh search, not a leftover n2.
TEST(Accessor, LooksTheClassUpAgainOnceTheCachedObjectIsGone) {
    World w;
    w.registry.add<Needle>("needle");
    w.start(R"({"objects": [{"name": "n1", "components": [{"type": "needle"}]},
                            {"name": "n2", "components": [{"type": "needle"}]}]})");
    Needle* first = Needle::p2(w.scene());
    EXPECT_EQ(&first->object(), &w.named("n1"));
    w.scene().destroy(w.named("n1"));
    w.frames(1);
    EXPECT_EQ(&Needle::p2(w.scene())->object(), &w.named("n2"));
    w.engine().load_scene(0);  // a new scene: the old cache must not be returned
    EXPECT_EQ(&Needle::p2(w.scene())->object(), &w.named("n1"));
}

// The second World may well place its scene at the address the first one used, so an equal address
// alone does not prove that a cached handle belongs to this scene.
TEST(Accessor, NeverFollowsACacheIntoAnotherGamesScene) {
    auto run = [] {
        World w;
        w.registry.add<Needle>("needle");
        w.start(R"({"objects": [{"name": "n", "components": [{"type": "needle"}]}]})");
        EXPECT_EQ(&Needle::p2(w.scene())->object(), &w.named("n"));
    };
    run();
    run();  // the first world's scene is gone; its cached handle must not be followed
}

TEST(Components, ARemovedComponentLeavesItsObjectFlyingOn) {
    ContactWorld w;
    engine::GameObject& b = w.scene().instantiate(w.bullet, {3, 0});
    b.body()->set_velocity({0, 1});
    auto* probe = w.named("ball").get<Probe>();
    probe->remove_self();
    // Read before the next frame, while the removed component still exists; after it the pointer
    // must not be used.
    EXPECT_TRUE(probe->removed());
    w.frames(1);
    EXPECT_EQ(w.named("ball").get<Probe>(), nullptr);
    EXPECT_NE(w.named("ball").get<Target>(), nullptr);
    // With the frame above this makes 60 frames, one second at speed 1, so the bullet should have
    // risen from y = 0 to about 1.
    w.frames(59);
    EXPECT_NEAR(b.position().y, 1.0f, 0.02f);
}

TEST(Transforms, ChildRotationIsParentTimesOwnAndCarriesPosition) {
    World w;
    w.start(R"({"objects": [{"name": "p", "position": [1, 1], "angle": 90,
                             "children": [{"name": "c", "position": [1, 0]}]}]})");
    engine::GameObject& c = w.named("c");
    // The child's offset (1, 0) turned by 90 degrees becomes (0, 1); added to the parent's (1, 1)
    // it gives (1, 2).
    EXPECT_NEAR(c.position().x, 1, 1e-5);
    EXPECT_NEAR(c.position().y, 2, 1e-5);
    // A muzzle aimed along angle a under a turret turned clockwise by theta fires along
    // a + theta/2.
    float a = 30, theta = 40;
    engine::GameObject& p = w.named("p");
    p.set_local_rotation(engine::Quat::turn_degrees(-theta));
    // With z and w zero this is a half turn about the axis (sin a, cos a). Multiplying by the
    // parent's turn on the left shifts that axis by theta/2: 30 + 20 = 50 degrees. The product in
    // the other order would give 10 degrees, so the check pins the order.
    c.set_local_rotation({std::sin(engine::radians(a)), std::cos(engine::radians(a)), 0, 0});
    engine::Quat q = c.rotation();
    EXPECT_NEAR(q.x, std::sin(engine::radians(a + theta / 2)), 1e-5);
    EXPECT_NEAR(q.y, std::cos(engine::radians(a + theta / 2)), 1e-5);
}

}  // namespace
