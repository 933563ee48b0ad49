#include "engine/scene_ui.hpp"

#include <algorithm>
#include <cmath>

#include "engine/input.hpp"
#include "engine/scene.hpp"

namespace engine {

namespace {
constexpr Rect kCanvasRect{0, 0, kCanvasWidth, kCanvasHeight};
// A press that travels further than this is a drag: it scrolls and clicks nothing.
constexpr float kDragThreshold = 12;

Rect anchored(const RectTransform& rt, const Rect& p) {
    float ax0 = p.x + rt.anchor_min.x * p.w, ax1 = p.x + rt.anchor_max.x * p.w;
    float ay0 = p.y + rt.anchor_min.y * p.h, ay1 = p.y + rt.anchor_max.y * p.h;
    float w = (ax1 - ax0) + rt.size.x, h = (ay1 - ay0) + rt.size.y;
    float px = ax0 + (ax1 - ax0) * rt.pivot.x + rt.pos.x;
    float py = ay0 + (ay1 - ay0) * rt.pivot.y + rt.pos.y;
    return {px - w * rt.pivot.x, py - h * rt.pivot.y, w, h};
}

// `count` is the number of active children, which a centred run needs to know its length.
Rect laid_out(const LayoutGroup& g, const Rect& p, int index, int count) {
    float cw = g.cell.x > 0 ? g.cell.x : p.w - 2 * g.padding;
    float ch = g.cell.y > 0 ? g.cell.y : p.h - 2 * g.padding;
    int col = 0, row = index;
    if (g.direction == "horizontal") {
        col = index;
        row = 0;
    } else if (g.direction == "grid") {
        int cols = std::max(1, g.columns);
        col = index % cols;
        row = index / cols;
    }
    // Grid cells are centred across the group's width; a centred row or column sits in the
    // middle of the group however many of its children are hidden.
    float x0 = p.x + g.padding, y0 = p.y + g.padding;
    auto span = [&](int n, float cell) { return n * cell + (n - 1) * g.spacing; };
    if (g.direction == "grid") {
        x0 = p.x + (p.w - span(std::max(1, g.columns), cw)) / 2;
    } else if (g.centred && count > 0) {
        if (g.direction == "horizontal")
            x0 = p.x + (p.w - span(count, cw)) / 2;
        else
            y0 = p.y + (p.h - span(count, ch)) / 2;
    }
    return {x0 + col * (cw + g.spacing), y0 + row * (ch + g.spacing), cw, ch};
}
}  // namespace

Rect SceneUi::rect_of(const GameObject& o) const {
    const GameObject* parent = o.parent();
    Rect p = parent ? rect_of(*parent) : kCanvasRect;
    auto* rt = o.get<RectTransform>();
    if (!rt) return p;
    Rect r = anchored(*rt, p);
    if (parent) {
        if (auto* g = parent->get<LayoutGroup>()) {
            int index = 0, count = 0;
            for (std::size_t i = 0; i < parent->child_count(); ++i) {
                GameObject* c = parent->child(i);
                if (c == &o) index = count;
                if (c && c->active_self() && !c->destroyed()) ++count;
            }
            r = laid_out(*g, p, index, count);
        }
        if (auto* sv = parent->get<ScrollView>(); sv && parent->child(0) == &o) {
            if (sv->vertical)
                r.y += sv->offset;
            else
                r.x += sv->offset;
        }
    }
    return r;
}

// Draw order: canvases by their order, then depth first; what comes later is on top.
void SceneUi::collect_widgets(const GameObject& o, std::vector<const GameObject*>& out) const {
    if (!o.active_self() || o.destroyed()) return;
    out.push_back(&o);
    for (std::size_t i = 0; i < o.child_count(); ++i)
        if (GameObject* c = o.child(i)) collect_widgets(*c, out);
}

std::vector<const GameObject*> SceneUi::ui_draw_order() const {
    std::vector<const GameObject*> canvases;
    for (ObjectId id : objects_.roots())
        if (GameObject* o = objects_.get(id); o && o->get<Canvas>()) canvases.push_back(o);
    std::stable_sort(canvases.begin(), canvases.end(), [](auto* a, auto* b) {
        return a->template get<Canvas>()->order < b->template get<Canvas>()->order;
    });
    std::vector<const GameObject*> out;
    for (auto* c : canvases)
        collect_widgets(*c, out);
    return out;
}

const Button* SceneUi::back_button() const {
    const Button* top = nullptr;
    for (const GameObject* o : ui_draw_order())
        if (auto* b = o->get<Button>(); b && b->interactable && b->back) top = b;
    return top;
}

// Scroll views clip what they hold: a widget scrolled out of its window cannot be hit.
bool SceneUi::visible_at(const GameObject& o, Vec2 screen) const {
    for (const GameObject* p = o.parent(); p; p = p->parent())
        if (p->get<ScrollView>() && !rect_of(*p).contains(screen)) return false;
    return true;
}

Rect SceneUi::hit_rect_of(const GameObject& o) const {
    return fingertip_box(rect_of(o));
}

bool SceneUi::pointer_over_widget(Vec2 screen) const {
    for (const GameObject* o : ui_draw_order()) {
        auto* b = o->get<Button>();
        auto* img = o->get<UiImage>();
        bool target = (b && b->interactable) || o->get<Slider>() || (img && img->raycast) ||
                      o->get<ScrollView>();
        if (target && rect_of(*o).contains(screen) && visible_at(*o, screen)) return true;
    }
    return button_at(screen) != nullptr;  // in a small button's grown box
}

namespace {
// The square of how far a point lies outside a rect (0 inside it).
float squared_distance_outside(const Rect& r, Vec2 p) {
    float dx = std::max({r.x - p.x, 0.0f, p.x - (r.x + r.w)});
    float dy = std::max({r.y - p.y, 0.0f, p.y - (r.y + r.h)});
    return dx * dx + dy * dy;
}
}  // namespace

// A press goes to what is drawn under it: the topmost button, or nothing when a panel is on
// top. Only then do the grown boxes of small buttons drawn above that count, the nearest
// button's first (the topmost of equals), so a grown box never takes a tap from a widget
// drawn under the finger, nor from a button the finger is nearer.
const Button* SceneUi::button_at(Vec2 screen) const {
    const std::vector<const GameObject*> order = ui_draw_order();
    std::size_t above = 0;  // the first widget drawn over what was hit
    for (std::size_t i = 0; i < order.size(); ++i) {
        const GameObject* o = order[i];
        auto* b = o->get<Button>();
        auto* img = o->get<UiImage>();
        bool blocks = (b && b->interactable) || (img && img->raycast);
        if (!blocks || !rect_of(*o).contains(screen) || !visible_at(*o, screen)) continue;
        above = i + 1;
    }
    if (above > 0)
        if (auto* b = order[above - 1]->get<Button>(); b && b->interactable) return b;
    const Button* nearest = nullptr;
    float best = 0;
    for (std::size_t i = above; i < order.size(); ++i) {
        const GameObject* o = order[i];
        auto* b = o->get<Button>();
        if (!b || !b->interactable || !hit_rect_of(*o).contains(screen) || !visible_at(*o, screen))
            continue;
        float d = squared_distance_outside(rect_of(*o), screen);
        if (!nearest || d <= best) {
            nearest = b;
            best = d;
        }
    }
    return nearest;
}

ScrollView* SceneUi::scroll_at(Vec2 screen) const {
    ScrollView* hit = nullptr;
    for (const GameObject* o : ui_draw_order())
        if (auto* s = o->get<ScrollView>(); s && rect_of(*o).contains(screen)) hit = s;
    return hit;
}

Button* SceneUi::pressed() const {
    GameObject* o = objects_.get(pressed_button_);
    if (!o || pressed_button_slot_ >= o->components().size()) return nullptr;
    return dynamic_cast<Button*>(o->components()[pressed_button_slot_].get());
}

void SceneUi::handle_pointer(const Pointer& p) {
    if (p.down) {
        if (const Button* b = button_at(p.screen)) {
            pressed_button_ = b->object().id();
            pressed_button_slot_ = b->slot();
            const_cast<Button*>(b)->pressed_ = true;
        }
        if (ScrollView* s = scroll_at(p.screen)) {
            dragging_scroll_ = s->object().id();
            drag_last_ = p.screen;
            drag_distance_ = 0;
        }
    }
    if (p.held && !p.down)
        if (GameObject* so = objects_.get(dragging_scroll_)) drag(*so, p.screen);
    if (p.up) {
        if (Button* b = pressed()) {
            b->pressed_ = false;
            GameObject& o = b->object();
            if (b->interactable && o.active_in_hierarchy() && hit_rect_of(o).contains(p.screen))
                b->onclick.invoke();
        }
        clear();
    }
}

// The held pointer scrolls the view it went down on, within its content; once it has
// travelled far enough the press is a drag and clicks nothing.
void SceneUi::drag(GameObject& so, Vec2 screen) {
    auto* s = so.get<ScrollView>();
    Vec2 d = screen - drag_last_;
    drag_last_ = screen;
    drag_distance_ += std::fabs(d.x) + std::fabs(d.y);
    if (s && so.child_count() > 0) {
        s->offset += s->vertical ? d.y : d.x;
        Rect view = rect_of(so);
        float extent = 0;
        GameObject* content = so.child(0);
        for (std::size_t i = 0; content && i < content->child_count(); ++i) {
            GameObject* c = content->child(i);
            if (!c || !c->active_self()) continue;
            Rect r = rect_of(*c);
            extent = std::max(extent, s->vertical ? r.y + r.h - s->offset - view.y
                                                  : r.x + r.w - s->offset - view.x);
        }
        float room = std::max(0.0f, extent - (s->vertical ? view.h : view.w));
        s->offset = std::clamp(s->offset, -room, 0.0f);
    }
    if (drag_distance_ > kDragThreshold)
        if (Button* b = pressed()) {
            b->pressed_ = false;
            pressed_button_ = {};
        }
}

void SceneUi::clear() {
    pressed_button_ = {};
    dragging_scroll_ = {};
}

// Looked up once and kept: the tank maps the finger through it every frame.
Camera* SceneUi::main_camera() const {
    if (Camera* cam = camera_.get(); cam && !cam->dead()) return cam;
    for (Component* c : objects_.components())
        if (c && !c->dead())
            if (auto* cam = dynamic_cast<Camera*>(c)) {
                camera_ = Ref<Camera>::to(cam);
                return cam;
            }
    return nullptr;
}

namespace {
struct View {
    Vec2 center;
    float half_w, half_h;
};
View view_of(const Camera* cam) {
    float half_h = cam ? cam->size : 5.0f;
    return {cam ? cam->object().position() : Vec2{}, half_h * kCanvasWidth / kCanvasHeight, half_h};
}
}  // namespace

Vec2 SceneUi::screen_to_world(Vec2 s) const {
    View v = view_of(main_camera());
    return {v.center.x + (s.x / kCanvasWidth - 0.5f) * 2 * v.half_w,
            v.center.y - (s.y / kCanvasHeight - 0.5f) * 2 * v.half_h};
}

Vec2 SceneUi::world_to_screen(Vec2 w) const {
    View v = view_of(main_camera());
    return {((w.x - v.center.x) / (2 * v.half_w) + 0.5f) * kCanvasWidth,
            (0.5f - (w.y - v.center.y) / (2 * v.half_h)) * kCanvasHeight};
}

}  // namespace engine
