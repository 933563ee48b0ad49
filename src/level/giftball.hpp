#pragma once
// A ball without a number: grows under fire and, after enough hits, releases one power
// pickup.

#include <vector>

#include "engine/component.hpp"
#include "engine/describe.hpp"
#include "engine/physics.hpp"

namespace level {

class giftball : public engine::Component {
public:
    std::vector<engine::Template> powers;  // in the order power kinds become available
    int total = 0;                         // hits so far
    engine::Ref<engine::Body> rb;
    bool move = false;
    float speed = 0;
    float rotspeed = 2;
    float pos = 0;
    bool stop = false;
    int finish = 0;  // hits that release the power
    int minpowers = 0;
    engine::Vec2 size;

    void start() override;
    void update() override;
    void on_trigger_enter(engine::Collider& other) override;

    void setminpowers();
    void ballmovement();
    void ballpostions();
    void setsizes();

    static void describe(engine::Describe<giftball>& d);
};

}  // namespace level
