#pragma once
// A desktop (or browser) window through SDL: it turns the mouse, the first finger and the keys
// into the engine's input events, draws the engine's scene and a sketch above it, plays the
// engine's sounds and keeps its own size, place and fullscreen between runs. It knows nothing
// of any game: what the events mean is the caller's business.

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/events.hpp"
#include "engine/log.hpp"
#include "engine/scene.hpp"
#include "engine/sketch.hpp"
#include "engine/visual.hpp"
#include "platform/sdl/audio.hpp"
#include "platform/sdl/letterbox.hpp"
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

// SDL's per-user folder for the named program (created), or the working folder when there is
// none.
std::filesystem::path pref_dir(const char* program);

// The renderer for a window: SDL's software one where OpenGL would be a software rasteriser
// (slower here and some 60 MB bigger), else the default with vsync. A driver named in
// SDL_RENDER_DRIVER is kept. Null when none can be made.
SDL_Renderer* create_renderer(SDL_Window* window);

struct WindowSetup {
    std::string title;
    std::filesystem::path assets;      // pictures, fonts and sounds are found here
    std::filesystem::path icon;        // a picture for the window's icon; may be missing
    std::filesystem::path prefs_file;  // the window's own settings (size, place, fullscreen)
};

class Window {
public:
    // Throws std::runtime_error with one plain message when the window cannot open.
    Window(const WindowSetup& setup, const engine::Log& log);
    // Saves the window's settings.
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Takes what the devices reported since the last poll; the size and place are the window's
    // own, the rest goes into `events`.
    void poll(engine::EventQueue& events);
    bool closed() const { return closed_; }

    // Draws the scene and the sketch above it into the letterbox, and shows the picture.
    void draw(const engine::Scene& scene, const engine::Sketch& sketch);
    void play(const std::vector<engine::SoundRequest>& sounds, bool muted);
    // At most `fps` frames a second, on top of the display's vsync.
    void pace(int fps);

    // How far in from each edge the screen is clear of a notch, rounded corners or a home
    // bar, in window points (a browser's safe-area insets; none on the desktop).
    void set_safe_area(Insets points) { safe_area_ = points; }

    void toggle_fullscreen();
    void set_fullscreen(bool on);
    WindowPrefs& prefs() { return prefs_; }
    SDL_Window* sdl_window() const { return window_; }
    const Renderer& renderer() const { return *renderer_; }

private:
    void handle(const SDL_Event& e, engine::EventQueue& events);
    engine::Vec2 canvas_point(float window_x, float window_y) const;
    // Where the canvas sits in the output now: drawing and input both place it with this.
    Letterbox letterbox() const;

    SdlLibraries sdl_;
    const engine::Log& log_;
    std::filesystem::path prefs_file_;
    WindowPrefs prefs_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_renderer_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<Audio> audio_;
    bool closed_ = false;
    std::optional<SDL_FingerID> finger_;  // the one finger that drives the pointer
    Uint64 next_frame_ = 0;
    Insets safe_area_;
};

}  // namespace platform
