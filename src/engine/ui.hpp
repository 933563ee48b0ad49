#pragma once
// The screen-space UI model: rect transforms on a 720 x 1280 canvas (origin top left, y down),
// labels, images, buttons, sliders, layout groups and scroll views. Hit testing lives here so
// headless runs behave as a player's.

#include <string>
#include <variant>

#include "engine/component.hpp"
#include "engine/math.hpp"
#include "engine/visual.hpp"

namespace engine {

// What scene data may set on the canvas (720 x 1280 units), each axis: a value past these
// leaves a widget undrawn or its text unmade, and is a load error.
inline constexpr float kMaxCanvasExtent = 100000;  // a position, size, offset or spacing
inline constexpr float kMaxAnchor = 100;           // anchors and pivots, in parent sizes
inline constexpr float kMaxFontSize = 1000;        // a label's letters, canvas units
inline constexpr float kMaxOutline = 100;          // a label's outline width

// A button smaller than this on either axis takes taps on a box this size about its centre: a
// fingertip's 48 CSS pixels where the canvas is drawn smallest, 720 units across a phone 360
// pixels wide. The look stays; only the hit box grows, and in a scene it never takes a tap that
// lands on another widget, or nearer another button (SceneUi::button_at).
inline constexpr float kMinHitSize = 96;

// Where a control drawn as `drawn` takes taps: grown to kMinHitSize about its centre.
inline Rect fingertip_box(const Rect& drawn) {
    float w = drawn.w < kMinHitSize ? kMinHitSize : drawn.w;
    float h = drawn.h < kMinHitSize ? kMinHitSize : drawn.h;
    return {drawn.x - (w - drawn.w) / 2, drawn.y - (h - drawn.h) / 2, w, h};
}

// Anchors and pivot are fractions of the parent's rect (0,0 top left); `pos` moves the pivot
// from the anchor point; `size` adds to the anchors' span.
class RectTransform : public Component {
public:
    Vec2 anchor_min{0.5f, 0.5f}, anchor_max{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 pos;
    Vec2 size{100, 100};
    static void describe(Describe<RectTransform>& d);
};

class Canvas : public Component {
public:
    int order = 0;
    static void describe(Describe<Canvas>& d);
};

enum class Align { left, center, right };

class Label : public Component {
public:
    std::string text;
    float font_size = 36;
    Color color;
    Align align = Align::center;
    Color outline{0, 0, 0, 0};
    float outline_width = 0;
    static void describe(Describe<Label>& d);
};

class UiImage : public Component {
public:
    Image image;
    Color color;
    bool raycast = false;  // blocks the pointer from the field
    // Goes on past each edge of the canvas it reaches, out to the screen's edges (a menu's
    // backdrop, the dimming behind a panel), as a field's sprite may; a scroll view does not
    // clip it.
    bool bleed = false;
    static void describe(Describe<UiImage>& d);
};

// A scene-set call: an operation of a component on some object, with an optional argument.
struct Binding {
    Ref<Component> target;
    std::string op;
    std::variant<std::monostate, int, std::string, Ref<GameObject>> arg;
    bool bound() const { return !op.empty(); }
    void invoke() const;
};

class Button : public Component {
public:
    Binding onclick;
    bool interactable = true;
    // Answers the back key: of the active, interactable ones, the one drawn on top is clicked
    // (a panel's close or decline button, the level's pause button beneath every panel).
    bool back = false;
    bool pressed() const { return pressed_; }
    static void describe(Describe<Button>& d);

private:
    friend class SceneUi;
    bool pressed_ = false;
};

// A bar from 0 to 1; setting a different value notifies the binding.
class Slider : public Component {
public:
    Binding onchanged;
    float value() const { return value_; }
    void set_value(float v);
    static void describe(Describe<Slider>& d);

private:
    float value_ = 0;
};

// Places the active children one after another (vertical, horizontal) or in rows (grid).
class LayoutGroup : public Component {
public:
    std::string direction = "vertical";
    Vec2 cell{200, 200};
    float spacing = 10;
    float padding = 0;
    int columns = 1;       // grid
    bool centred = false;  // a row or column in the middle of the group, not at its start
    static void describe(Describe<LayoutGroup>& d);
};

// A window onto its first child, scrolled by dragging.
class ScrollView : public Component {
public:
    bool vertical = true;
    float offset = 0;  // canvas pixels the content is moved by
    static void describe(Describe<ScrollView>& d);
};

}  // namespace engine
