#pragma once
// A pickup on the field (coin, coin ball, power): sets off in a random direction, rolls right
// on its first landing and is gone 5 seconds after it appeared.

#include <vector>

#include "engine/component.hpp"
#include "engine/describe.hpp"
#include "engine/physics.hpp"

namespace level {

class coinandpower : public engine::Component {
public:
    engine::Ref<engine::Sprite> sp;
    std::vector<engine::Color> colors;  // a coin's tints
    int no = 0;                         // 0: a coin, tinted at random
    engine::Template particals;         // shown where the tank catches it
    int i = 0;                          // floor contacts handled
    engine::Ref<engine::Body> rb;

    void start() override;
    void on_trigger_enter(engine::Collider& other) override;
    static void describe(engine::Describe<coinandpower>& d);

private:
    engine::Routine objdestroy();
};

}  // namespace level
