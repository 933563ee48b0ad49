#include "level/rounbulletpower.hpp"

#include "engine/engine.hpp"
#include "level/bullet.hpp"
#include "level/player.hpp"

namespace level {

void rounbulletpower::start() {
    creatobject();
}

void rounbulletpower::update() {
    firefun();
}

void rounbulletpower::creatobject() {
    int n = bulletamount;
    if (n < 1) return;
    // Dividing by n, not n - 1, lets a full turn give n directions with no repeat.
    float step = (endangle - startangle) / static_cast<float>(n);
    float a = startangle;
    for (int i = 0; i < n; ++i) {
        engine::GameObject& muzzle = scene().instantiate_child(poss, object());
        muzzle.set_rotation(launch_rotation(object().position(), a));
        a += step;
    }
}

void rounbulletpower::firefun() {
    player* tank = player::p2(scene());
    if (tank && tank->stopmake) return;
    float now = time().now();
    if (now > nextfire) {
        for (int i = 0; i < bulletamount && static_cast<std::size_t>(i) < object().child_count();
             ++i) {
            engine::GameObject* muzzle = object().child(static_cast<std::size_t>(i));
            engine::GameObject& shot =
                scene().instantiate(bullet, muzzle->position(), muzzle->rotation());
            if (auto* b = shot.get<level::bullet>()) b->id = 1;
        }
        nextfire = now + firerate;
    }
    // Per frame, not per second: the sweep follows the frame rate.
    object().turn(-speed);
}

}  // namespace level
