/*
 * Sets the pickup's velocity twice at most, once at the start and once on the floor, while a
 * routine limits its life. Touching the tank only shows the effect here; the tank's own contact
 * handler pays out and destroys the pickup.
 */
#include "level/coinandpower.hpp"

#include <string>

#include "engine/engine.hpp"
#include "level/tags.hpp"

namespace level {

void coinandpower::start() {
    rb = engine::Ref<engine::Body>::to(object().body());
    // The upper bound is never drawn, so 0 goes up, 1 goes right and both 2 and 3 go left, which
    // gives left half of the draws.
    int way = random().range(0, 4);
    engine::Vec2 direction = way == 0   ? engine::Vec2{0, 1}
                             : way == 1 ? engine::Vec2{1, 0}
                                        : engine::Vec2{-1, 0};
    if (rb) rb->set_velocity(direction * 2);
    log().write("run");
    if (no == 0) {
        sp = engine::Ref<engine::Sprite>::to(get<engine::Sprite>());
        if (sp && !colors.empty())
            sp->color = colors[random().range(0, static_cast<int>(colors.size()))];
    }
    start_routine(objdestroy());
}

engine::Routine coinandpower::objdestroy() {
    co_await engine::wait_seconds(5);
    scene().destroy(object());
}

void coinandpower::on_trigger_enter(engine::Collider& other) {
    const engine::TagId tag = other.tag_id();
    if (tag == tags::player) {
        if (particals) scene().instantiate(particals, object().position());
    } else if (tag == tags::platform && i <= 0) {
        // Counted so that later floor contacts leave the velocity alone.
        ++i;
        if (rb) rb->set_velocity({9, 0});
    }
}

void coinandpower::describe(engine::Describe<coinandpower>& d) {
    d.field("sp", &coinandpower::sp)
        .field("colors", &coinandpower::colors)
        .field("no", &coinandpower::no)
        .field("particals", &coinandpower::particals)
        .field("i", &coinandpower::i)
        .field("rb", &coinandpower::rb);
}

}  // namespace level
