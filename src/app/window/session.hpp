#pragma once
// One run of the game in a window. Every rendered frame runs exactly one game frame of
// 1/60 s, so play is the same at any frame rate and a recording replays headless:
//   events -> pointer router (services overlay first) -> console lines -> Game::frame()
//   -> sounds -> renderer (scene, UI, overlay) -> present -> wait for the next frame.

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "app/console.hpp"
#include "app/game.hpp"
#include "platform/sdl/audio.hpp"
#include "platform/sdl/desktop.hpp"
#include "platform/sdl/input_script.hpp"
#include "platform/sdl/offscreen.hpp"
#include "platform/sdl/pointer.hpp"
#include "platform/sdl/prefs.hpp"
#include "platform/sdl/renderer.hpp"

namespace platform {

// SDL, its image and font libraries, for as long as it lives.
class SdlLibraries {
public:
    explicit SdlLibraries(Uint32 subsystems);
    ~SdlLibraries();
    SdlLibraries(const SdlLibraries&) = delete;
    SdlLibraries& operator=(const SdlLibraries&) = delete;
};

// SDL's per-user folder for the game (created), or the working folder when there is none.
std::filesystem::path pref_dir();

// The renderer for the game's window: SDL's software one where OpenGL would be a software
// rasteriser (slower here and some 60 MB bigger), else the default with vsync. A driver named
// in SDL_RENDER_DRIVER is kept. Null when none can be made.
SDL_Renderer* create_renderer(SDL_Window* window);

class Session {
public:
    explicit Session(app::Options options);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The whole run: the script given with --script, else play until the window closes.
    int run();

    // Play, a frame at a time (tests drive these with synthetic events).
    void begin();
    bool step();  // false once the window has been closed
    // The browser's frame: the input so far, then `frames` game frames drawn once (none when
    // frames is 0). False once the window has been closed.
    bool advance(int frames);
    // The game goes out of sight (a hidden tab, the app sent to the background): the store is
    // flushed and play pauses, as when the window loses focus.
    void background();
    void set_paced(bool paced) { paced_ = paced; }

    app::Game& game() { return *game_; }
    SDL_Window* window() const { return window_; }

private:
    void poll(bool interactive);
    void handle(const SDL_Event& e, bool interactive);
    engine::Vec2 canvas_point(float window_x, float window_y) const;
    void after_frame();
    void sounds();
    void present();
    void pace();
    void toggle_fullscreen();
    void screenshot(const std::vector<std::string>& words);

    app::Options options_;
    SdlLibraries sdl_;
    std::filesystem::path prefs_file_;
    SdlDesktop desktop_;
    std::unique_ptr<app::Game> game_;
    WindowPrefs prefs_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_renderer_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<Audio> audio_;
    std::ofstream record_;
    std::unique_ptr<app::Console> console_;
    std::unique_ptr<InputScript> script_;
    std::unique_ptr<PointerRouter> router_;
    std::unique_ptr<Offscreen> offscreen_;  // for the console's screenshot command

    bool closed_ = false;
    bool paced_ = true;
    std::optional<SDL_FingerID> finger_;          // the one finger that drives the pointer
    std::optional<engine::Rect> pressed_button_;  // of the last frame, for the click sound
    Uint64 next_frame_ = 0;
};

}  // namespace platform
