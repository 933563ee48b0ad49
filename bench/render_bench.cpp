// Render time of a busy level frame at 720 x 1280: 600 bullets (an ordinary heavy moment), then
// 3,000 (a storm of fire, where drawing them one by one was too slow), with 12 numbered balls, 40
// coins and the HUD, drawn by the software renderer into memory and, where a display is there, by
// the default renderer into a window and by the one the game picks for its window, when that is
// another. Prints the 50th and 99th percentile and the worst frame over a few hundred frames.
//
//   render_bench [FRAMES] [--png FILE]   (run under xvfb-run for the window renderer)
//
// --png writes the last software frame of the 600-bullet case, for comparing what is drawn
// before and after a change.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/game.hpp"
#include "app/overlay_art.hpp"
#include "engine/engine.hpp"
#include "engine/library.hpp"
#include "platform/sdl/offscreen.hpp"
#include "platform/sdl/renderer.hpp"
#include "platform/sdl/window.hpp"

namespace {

constexpr int kRenderScene = 1;  // the test data's busy scene

void populate(app::Game& game, int bullets) {
    engine::Engine& eng = game.engine();
    eng.load_scene(kRenderScene);
    engine::Scene& scene = eng.scene();
    engine::Random& rnd = eng.random();
    auto bullet = game.library().find_template("bullet");
    auto ball = game.library().find_template("ball");
    auto coin = game.library().find_template("coin");
    for (int i = 0; i < bullets; ++i) {
        // Most bullets fly straight up; a fan's side bullets lean.
        float lean = i % 5 == 0 ? rnd.range(-30.0f, 30.0f) : 0.0f;
        scene.instantiate(bullet, {rnd.range(-2.6f, 2.6f), rnd.range(-3.0f, 4.8f)},
                          engine::Quat::turn_degrees(lean));
    }
    for (int i = 0; i < 12; ++i) {
        auto& o = scene.instantiate(ball, {rnd.range(-2.2f, 2.2f), rnd.range(-1.5f, 3.5f)});
        o.set_local_scale(
            {1.2f - 0.3f * static_cast<float>(i % 3), 1.2f - 0.3f * static_cast<float>(i % 3)});
        o.get<engine::WorldLabel>()->text = std::to_string(5 + i * 7);
    }
    for (int i = 0; i < 40; ++i)
        scene.instantiate(coin, {rnd.range(-2.6f, 2.6f), rnd.range(-3.6f, -2.0f)});
    game.frame();
}

void report(const char* name, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    auto at = [&](double q) {
        return ms[static_cast<std::size_t>(q * static_cast<double>(ms.size() - 1))];
    };
    std::printf("%-28s frames=%zu p50=%.2f ms p99=%.2f ms max=%.2f ms\n", name, ms.size(), at(0.5),
                at(0.99), ms.back());
}

std::vector<double> time_frames(int frames, const std::function<void()>& draw) {
    std::vector<double> ms;
    for (int i = 0; i < frames + 10; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        draw();
        auto t1 = std::chrono::steady_clock::now();
        // The first frames rasterise the sprites; the cache is warm after them.
        if (i >= 10) ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    return ms;
}

// Frames drawn into a window's renderer.
void window_frames(SDL_Renderer* r, int frames, const std::string& what, app::Game& game,
                   const std::filesystem::path& assets) {
    SDL_RendererInfo info;
    SDL_GetRendererInfo(r, &info);
    platform::Renderer renderer(r, assets, game.log());
    auto box = platform::Letterbox::fit(720, 1280);
    std::string name = what + " (" + info.name + "), 720x1280";
    report(name.c_str(), time_frames(frames, [&] {
               renderer.draw(game.engine().scene(), app::overlay_sketch(game.services().overlay()),
                             box);
               SDL_RenderFlush(r);
               // Reading one pixel back waits for the frame to be done.
               Uint32 px;
               SDL_Rect one{0, 0, 1, 1};
               SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_RGBA32, &px, 4);
           }));
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 300;
    const char* png = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--png" && i + 1 < argc)
            png = argv[++i];
        else
            frames = std::max(10, std::atoi(argv[i]));
    }
    SDL_Init(0);
    TTF_Init();
    app::Options options;
    options.data = BF_RENDER_DATA;
    options.log = "/dev/null";
    app::Game game(options);
    auto assets = std::filesystem::path(BF_RENDER_DATA) / "assets";
    const bool video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!video) std::printf("default renderer: no display (%s)\n", SDL_GetError());
    for (int bullets : {600, 3000}) {
        populate(game, bullets);
        const engine::Sketch overlay = app::overlay_sketch(game.services().overlay());
        const std::string tag = std::to_string(bullets) + " bullets, ";
        {
            platform::Offscreen picture(assets, game.log());
            report((tag + "software, 720x1280").c_str(),
                   time_frames(frames, [&] { picture.draw(game.engine().scene(), overlay); }));
            if (png && bullets == 600) picture.save_png(png);
        }
        if (!video) continue;
        // SDL's default renderer, then the one the game picks for its window where that differs.
        std::string timed;
        for (bool game_pick : {false, true}) {
            SDL_Window* w = SDL_CreateWindow("bench", 0, 0, 720, 1280, SDL_WINDOW_HIDDEN);
            SDL_Renderer* r = !w          ? nullptr
                              : game_pick ? platform::create_renderer(w)
                                          : SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED);
            SDL_RendererInfo info;
            if (r && SDL_GetRendererInfo(r, &info) == 0 && timed != info.name) {
                timed = info.name;
                window_frames(r, frames, tag + (game_pick ? "game's window" : "default"), game,
                              assets);
            } else if (!r && !game_pick) {
                std::printf("default renderer: none (%s)\n", SDL_GetError());
            }
            if (r) SDL_DestroyRenderer(r);
            if (w) SDL_DestroyWindow(w);
        }
    }
    TTF_Quit();
    SDL_Quit();
    return 0;
}
