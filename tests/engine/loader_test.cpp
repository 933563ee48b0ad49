// Broken scene files stop with one message naming the file, the place and what was expected.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include "world.hpp"

using namespace testing_world;

namespace {

// One row of the table of refused scenes. The members point at string literals, which last for the
// whole run, so rows can be copied freely.
struct Broken {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* what;
    // The full text of scenes/main.json for this case.
    const char* scene;
    const char* message;  // a part the error must contain
};

// Holds no state of its own; it exists so that one test body can run once per row.
class BrokenScene : public ::testing::TestWithParam<Broken> {};

// Shared looks for the cases above and below.
constexpr const char* kStyles = R"({
    "title": {"type": "worldlabel", "size": 2, "order": 7, "text": "T"},
    "broken": {"type": "worldlabel", "size": "big"}})";

// Passes when start() throws a DataError whose text contains the row's message. Loading without a
// throw reaches FAIL(), and an exception of another type is not caught here, so googletest reports
// it as a failure too. That keeps loader faults to a single exception type.
TEST_P(BrokenScene, IsRefusedWithOneMessage) {
    World w;
    // Written for every row, though few rows use a style. The sheet holds a faulty style on
    // purpose: a fault in it comes up when a component names that style, so the other rows still
    // get their own message.
    w.file("scenes/styles.json", kStyles);
    try {
        // The templates are written for every row as well. "big" hides a radius of 1e38 in a
        // child, and it matters to the row that spawns it; the rest must not trip over a template
        // they do not name.
        w.start(GetParam().scene,
                {{"good", R"({"name": "g"})"}, {"big", R"({"name": "big", "children": [
                     {"name": "c", "components": [{"type": "collider", "radius": 1e38}]}]})"}});
        FAIL() << "loaded";
    } catch (const engine::DataError& e) {
        // A substring match, so a row may leave out the file name or the end of the sentence. The
        // whole message is printed when the match fails.
        EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
    }
}

