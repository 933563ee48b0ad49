#pragma once
// The scene's UI part: rects on the canvas, the widget hit tests, the press, drag and release
// of the primary pointer through buttons and scroll views, and the main camera's mapping
// between canvas and world. It reads the objects through their public side only.

#include <cstdint>
#include <vector>

#include "engine/math.hpp"
#include "engine/ref.hpp"

namespace engine {

class Button;
class Camera;
class GameObject;
class ObjectTable;
class ScrollView;
struct Pointer;

class SceneUi {
public:
    explicit SceneUi(const ObjectTable& objects) : objects_(objects) {}

    Rect rect_of(const GameObject& object) const;
    // Where a button takes taps: its rect, grown to kMinHitSize about its centre.
    Rect hit_rect_of(const GameObject& object) const;
    bool pointer_over_widget(Vec2 screen) const;
    // The button a press here goes to, or null.
    const Button* button_at(Vec2 screen) const;
    std::vector<const GameObject*> ui_draw_order() const;
    const Button* back_button() const;
    void handle_pointer(const Pointer& pointer);
    // Forgets the press and the drag in progress (a scene load).
    void clear();

    Camera* main_camera() const;
    Vec2 screen_to_world(Vec2 screen) const;
    Vec2 world_to_screen(Vec2 world) const;

private:
    ScrollView* scroll_at(Vec2 screen) const;
    Button* pressed() const;
    void drag(GameObject& scroll, Vec2 screen);
    void collect_widgets(const GameObject& o, std::vector<const GameObject*>& out) const;
    bool visible_at(const GameObject& o, Vec2 screen) const;

    const ObjectTable& objects_;
    ObjectId pressed_button_;
    std::uint16_t pressed_button_slot_ = 0;
    ObjectId dragging_scroll_;
    mutable Ref<Camera> camera_;
    Vec2 drag_last_;
    float drag_distance_ = 0;
};

}  // namespace engine
