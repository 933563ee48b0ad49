// The UI model headless: rects, hit tests, buttons on release, scrolling, the slider.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "world.hpp"

using namespace testing_world;
using engine::Vec2;

namespace {

const char* kUi = R"({"objects": [
  {"name": "probe", "components": [{"type": "probe"}]},
  {"name": "canvas", "components": [{"type": "canvas"}], "children": [
    {"name": "ok", "components": [
      {"type": "rect", "anchor_min": [0.5, 1], "anchor_max": [0.5, 1], "pivot": [0.5, 1],
       "pos": [0, -20], "size": [200, 100]},
      {"type": "button", "onclick": {"target": "probe", "op": "poke"}}]},
    {"name": "cover", "active": false, "components": [
      {"type": "rect", "anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]},
      {"type": "image", "raycast": true}]},
    {"name": "bar", "components": [{"type": "rect"},
      {"type": "slider", "onchanged": {"target": "probe", "op": "poke"}}]},
    {"name": "list", "components": [{"type": "rect", "size": [200, 300]}, {"type": "scroll"}],
     "children": [{"name": "content", "components": [
        {"type": "rect", "anchor_min": [0, 0], "anchor_max": [1, 0], "pivot": [0.5, 0],
         "size": [0, 0]},
        {"type": "layout", "cell": [200, 100], "spacing": 0}],
      "children": [
        {"name": "row0", "components": [{"type": "rect"}]},
        {"name": "row1", "components": [{"type": "rect"}]},
        {"name": "row2", "components": [{"type": "rect"}]},
        {"name": "row3", "components": [{"type": "rect"}]},
        {"name": "row4", "components": [{"type": "rect"}]}]}]}
  ]}
]})";

struct UiWorld : World {
    UiWorld() {
        start(kUi);
        frames(1);
    }
    void press(Vec2 p) {
        engine().input().set_raw(true, p);
        frames(1);
    }
    void release(Vec2 p) {
        engine().input().set_raw(false, p);
        frames(1);
    }
    int pokes() { return first<Probe>().value; }
};

TEST(Ui, AnchorsPivotAndOffsetPlaceTheRect) {
    UiWorld w;
    engine::Rect r = w.scene().rect_of(w.named("ok"));
    EXPECT_EQ(r.x, 260);
    EXPECT_EQ(r.y, 1280 - 20 - 100);
    EXPECT_EQ(r.w, 200);
    EXPECT_EQ(r.h, 100);
    EXPECT_EQ(w.scene().rect_of(w.named("row2")).y, w.scene().rect_of(w.named("list")).y + 200);
}

TEST(Ui, AButtonRunsItsOperationOnReleaseOverItOnly) {
    UiWorld w;
    Vec2 on = w.scene().rect_of(w.named("ok")).center();
    w.press(on);
    EXPECT_EQ(w.pokes(), 0);
    EXPECT_TRUE(w.scene().pointer_over_widget(on));
    w.release(on);
    EXPECT_EQ(w.pokes(), 1);
    w.press(on);
    w.release({on.x, 100});  // slid off before letting go
    EXPECT_EQ(w.pokes(), 1);
    EXPECT_FALSE(w.scene().pointer_over_widget({10, 10}));
}

TEST(Ui, APanelOverAButtonTakesThePress) {
    UiWorld w;
    w.named("cover").set_active(true);
    Vec2 on = w.scene().rect_of(w.named("ok")).center();
    w.press(on);
    w.release(on);
    EXPECT_EQ(w.pokes(), 0);
    EXPECT_TRUE(w.scene().pointer_over_widget({10, 10}));
}

// Small buttons (40 units, under a fingertip's kMinHitSize) drawn in this order: a panel
// beneath "small", "small", a panel over its right margin, then two neighbours 20 apart.
const char* kSmallButtons = R"({"objects": [
  {"name": "psmall", "components": [{"type": "probe"}]},
  {"name": "pleft", "components": [{"type": "probe"}]},
  {"name": "pright", "components": [{"type": "probe"}]},
  {"name": "canvas", "components": [{"type": "canvas"}], "children": [
    {"name": "under", "components": [{"type": "rect", "anchor": [0, 0], "pos": [140, 200],
      "size": [80, 200]}, {"type": "image", "raycast": true}]},
    {"name": "small", "components": [{"type": "rect", "anchor": [0, 0], "pos": [200, 200],
      "size": [40, 40]}, {"type": "button", "onclick": {"target": "psmall", "op": "poke"}}]},
    {"name": "over", "components": [{"type": "rect", "anchor": [0, 0], "pos": [266, 200],
      "size": [76, 200]}, {"type": "image", "raycast": true}]},
    {"name": "left", "components": [{"type": "rect", "anchor": [0, 0], "pos": [400, 600],
      "size": [40, 40]}, {"type": "button", "onclick": {"target": "pleft", "op": "poke"}}]},
    {"name": "right", "components": [{"type": "rect", "anchor": [0, 0], "pos": [460, 600],
      "size": [40, 40]}, {"type": "button", "onclick": {"target": "pright", "op": "poke"}}]}
  ]}
]})";