// Places are written as paths with indices from 0, so /objects/0/components/0/type is the type of
// the first component of the first object. Numbers are refused in stages: 1e400 does not fit a
// double and fails as bad JSON, 1e300 does not fit a float, and 1e38 fits a float but breaks the
// field's own limits. The stage decides the wording, so a new row must expect the message of the
// first one its value fails. The category 65536 is one past the largest 16-bit mask.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenScene,
    ::testing::Values(
        Broken{"bad_json", R"({"objects": [ {"name": "a",, } ]})", "scenes/main.json: bad JSON"},
        // Once ended the game with an exception nothing caught.
        Broken{"number_beyond_double", R"({"objects": [{"name": "a", "depth": 1e400}]})",
               "scenes/main.json: bad JSON: number overflow parsing '1e400'"},
        Broken{"unknown_component", R"({"objects": [{"components": [{"type": "rocket"}]}]})",
               "scenes/main.json: /objects/0/components/0/type: expected a known component type"},
        Broken{"unknown_field", R"({"objects": [{"components": [{"type": "probe", "speed": 1}]}]})",
               "/objects/0/components/0/speed: expected a known field name"},
        Broken{"wrong_type", R"({"objects": [{"components": [{"type": "probe", "value": "x"}]}]})",
               "/objects/0/components/0/value: expected an integer, got \"x\""},
        Broken{"missing_template",
               R"({"objects": [{"components": [{"type": "probe", "spawn": "nothing"}]}]})",
               "scenes/templates/nothing.json: cannot be read"},
        Broken{"template_name_with_path",
               R"({"objects": [{"components": [{"type": "probe", "spawn": "../main"}]}]})",
               "/objects/0/components/0/spawn: expected a template name"},
        Broken{
            "asset_outside",
            R"({"objects": [{"components": [{"type": "sprite", "image": "../../etc/passwd"}]}]})",
            "/objects/0/components/0/image: expected an image path under assets/"},
        Broken{"asset_missing",
               R"({"objects": [{"components": [{"type": "sprite", "image": "sprites/no.svg"}]}]})",
               "\"sprites/no.svg\" does not exist"},
        Broken{"bad_object_path",
               R"({"objects": [{"components": [{"type": "probe", "text": "nowhere"}]}]})",
               "/objects/0/components/0/text: no object at path \"nowhere\""},
        Broken{"path_to_wrong_kind",
               R"({"objects": [{"name": "x", "components": [{"type": "probe", "text": "x"}]}]})",
               "the object has no component of the expected kind"},
        Broken{"binding_to_missing_op",
               R"({"objects": [{"name": "b", "components": [
                   {"type": "button", "onclick": {"target": "b", "op": "launch"}}]}]})",
               "no component of that object has an operation \"launch\""},
        Broken{"binding_with_wrong_argument",
               R"({"objects": [{"name": "p", "components": [{"type": "probe"},
                   {"type": "button", "onclick": {"target": "p", "op": "poke", "arg": 3}}]}]})",
               "operation \"poke\" takes another kind of argument"},
        Broken{"unknown_object_key", R"({"objects": [{"nmae": "typo"}]})",
               "/objects/0/nmae: expected one of name"},
        Broken{"part_outside_scenes", R"({"include": ["../secret.json"]})",
               "/include/0: expected a scene part"},
        // Values that would reach the physics outside what it can hold.
        Broken{"radius_beyond_physics",
               R"({"objects": [{"components": [{"type": "collider", "radius": 1e38}]}]})",
               "/objects/0/components/0/radius: expected a number from 0 to 100, got 1e+38"},
        Broken{"radius_beyond_float",
               R"({"objects": [{"components": [{"type": "collider", "radius": 1e300}]}]})",
               "/objects/0/components/0/radius: expected a number within the range of a float"},
        Broken{"negative_radius",
               R"({"objects": [{"components": [{"type": "collider", "radius": -1}]}]})",
               "/objects/0/components/0/radius: expected a number from 0 to 100"},
        Broken{
            "box_size",
            R"({"objects": [{"components": [{"type": "collider", "shape": "box", "size": [1, 1e9]}]}]})",
            "/objects/0/components/0/size: expected [x, y], each from 0 to 100"},
        Broken{"collider_offset",
               R"({"objects": [{"components": [{"type": "collider", "offset": [-1e6, 0]}]}]})",
               "/objects/0/components/0/offset: expected [x, y], each from -100 to 100"},
        Broken{"gravity_scale",
               R"({"objects": [{"components": [{"type": "body", "gravity_scale": 1e30}]}]})",
               "/objects/0/components/0/gravity_scale: expected a number from -100 to 100"},
        Broken{"speed",
               R"({"objects": [{"components": [{"type": "body", "velocity": [0, 1e5]}]}]})",
               "/objects/0/components/0/velocity: expected [x, y], each from -1000 to 1000"},
        Broken{"object_scale", R"({"objects": [{"name": "a", "scale": 1e38}]})",
               "/objects/0/scale: expected [x, y], each from -100 to 100"},
        Broken{"object_position", R"({"objects": [{"name": "a", "position": [1e20, 0]}]})",
               "/objects/0/position: expected [x, y], each from -100000 to 100000"},
        Broken{"depth_beyond_float", R"({"objects": [{"name": "a", "depth": -1e40}]})",
               "/objects/0/depth: expected a number within the range of a float"},
        Broken{"in_a_template",
               R"({"objects": [{"components": [{"type": "probe", "spawn": "big"}]}]})",
               "scenes/templates/big.json: /children/0/components/0/radius: expected a number "
               "from 0 to 100"},
        Broken{"unknown_layer",
               R"({"objects": [{"components": [{"type": "collider", "mask": ["ball", "flor"]}]}]})",
               "/objects/0/components/0/mask/1: expected a layer named in scenes/build.json (ball, "
               "bullet, floor); \"flor\" is not one"},
        Broken{"bits_past_sixteen",
               R"({"objects": [{"components": [{"type": "collider", "category": 65536}]}]})",
               "/objects/0/components/0/category: expected a layer name, a list of layer names or "
               "a bit mask from 0 to 65535, got 65536"},
        Broken{"direction_typo",
               R"({"objects": [{"components": [{"type": "layout", "direction": "horizonal"}]}]})",
               "/objects/0/components/0/direction: expected one of \"vertical\" \"horizontal\" "
               "\"grid\", got \"horizonal\""},
        Broken{"clip_kind_typo", R"({"objects": [{"components": [{"type": "animator",
                   "clips": [{"param": "hit", "kind": "shaek"}]}]}]})",
               "/objects/0/components/0/clips/0/kind: expected one of \"shake\""},
        Broken{"unknown_style",
               R"({"objects": [{"components": [{"type": "worldlabel", "style": "nope"}]}]})",
               "/objects/0/components/0/style: expected a style named in scenes/styles.json"},
        Broken{"style_of_another_type",
               R"({"objects": [{"components": [{"type": "sprite", "style": "title"}]}]})",
               "/objects/0/components/0/style: expected a style of a \"sprite\" component"},
        Broken{"bad_field_in_style",
               R"({"objects": [{"components": [{"type": "worldlabel", "style": "broken"}]}]})",
               "scenes/styles.json: /broken/size: expected a number"},
        // The last of a key given twice once won in silence.
        Broken{"key_twice_at_the_top", R"({"objects": [], "objects": [{"name": "a"}]})",
               "scenes/main.json: /objects: the key \"objects\" is given twice"},
        Broken{"key_twice_in_a_component", R"({"objects": [{"name": "a"}, {"components": [
                   {"type": "label"}, {"type": "label", "font_size": 20, "font_size": 30}]}]})",
               "scenes/main.json: /objects/1/components/1/font_size: the key \"font_size\" is "
               "given twice"},
        // Values past these once left a label undrawn or a widget off any screen.
        Broken{"font_size",
               R"({"objects": [{"components": [{"type": "label", "font_size": 1e38}]}]})",
               "/objects/0/components/0/font_size: expected a number from 0 to 1000"},
        Broken{"outline_width",
               R"({"objects": [{"components": [{"type": "label", "outline_width": -1}]}]})",
               "/objects/0/components/0/outline_width: expected a number from 0 to 100"},
        Broken{"ui_position",
               R"({"objects": [{"components": [{"type": "rect", "pos": [0, 1e30]}]}]})",
               "/objects/0/components/0/pos: expected [x, y], each from -100000 to 100000"},
        Broken{"ui_anchor",
               R"({"objects": [{"components": [{"type": "rect", "anchor": [0, 1e9]}]}]})",
               "/objects/0/components/0/anchor: expected [x, y], each from -100 to 100"},
        Broken{"particle_count",
               R"({"objects": [{"components": [{"type": "particles", "count": 2000000000}]}]})",
               "/objects/0/components/0/count: expected a whole number from 0 to 10000"},
        Broken{"particle_lifetime",
               R"({"objects": [{"components": [{"type": "particles", "lifetime": 1e38}]}]})",
               "/objects/0/components/0/lifetime: expected a number from 0 to 3600"}),
    [](const auto& info) { return std::string(info.param.what); });

