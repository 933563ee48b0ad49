#pragma once
// A numbered ball: drifts in from the side, bounces on the floor, counts down under fire and
// bursts into smaller balls and coins.

#include <vector>

#include "engine/component.hpp"
#include "engine/describe.hpp"
#include "engine/physics.hpp"

namespace level {

class ball : public engine::Component {
public:
    engine::Template balls;               // child ball
    std::vector<engine::Template> blast;  // burst effect: 0 normally, 1 on backgrounds 3 and 6
    engine::Ref<engine::WorldLabel> text;
    engine::Template coin;
    engine::Ref<engine::Body> rb;
    float speed = 0;
    std::vector<engine::Color> modecolor;  // by number band
    std::vector<engine::Image> ballskin;   // 0 normally, 1 on backgrounds 3 and 6
    bool move = false;
    float pos = 0;
    int digit = 0;  // the number given, before halving
    bool stop = false;
    float rotspeed = 2;
    int numbers = 0;
    int catg = 0;
    engine::Ref<engine::Sprite> sp;
    int parcticalnumber = 0;

    void start() override;
    void update() override;
    void on_trigger_enter(engine::Collider& other) override;

    void setcolor();
    void ballpostions();
    void destoryobject();
    void creatball(engine::GameObject& child);
    void coincreator();

    // Per-frame moves shared with the gift ball: a fixed fraction of the way to x = t, not
    // scaled by time, so they go on while the game is paused.
    static void towards(engine::GameObject& o, float t, float f);
    static void edge_pull(engine::GameObject& o);
    static void far_edge_pull(engine::GameObject& o);
    // Drift towards `target` and spin while bouncing; fall once inside the field.
    static void drift(engine::GameObject& o, engine::Body* body, bool moving, float target,
                      float degrees);
    // A floor contact: straight up at 9 to 11, a new drift target.
    static void bounce(engine::Component& self, engine::Body* body, float& speed, float& target,
                       bool& moving);
    static void keep_off_border(engine::GameObject& o, const engine::Collider& border, bool moving);

    static void describe(engine::Describe<ball>& d);
};

}  // namespace level
