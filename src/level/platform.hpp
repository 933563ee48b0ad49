#pragma once
// The floor: shakes the camera while a large ball is on it and swallows bullets.

#include "engine/component.hpp"
#include "engine/describe.hpp"

namespace level {

class platform : public engine::Component {
public:
    engine::Ref<engine::Animator> camersek;  // "seak" turns the shake on and off

    void on_trigger_enter(engine::Collider& other) override;
    void on_trigger_exit(engine::Collider& other) override;
    void setcameraseak(bool set);
    static void describe(engine::Describe<platform>& d);
};

}  // namespace level