// Scales multiply down a hierarchy and each may be at the limit; the shapes still fit the
// physics, which steps on.
TEST(Loader, ShapesUnderNestedLargeScalesStayWithinThePhysics) {
    // Each scale of 100 passes the loader's limit by itself, but five of them multiply to 1e10,
    // and a radius of 100 would grow to 1e12. The loader cannot refuse this field by field, so the
    // size has to be held down where the shapes are built.
    World w;
    w.start(R"({"objects": [{"name": "a", "scale": 100, "children": [{"name": "b", "scale": 100,
        "children": [{"name": "c", "scale": 100, "children": [{"name": "d", "scale": 100,
        "children": [{"name": "e", "scale": 100, "components": [{"type": "body"},
        {"type": "collider", "radius": 100}, {"type": "collider", "shape": "box", "size": [100, 100]}]}]}]}]}]}]})");
    // Runs real physics steps, so the shapes are not merely created but also survive being
    // simulated.
    w.frames(3);
    const b2Body* body = w.named("e").native_body();
    // Stops the test here, since the loop below would follow a null body.
    ASSERT_NE(body, nullptr);
    int shapes = 0;
    // The count goes up in the loop header together with the step to the next fixture. It is
    // checked afterwards, because a body that lost its shapes would otherwise pass with the loop
    // never entered.
    for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext(), ++shapes) {
        // Circles and polygons have a single child shape in Box2D, so index 0 covers the whole
        // fixture.
        const b2AABB& box = f->GetAABB(0);
        // Box2D calls a box valid when its corners are finite and in order, so an infinity or NaN
        // from the multiplied scales fails here.
        EXPECT_TRUE(box.IsValid());
        // GetExtents() gives half widths, so the limit is compared with half the box; the extra 1
        // leaves room for rounding and margins.
        EXPECT_LE(box.GetExtents().x, engine::kMaxWorldExtent + 1);
    }
    EXPECT_EQ(shapes, 2);
}

