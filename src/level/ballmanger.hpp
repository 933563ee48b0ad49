#pragma once
// The ball spawner: from the first touch on, one ball every 5 seconds on a random side, its
// size class charged against the level's burst budget, and now and then a gift ball.

#include "engine/component.hpp"
#include "engine/describe.hpp"

namespace level {

class ballmanger : public engine::Component {
public:
    engine::Template ball;
    engine::Template powerball;
    engine::Ref<engine::GameObject> moveobj;  // touch hint
    int limit = 0;                            // cost of the balls made so far
    engine::Ref<engine::GameObject> temp;     // the ball made last
    int total = 0;
    bool creat = true;
    int ballctag = 0;
    int minnumber = 0;
    bool start_ = false;

    void start() override;
    void update() override;

    void setfirerateorbps();
    void ballcreatnumbers();
    void ballmakfun(const engine::Template& balls, float pos);

    static void describe(engine::Describe<ballmanger>& d);

private:
    engine::Routine ballcreator();
    int number_for_ball();
};

}  // namespace level
