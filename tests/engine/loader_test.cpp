// Broken scene files stop with one message naming the file, the place and what was expected.
#include <gtest/gtest.h>

#include "world.hpp"

using namespace testing_world;

namespace {

struct Broken {
    const char* what;
    const char* scene;
    const char* message;  // a part the error must contain
};

class BrokenScene : public ::testing::TestWithParam<Broken> {};

TEST_P(BrokenScene, IsRefusedWithOneMessage) {
    World w;
    try {
        w.start(GetParam().scene, {{"good", R"({"name": "g"})"}});
        FAIL() << "loaded";
    } catch (const engine::DataError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenScene,
    ::testing::Values(
        Broken{"bad_json", R"({"objects": [ {"name": "a",, } ]})", "scenes/main.json: bad JSON"},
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
               "/include/0: expected a scene part"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(Loader, PartsOfASceneJoinItAndPathsCrossThem) {
    World w;
    w.file("scenes/main_hud.json",
           R"({"objects": [{"name": "hud", "children": [{"name": "score",
               "components": [{"type": "worldlabel", "text": "0"}]}]}]})");
    w.start(R"({"include": ["main_hud.json"],
                "objects": [{"name": "p", "components": [{"type": "probe", "text": "hud/score"}]}]})");
    EXPECT_EQ(w.first<Probe>().text->text, "0");
}

TEST(Loader, AnErrorInAPartNamesThePart) {
    World w;
    w.file("scenes/main_hud.json", R"({"objects": [{"components": [{"type": "nope"}]}]})");
    try {
        w.start(R"({"include": ["main_hud.json"]})");
        FAIL();
    } catch (const engine::DataError& e) {
        EXPECT_NE(std::string(e.what()).find("scenes/main_hud.json: /objects/0/components/0/type"),
                  std::string::npos)
            << e.what();
    }
}

}  // namespace