// The probe stands in the main file and its path leads to an object from the included part. Paths
// therefore have to be resolved against the joined scene; resolved file by file, "hud/score" would
// not be found.
TEST(Loader, PartsOfASceneJoinItAndPathsCrossThem) {
    World w;
    // Has to be written before start(), which reads the included part while loading.
    w.file("scenes/main_hud.json",
           R"({"objects": [{"name": "hud", "children": [{"name": "score",
               "components": [{"type": "worldlabel", "text": "0"}]}]}]})");
    w.start(R"({"include": ["main_hud.json"],
                "objects": [{"name": "p", "components": [{"type": "probe", "text": "hud/score"}]}]})");
    // The first text is the probe's handle, the second the string held by the label it points to.
    EXPECT_EQ(w.first<Probe>().text->text, "0");
}

// The index in the message counts inside the part, not in the joined scene, so the place can be
// looked up directly in the file that is named. The main file here has an include list and no
// objects, which is allowed.
TEST(Loader, AnErrorInAPartNamesThePart) {
    World w;
    w.file("scenes/main_hud.json", R"({"objects": [{"components": [{"type": "nope"}]}]})");
    try {
        w.start(R"({"include": ["main_hud.json"]})");
        // Reached when the faulty part was accepted.
        FAIL();
    } catch (const engine::DataError& e) {
        EXPECT_NE(std::string(e.what()).find("scenes/main_hud.json: /objects/0/components/0/type"),
                  std::string::npos)
            << e.what();
    }
}

// Named layers take one bit each in the order ball, bullet, floor: 1, 2, 4. So "bullet" gives 2
// and the list of ball and floor gives 1 + 4 = 5. Plain numbers are taken as masks unchanged, and
// a collider that says nothing gets category 1 and a mask with all 16 bits set.
TEST(Loader, LayersAreNamesNumbersOrLists) {
    World w;
    w.start(R"({"objects": [
        {"name": "named", "components": [{"type": "collider", "category": "bullet",
                                          "mask": ["ball", "floor"]}]},
        {"name": "numbers", "components": [{"type": "collider", "category": 4, "mask": 3}]},
        {"name": "defaults", "components": [{"type": "collider"}]}]})");
    // The object's name doubles as the label in failure messages, since the loop runs the same
    // checks for three objects.
    struct Case {
        const char* object;
        int category, mask;
    };
    for (auto c : {Case{"named", 2, 5}, Case{"numbers", 4, 3}, Case{"defaults", 1, 0xFFFF}}) {
        auto* collider = w.named(c.object).get<engine::Collider>();
        // Ends the whole test on a missing collider, as the next lines read through the pointer.
        ASSERT_NE(collider, nullptr) << c.object;
        EXPECT_EQ(collider->category, c.category) << c.object;
        EXPECT_EQ(collider->mask, c.mask) << c.object;
    }
}