TEST(Ui, ASmallButtonTakesTapsOnAFingertipsBoxUnlessAWidgetOrANearerButtonIsThere) {
    World w;
    w.start(kSmallButtons);
    w.frames(1);
    auto pokes = [&](const char* probe) { return w.named(probe).get<Probe>()->value; };
    auto tap = [&](Vec2 p) {
        w.engine().input().set_raw(true, p);
        w.frames(1);
        w.engine().input().set_raw(false, p);
        w.frames(1);
    };
    // "small" is drawn over 180..220 and takes taps over 152..248 on each axis.
    EXPECT_EQ(w.scene().hit_rect_of(w.named("small")), (engine::Rect{152, 152, 96, 96}));
    struct Case {
        Vec2 at;
        const char* taker;  // the probe poked, or null for none
        bool over_widget;
    };
    for (Case c : {Case{{225, 200}, "psmall", true},   // just right of the drawn rect
                   Case{{200, 152}, "psmall", true},   // the grown box's top edge
                   Case{{175, 245}, "psmall", true},   // over the panel drawn beneath it
                   Case{{200, 250}, nullptr, false},   // past the grown box
                   Case{{155, 290}, nullptr, true},    // on the panel beneath, past the box
                   Case{{230, 200}, nullptr, true},    // on the panel drawn over the margin
                   Case{{425, 600}, "pleft", false},   // between the neighbours, nearer left
                   Case{{435, 600}, "pright", false},  // nearer right
                   Case{{442, 600}, "pright", true},   // on right's drawn rect, in left's box
                   Case{{418, 560}, "pleft", false}}) {
        const std::string where = std::to_string(c.at.x) + "," + std::to_string(c.at.y);
        EXPECT_EQ(w.scene().pointer_over_widget(c.at), c.over_widget || c.taker) << where;
        std::map<std::string, int> before;
        for (const char* p : {"psmall", "pleft", "pright"})
            before[p] = pokes(p);
        tap(c.at);
        for (const char* p : {"psmall", "pleft", "pright"})
            EXPECT_EQ(pokes(p) - before[p], c.taker && std::string(c.taker) == p)
                << where << " " << p;
    }
    // Let go inside the grown box, off the drawn rect: still a click.
    w.engine().input().set_raw(true, {200, 200});
    w.frames(1);
    w.engine().input().set_raw(false, {246, 154});
    w.frames(1);
    EXPECT_EQ(pokes("psmall"), 4);
}

TEST(Ui, SliderClampsAndNotifiesOnlyOnChange) {
    UiWorld w;
    auto* bar = w.named("bar").get<engine::Slider>();
    bar->set_value(0.5f);
    bar->set_value(1.5f);
    EXPECT_EQ(bar->value(), 1.0f);
    bar->set_value(2.0f);  // still 1: no second notice
    EXPECT_EQ(w.pokes(), 2);
}

TEST(Ui, DraggingAScrollViewMovesItsContentWithinBounds) {
    UiWorld w;
    engine::Rect list = w.scene().rect_of(w.named("list"));
    Vec2 start = list.center();
    w.press(start);
    for (int i = 1; i <= 10; ++i) {
        w.engine().input().set_raw(true, {start.x, start.y - 50.0f * i});
        w.frames(1);
    }
    w.release({start.x, start.y - 500});
    // Five rows of 100 in a window of 300 scroll by at most 200.
    EXPECT_EQ(w.named("list").get<engine::ScrollView>()->offset, -200);
    EXPECT_EQ(w.scene().rect_of(w.named("row2")).y, list.y);
}

TEST(Ui, ACentredColumnStaysInTheMiddleOfItsGroupAsChildrenHide) {
    World w;
    w.start(R"({"objects": [{"name": "canvas", "components": [{"type": "canvas"}], "children": [
      {"name": "column", "components": [{"type": "rect", "size": [200, 500]},
        {"type": "layout", "cell": [200, 100], "spacing": 20, "centred": true}],
       "children": [
        {"name": "a", "components": [{"type": "rect"}]},
        {"name": "b", "components": [{"type": "rect"}]},
        {"name": "c", "components": [{"type": "rect"}]}]}]}]})");
    w.frames(1);
    auto top = [&](const char* name) { return w.scene().rect_of(w.named(name)).y; };
    const float group = w.scene().rect_of(w.named("column")).y;
    // Three rows of 100 with two gaps of 20 leave 160 of the 500 to share above and below.
    EXPECT_EQ(top("a") - group, 80);
    EXPECT_EQ(top("c") - group, 80 + 240);
    w.named("b").set_active(false);
    // Two rows: 220 tall, 140 above; the third row moves up into the hidden one's place.
    EXPECT_EQ(top("a") - group, 140);
    EXPECT_EQ(top("c") - group, 140 + 120);
}

TEST(Camera, MapsCanvasPointsToWorldAndBack) {
    World w;
    w.start(R"({"objects": [{"name": "cam", "position": [0, 1],
                             "components": [{"type": "camera", "size": 6.4}]}]})");
    Vec2 world = w.scene().screen_to_world({360, 640});
    EXPECT_NEAR(world.x, 0, 1e-5);
    EXPECT_NEAR(world.y, 1, 1e-5);
    Vec2 corner = w.scene().screen_to_world({0, 0});
    EXPECT_NEAR(corner.x, -3.6, 1e-5);
    EXPECT_NEAR(corner.y, 7.4, 1e-5);
    Vec2 back = w.scene().world_to_screen({1.25f, -2.5f});
    Vec2 again = w.scene().screen_to_world(back);
    EXPECT_NEAR(again.x, 1.25, 1e-5);
    EXPECT_NEAR(again.y, -2.5, 1e-5);
}

}  // namespace
