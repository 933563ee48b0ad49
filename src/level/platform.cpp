#include "level/platform.hpp"

#include "engine/scene.hpp"
#include "level/ball.hpp"
#include "level/tags.hpp"

namespace level {

void platform::on_trigger_enter(engine::Collider& other) {
    if (other.tag_id() == tags::ball) {
        if (ball* b = other.object().get<ball>(); b && b->catg == 0) setcameraseak(true);
    } else if (other.tag_id() == tags::bullet) {
        scene().destroy(other.object());
    }
}

// Any ball leaving ends the shake, even while a large one is still down.
void platform::on_trigger_exit(engine::Collider& other) {
    if (other.tag_id() == tags::ball) setcameraseak(false);
}

void platform::setcameraseak(bool set) {
    if (camersek) camersek->set_bool("seak", set);
}

void platform::describe(engine::Describe<platform>& d) {
    d.field("camersek", &platform::camersek);
}

}  // namespace level