// The style "title" supplies size 2, order 7 and text "T". The component writes order 3 itself, so
// 3 must win while the other two values come through. Applying the style after the component's own
// fields would bring back the 7.
TEST(Loader, AStyleGivesItsFieldsAndTheComponentOverridesThem) {
    World w;
    // The sheet also contains the faulty style "broken", which must not stop a scene that does not
    // use it.
    w.file("scenes/styles.json", kStyles);
    w.start(R"({"objects": [{"name": "a", "components": [
        {"type": "worldlabel", "style": "title", "order": 3}]}]})");
    auto* label = w.named("a").get<engine::WorldLabel>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->size, 2);
    EXPECT_EQ(label->text, "T");
    EXPECT_EQ(label->order, 3);
}

// "anchor" is shorthand that fills both corners. "stretched" gives [0, 0] through it and then its
// own upper corner; were the shorthand to win, anchor_max would be (0, 0) and the widget would not
// stretch.
TEST(Loader, AnchorSetsBothCornersAndACornerOfItsOwnWins) {
    World w;
    w.start(R"({"objects": [
        {"name": "pinned", "components": [{"type": "rect", "anchor": [0, 1]}]},
        {"name": "stretched", "components": [{"type": "rect", "anchor": [0, 0],
                                              "anchor_max": [1, 1]}]}]})");
    auto* pinned = w.named("pinned").get<engine::RectTransform>();
    auto* stretched = w.named("stretched").get<engine::RectTransform>();
    // Both pointers are checked together because the comparisons below read through them.
    ASSERT_TRUE(pinned && stretched);
    EXPECT_EQ(pinned->anchor_min, (engine::Vec2{0, 1}));
    EXPECT_EQ(pinned->anchor_max, (engine::Vec2{0, 1}));
    EXPECT_EQ(stretched->anchor_min, (engine::Vec2{0, 0}));
    EXPECT_EQ(stretched->anchor_max, (engine::Vec2{1, 1}));
}

// A check goes on past each fault, and a template's fault is told once however many files
// name the template.
TEST(Loader, ACheckListsEveryFaultOnce) {
    // The scene holds four faults: a misspelt direction, an unknown layer, a template with a bad
    // field and a path that leads nowhere. Two probes name the template "bad", yet its fault may
    // appear once. start() would be no use here, because it throws instead of returning a list;
    // write() puts the files in place and hands back the library to be checked.
    World w;
    auto& library = w.write(R"({"objects": [
        {"name": "grid", "components": [{"type": "layout", "direction": "colums"}]},
        {"name": "wall", "components": [{"type": "collider", "category": "wal"}]},
        {"name": "p", "components": [{"type": "probe", "text": "hud/score", "spawn": "bad"},
                                     {"type": "probe", "spawn": "bad"}]}]})",
                            {{"bad", R"({"components": [{"type": "sprite", "order": "top"}]})"},
                             {"good", R"({"name": "g"})"}});
    // The order is part of the check. The dead path comes last although "text" stands before
    // "spawn" in the same component, so the template's fault is reported ahead of it. A change in
    // the order of reading and resolving shows up here even when the same faults are found.
    EXPECT_EQ(
        library.check(),
        (std::vector<std::string>{
            "scenes/main.json: /objects/0/components/0/direction: expected one of "
            "\"vertical\" \"horizontal\" \"grid\", got \"colums\"",
            "scenes/main.json: /objects/1/components/0/category: expected a layer named in "
            "scenes/build.json (ball, bullet, floor); \"wal\" is not one",
            "scenes/templates/bad.json: /components/0/order: expected an integer, got \"top\"",
            "scenes/main.json: /objects/2/components/0/text: no object at path \"hud/score\""}));
}

// The counterpart of the test above: a check that reported faults in sound data would make the
// list useless. The probe leaves out its text and spawn, so this also shows that both fields may
// be left unset.
TEST(Loader, ACheckOfGoodDataFindsNothing) {
    World w;
    auto& library = w.write(R"({"objects": [{"name": "a", "components": [{"type": "probe"}]}]})",
                            {{"good", R"({"name": "g"})"}});
    EXPECT_TRUE(library.check().empty());
}

}  // namespace
