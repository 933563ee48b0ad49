// The window alone, with no game: what it makes of the devices' events.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/sdl/window.hpp"

namespace fs = std::filesystem;
using engine::InputEvent;
using Kind = engine::InputEventKind;

namespace {

struct WindowEvents : ::testing::Test {
    WindowEvents() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        dir = fs::temp_directory_path() / ("bf_window_test_" + std::to_string(getpid()));
        fs::create_directories(dir);
        window = std::make_unique<platform::Window>(
            platform::WindowSetup{"test", dir, dir / "no-icon.png", dir / "window.json"}, log);
    }
    ~WindowEvents() override {
        window.reset();
        fs::remove_all(dir);
    }
    Uint32 id() const { return SDL_GetWindowID(window->sdl_window()); }
    void key(SDL_Keycode k, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = id();
        e.key.keysym.sym = k;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    }
    // The default window is 450 x 800 over the 720 x 1280 canvas: 1.6 canvas units a point.
    void finger(Uint32 type, SDL_FingerID which, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.windowID = id();
        e.tfinger.fingerId = which;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
    void mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = id();
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
    std::vector<InputEvent> polled() {
        engine::EventQueue queue;
        window->poll(queue);
        return queue.take();
    }

    engine::Log log;
    fs::path dir;
    std::unique_ptr<platform::Window> window;
};

}  // namespace

TEST_F(WindowEvents, KeysBecomeTheirActions) {
    key(SDLK_ESCAPE);
    key(SDLK_AC_BACK);
    key(SDLK_m);
    key(SDLK_F11);
    key(SDLK_RETURN, KMOD_LALT);
    key(SDLK_RETURN);  // Enter alone is no action
    key(SDLK_a);
    std::vector<InputEvent> want{
        {Kind::back}, {Kind::back}, {Kind::mute}, {Kind::fullscreen}, {Kind::fullscreen}};
    EXPECT_EQ(polled(), want);
}

TEST_F(WindowEvents, TheFirstFingerIsThePointerAndOthersAreIgnored) {
    finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f);
    finger(SDL_FINGERDOWN, 2, 0.1f, 0.1f);
    finger(SDL_FINGERMOTION, 2, 0.2f, 0.2f);
    finger(SDL_FINGERMOTION, 1, 0.25f, 0.5f);
    mouse(SDL_MOUSEBUTTONDOWN, 10, 10);  // the mouse waits while a finger is down
    finger(SDL_FINGERUP, 2, 0.2f, 0.2f);
    finger(SDL_FINGERUP, 1, 0.25f, 0.75f);
    // SDL's mouse copy of a touch is not a second pointer.
    mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID);
    mouse(SDL_MOUSEBUTTONDOWN, 45, 80);
    std::vector<InputEvent> want{{Kind::pointer_down, {360, 640}},
                                 {Kind::pointer_move, {180, 640}},
                                 {Kind::pointer_move, {180, 960}},
                                 {Kind::pointer_up, {180, 960}},
                                 {Kind::pointer_down, {72, 128}}};
    EXPECT_EQ(polled(), want);
}

// With no window manager (a bare X server; SDL's offscreen driver behaves the same) the window
// once kept the screen's size after fullscreen, and its picture stayed cropped.
TEST_F(WindowEvents, LeavingFullscreenGivesTheWindowItsSizeBack) {
    polled();
    int w0 = 0, h0 = 0;
    SDL_GetWindowSize(window->sdl_window(), &w0, &h0);
    for (int round = 0; round < 2; ++round) {
        window->toggle_fullscreen();
        polled();
        window->toggle_fullscreen();
        polled();
        int w = 0, h = 0, pw = 0, ph = 0;
        SDL_GetWindowSize(window->sdl_window(), &w, &h);
        SDL_GetRendererOutputSize(SDL_GetRenderer(window->sdl_window()), &pw, &ph);
        EXPECT_EQ(w, w0) << round;
        EXPECT_EQ(h, h0) << round;
        EXPECT_EQ(pw, w0) << round;
        EXPECT_EQ(ph, h0) << round;
    }
}

// A window resized square has bars beside the canvas; a safe area pushes the canvas below a
// notch. The pointer lands where the picture is drawn: both use the one letterbox.
TEST_F(WindowEvents, ThePointerFollowsTheCanvasThroughResizesAndTheSafeArea) {
    SDL_SetWindowSize(window->sdl_window(), 900, 900);
    polled();
    auto at = [&](int x, int y) {
        mouse(SDL_MOUSEBUTTONDOWN, x, y);
        std::vector<InputEvent> got = polled();
        mouse(SDL_MOUSEBUTTONUP, x, y);
        polled();
        return got.size() == 1 ? got[0].canvas : engine::Vec2{-1e9f, -1e9f};
    };
    struct Case {
        const char* what;
        platform::Insets safe;
        int x, y;
        engine::Vec2 canvas;
    } cases[] = {
        // 900 x 900: the canvas is 506.25 x 900 from x = 196.875.
        {"the middle", {}, 450, 450, {360, 640}},
        {"the bar left of the canvas", {}, 100, 450, {-137.777f, 640}},
        // A 200-point notch: the canvas shrinks to 393.75 x 700, from (253.125, 200).
        {"the middle, below a notch", {200, 0, 0, 0}, 450, 550, {360, 640}},
        {"beside the notch, above the canvas", {200, 0, 0, 0}, 450, 100, {360, -182.857f}},
        {"the notch gone again", {}, 450, 450, {360, 640}},
    };
    for (const Case& c : cases) {
        window->set_safe_area(c.safe);
        engine::Vec2 p = at(c.x, c.y);
        EXPECT_NEAR(p.x, c.canvas.x, 0.01) << c.what;
        EXPECT_NEAR(p.y, c.canvas.y, 0.01) << c.what;
    }
}
