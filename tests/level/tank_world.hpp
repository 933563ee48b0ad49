#pragma once
// The real level scene on a memory store, driven frame by frame as the headless game runs it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/game.hpp"
#include "core/scenes.hpp"
#include "engine/engine.hpp"
#include "level/bullet.hpp"
#include "level/player.hpp"

namespace tank_test {

inline app::Options headless() {
    app::Options o;
    o.headless = true;
    o.data = BF_DATA_DIR;
    return o;
}

// Angle of a launch direction, degrees from straight up, positive toward +x.
inline float angle_of(engine::Vec2 d) {
    return std::atan2(d.x, d.y) * 180.0f / engine::kPi;
}
inline float angle_of(engine::Quat q) {
    return angle_of(engine::Vec2{q.x, q.y});
}

class TankWorld {
public:
    TankWorld() : game(headless()), captured(game.log()) {}

    engine::Engine& engine() { return game.engine(); }
    engine::Scene& scene() { return game.engine().scene(); }
    engine::Store& store() { return game.store(); }
    level::player& tank() {
        level::player* p = level::player::p2(scene());
        EXPECT_NE(p, nullptr);
        return *p;
    }

    // Loads the level and runs its first frame, so every creation hook has run.
    void load() {
        engine().load_scene(core::scenes::level);
        frames(1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            game.frame();
    }
    void seconds(float s) { frames(static_cast<int>(std::lround(s * 60))); }

    // The pointer at a world point, from the next frame on.
    void press(engine::Vec2 world) {
        engine().input().set_raw(true, scene().world_to_screen(world));
    }
    void release() { engine().input().set_raw(false, engine().input().raw_screen()); }

    engine::GameObject& spawn(const std::string& name, engine::Vec2 at) {
        return scene().instantiate(game.library().find_template(name), at);
    }

    // Bullets that still carry their component (launched within the last 0.1 s).
    std::vector<level::bullet*> launched() {
        std::vector<level::bullet*> out;
        scene().for_each_object([&](engine::GameObject& o) {
            if (auto* b = o.get<level::bullet>(); b && !b->removed()) out.push_back(b);
        });
        return out;
    }
    std::vector<float> launched_angles() {
        std::vector<float> a;
        for (auto* b : launched())
            a.push_back(angle_of(b->object().rotation()));
        std::sort(a.begin(), a.end());
        return a;
    }
    bool logged(const std::string& line) const {
        return std::find(captured.lines.begin(), captured.lines.end(), line) !=
               captured.lines.end();
    }

    app::Game game;
    engine::LogCapture captured;
};

MATCHER_P(AnglesNear, expected, "") {
    if (arg.size() != expected.size()) return false;
    for (std::size_t i = 0; i < arg.size(); ++i)
        if (std::abs(arg[i] - expected[i]) > 1e-3f) return false;
    return true;
}

}  // namespace tank_test
