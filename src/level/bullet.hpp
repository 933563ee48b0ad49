#pragma once
// Every projectile: launched along the rotation it was created with, then, a tenth of a
// second later, either turned straight up (id 0) or left on its course; in both cases the
// component leaves and the object flies on until a ball, the floor or an edge takes it.

#include "engine/component.hpp"
#include "engine/describe.hpp"
#include "engine/math.hpp"
#include "engine/physics.hpp"

namespace level {

// The rotation that launches a bullet along `degrees` (from straight up, positive toward
// +x): a half turn about the in-plane axis (sin a, cos a). The direction is taken as the
// point one unit from `origin` minus `origin`, so it carries the same rounding wherever the
// launcher stands.
inline engine::Quat launch_rotation(engine::Vec2 origin, float degrees) {
    engine::Vec2 along;
    engine::portable::sincos(engine::radians(degrees), along.x, along.y);
    engine::Vec2 d = (origin + along) - origin;
    return {d.x, d.y, 0, 0};
}

class bullet : public engine::Component {
public:
    float speed = 0;  // world units per second
    int id = 0;       // 0: turned upright after 0.1 s; other: keeps its launch direction

    void start() override;
    void on_trigger_enter(engine::Collider& other) override;
    static void describe(engine::Describe<bullet>& d) {
        d.field("speed", &bullet::speed, {-engine::kMaxSpeed, engine::kMaxSpeed})
            .field("id", &bullet::id);
    }

private:
    engine::Routine destoryerobj();
    engine::Body* rb = nullptr;
};

}  // namespace level
