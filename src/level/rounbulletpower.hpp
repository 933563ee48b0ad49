#pragma once
// The ring turret of the round-bullet power: a ring of muzzles built at creation, one bullet
// from each muzzle at its own rate, and a fixed turn every frame while play runs.

#include "engine/component.hpp"
#include "engine/describe.hpp"

namespace level {

class rounbulletpower : public engine::Component {
public:
    float firerate = 0;    // seconds between two rings
    int bulletamount = 8;  // muzzles, and bullets per ring
    engine::Template bullet;
    float speed = 0;  // degrees turned clockwise per frame
    engine::Ref<engine::GameObject> bulletpos;
    int bulletno = 0;
    float startangle = 0;  // degrees from straight up, positive toward +x
    float endangle = 0;
    engine::Template poss;  // the muzzle
    float nextfire = 0;     // game-clock seconds

    void start() override;
    void update() override;
    static void describe(engine::Describe<rounbulletpower>& d) {
        d.field("firerate", &rounbulletpower::firerate)
            .field("bulletamount", &rounbulletpower::bulletamount)
            .field("bullet", &rounbulletpower::bullet)
            .field("speed", &rounbulletpower::speed)
            .field("bulletpos", &rounbulletpower::bulletpos)
            .field("bulletno", &rounbulletpower::bulletno)
            .field("startangle", &rounbulletpower::startangle)
            .field("endangle", &rounbulletpower::endangle)
            .field("poss", &rounbulletpower::poss)
            .field("nextfire", &rounbulletpower::nextfire);
    }

private:
    void creatobject();
    void firefun();
};

}  // namespace level
