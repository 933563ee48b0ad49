// A whole level played headless by a simple automatic player, with a crowded field: at least
// 12 balls and 40 coins at all times and the fire-rate upgrade at 100 (ten bullets every
// 0.04 s). Prints game seconds per wall second; the game must run far ahead of real time.
//
//   level_run_bench [bursts-to-win]   (default 300)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/game.hpp"
#include "core/progress.hpp"
#include "core/scenes.hpp"
#include "level/ballmanger.hpp"
#include "level/levelhandler.hpp"
#include "level/player.hpp"
#include "level/tags.hpp"

namespace {

constexpr std::size_t kBalls = 12, kCoins = 40;
constexpr long kFrameLimit = 60L * 60 * 30;  // half an hour of play

// One look over the field per frame, so the player's own bookkeeping stays small next to
// the game it plays.
struct Field {
    std::size_t balls = 0, coins = 0, bullets = 0;
    float target_x;
};

// Aims under the lowest ball that is still well above the tank: the fan reaches it soonest,
// so the bullets spend the least time in the air.
Field look(const engine::Scene& scene, float current) {
    Field f{0, 0, 0, current};
    float best_y = 100;
    scene.for_each_object([&](const engine::GameObject& o) {
        const engine::TagId tag = o.tag_id();
        if (tag == level::tags::ball) {
            ++f.balls;
            engine::Vec2 p = o.position();
            if (p.x > -2.45f && p.x < 2.45f && p.y > -1.0f && p.y < best_y)
                best_y = p.y, f.target_x = p.x;
        } else if (tag == level::tags::coin) {
            ++f.coins;
        } else if (tag == level::tags::bullet) {
            ++f.bullets;
        }
    });
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    int bursts = argc > 1 ? std::atoi(argv[1]) : 300;
    app::Options options;
    options.headless = true;
    app::Game game(options);
    engine::Store& store = game.store();
    store.set_string(core::keys::coi, "0");
    store.set_int(core::key(core::keys::power, 1), 100);
    store.set_int(core::key(core::keys::price, 0), 200);
    store.set_int(core::keys::levelvalue, bursts);
    engine::Engine& eng = game.engine();
    eng.load_scene(core::scenes::level);
    game.frame();

    engine::Scene& scene = eng.scene();
    auto* spawner = scene.find_first<level::ballmanger>();
    engine::Template coin = game.library().find_template("coin");
    float x = 0;
    long frames = 0;
    std::size_t most_bullets = 0;
    auto begin = std::chrono::steady_clock::now();
    for (; frames < kFrameLimit; ++frames) {
        level::levelhandler* controller = level::levelhandler::l2(scene);
        if (!controller || controller->levelcomplete) break;
        // Every touch of the tank is continued, as a rewarded video would.
        store.set_int(core::keys::once, 0);
        if (level::player* tank = level::player::p2(scene); tank && tank->stopmake)
            tank->playercontinue();
        Field field = look(scene, x);
        for (std::size_t n = field.balls; n < kBalls; ++n)
            spawner->ballmakfun(spawner->ball, n % 2 ? 7.0f : -7.0f);
        for (std::size_t n = field.coins; n < kCoins; ++n)
            scene.instantiate(coin, {-2.0f + 0.1f * static_cast<float>(n % 40), 2.0f});
        x = field.target_x;
        eng.input().set_raw(true, scene.world_to_screen({x, -3}));
        game.frame();
        most_bullets = std::max(most_bullets, field.bullets);
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    double played = static_cast<double>(frames) / 60.0;
    bool won = level::levelhandler::l2(scene) && level::levelhandler::l2(scene)->levelcomplete;
    std::printf(
        "level %s after %.1f game s in %.3f wall s: %.0fx real time (%ld frames, up to "
        "%zu bullets)\n",
        won ? "won" : "NOT won", played, wall, played / wall, frames, most_bullets);
    return won ? 0 : 1;
}
