#include "platform/sdl/window.hpp"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace platform {

namespace {

std::string sdl_error(const std::string& what) {
    return what + ": " + SDL_GetError();
}

// The window must show on some display; a place saved on a screen that is gone is dropped.
bool on_a_display(int x, int y) {
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect r;
        SDL_Point p{x + 40, y + 40};
        if (SDL_GetDisplayBounds(i, &r) == 0 && SDL_PointInRect(&p, &r)) return true;
    }
    return false;
}

#ifndef __EMSCRIPTEN__
bool software_gl(SDL_Renderer* r) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r, &info) != 0 ||
        std::string_view(info.name).find("opengl") == std::string_view::npos)
        return false;
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned kGlRenderer = 0x1F01;
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = get ? get(kGlRenderer) : nullptr;
    if (!name) return false;
    std::string_view n(reinterpret_cast<const char*>(name));
    return n.find("llvmpipe") != n.npos || n.find("softpipe") != n.npos ||
           n.find("Software Rasterizer") != n.npos;
}
#endif

// Without a graphics device, any OpenGL there is draws in software.
bool no_graphics_device() {
#ifdef __linux__
    std::error_code ec;
    return !std::filesystem::exists("/dev/dri", ec);
#else
    return false;
#endif
}

SDL_Renderer* software_renderer(SDL_Window* window) {
    // Else SDL would show the software frame through an OpenGL texture after all.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

// Touches arrive as finger events only, and the mouse as mouse events only, so one finger is
// never seen twice.
Uint32 window_subsystems() {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    return SDL_INIT_VIDEO | SDL_INIT_EVENTS;
}

}  // namespace

SDL_Renderer* create_renderer(SDL_Window* window) {
    const bool chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
    // SDL stops batching its draws when told which renderer to use (the page always tells it),
    // fearing calls of the program's own into the same context; the game makes none. Batched,
    // a level's hundreds of copies of a few textures go to the GPU in a few draw calls instead
    // of a few GL calls each, which a browser pays for in script and checks on every call.
    SDL_SetHintWithPriority(SDL_HINT_RENDER_BATCHING, "1", SDL_HINT_DEFAULT);
    if (!chosen && no_graphics_device())
        if (SDL_Renderer* r = software_renderer(window)) return r;
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
#ifndef __EMSCRIPTEN__
    // In a browser the canvas keeps the WebGL context it has given, and a software renderer
    // could not have its own on it: the page chooses before the game starts (web/page.js).
    if (r && !chosen && software_gl(r)) {
        SDL_DestroyRenderer(r);
        r = nullptr;
    }
#endif
    return r ? r : software_renderer(window);
}

SdlLibraries::SdlLibraries(Uint32 subsystems) {
    if (SDL_Init(subsystems) != 0) throw std::runtime_error(sdl_error("cannot start SDL"));
    if (TTF_Init() != 0) {
        SDL_Quit();
        throw std::runtime_error(std::string("cannot start SDL_ttf: ") + TTF_GetError());
    }
    IMG_Init(IMG_INIT_PNG);
}

SdlLibraries::~SdlLibraries() {
    IMG_Quit();
    TTF_Quit();
    SDL_Quit();
}

std::filesystem::path pref_dir(const char* program) {
    char* p = SDL_GetPrefPath(program, program);
    if (!p) return std::filesystem::current_path();
    std::filesystem::path dir(p);
    SDL_free(p);
    return dir;
}

Window::Window(const WindowSetup& setup, const engine::Log& log)
    : sdl_(window_subsystems()),
      log_(log),
      prefs_file_(setup.prefs_file),
      prefs_(WindowPrefs::load(setup.prefs_file, log)) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (prefs_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (prefs_.x && prefs_.y && on_a_display(*prefs_.x, *prefs_.y)) {
        x = *prefs_.x;
        y = *prefs_.y;
    }
    window_ = SDL_CreateWindow(setup.title.c_str(), x, y, prefs_.width, prefs_.height, flags);
    if (!window_) throw std::runtime_error(sdl_error("cannot open the window"));
    SDL_SetWindowMinimumSize(window_, 180, 320);
    if (SDL_Surface* icon = IMG_Load(setup.icon.string().c_str())) {
        SDL_SetWindowIcon(window_, icon);
        SDL_FreeSurface(icon);
    } else {
        log.write(setup.icon.string() + ": no window icon (" + IMG_GetError() + ")");
    }
    sdl_renderer_ = create_renderer(window_);
    if (!sdl_renderer_) {
        SDL_DestroyWindow(window_);
        throw std::runtime_error(sdl_error("cannot draw in the window"));
    }
    renderer_ = std::make_unique<Renderer>(sdl_renderer_, setup.assets, log);
    audio_ = std::make_unique<Audio>(setup.assets, log);
}

Window::~Window() {
    prefs_.save(prefs_file_, log_);
    audio_.reset();
    renderer_.reset();
    SDL_DestroyRenderer(sdl_renderer_);
    SDL_DestroyWindow(window_);
}

void Window::poll(engine::EventQueue& events) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
        handle(e, events);
}

Letterbox Window::letterbox() const {
    int ww = 1, wh = 1, pw = 1, ph = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(sdl_renderer_, &pw, &ph);
    const float kx = static_cast<float>(pw) / static_cast<float>(std::max(1, ww));
    const float ky = static_cast<float>(ph) / static_cast<float>(std::max(1, wh));
    return Letterbox::fit(
        pw, ph,
        {safe_area_.top * ky, safe_area_.right * kx, safe_area_.bottom * ky, safe_area_.left * kx});
}

engine::Vec2 Window::canvas_point(float wx, float wy) const {
    int ww = 1, wh = 1, pw = 1, ph = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(sdl_renderer_, &pw, &ph);
    // Window points to output pixels (they differ on high-DPI screens), then into the canvas.
    engine::Vec2 pixel{wx * static_cast<float>(pw) / static_cast<float>(std::max(1, ww)),
                       wy * static_cast<float>(ph) / static_cast<float>(std::max(1, wh))};
    return letterbox().to_canvas(pixel);
}

void Window::handle(const SDL_Event& e, engine::EventQueue& events) {
    using Kind = engine::InputEventKind;
    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    switch (e.type) {
        case SDL_QUIT:
            closed_ = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            events.push({Kind::pause});
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    if (!full) SDL_GetWindowSize(window_, &prefs_.width, &prefs_.height);
                    break;
                case SDL_WINDOWEVENT_MOVED:
                    if (!full) {
                        prefs_.x = e.window.data1;
                        prefs_.y = e.window.data2;
                    }
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    events.push({Kind::pause});
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN: {
            if (e.key.repeat) break;
            SDL_Keycode k = e.key.keysym.sym;
            if (k == SDLK_F11 ||
                ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT)))
                events.push({Kind::fullscreen});
            else if (k == SDLK_m)
                events.push({Kind::mute});
            else if (k == SDLK_ESCAPE || k == SDLK_AC_BACK)
                events.push({Kind::back});
            break;
        }
        // Mouse events SDL made from a touch are dropped: the finger events carry it.
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT &&
                !finger_)
                events.push(
                    {e.type == SDL_MOUSEBUTTONDOWN ? Kind::pointer_down : Kind::pointer_up,
                     canvas_point(static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID && !finger_)
                events.push({Kind::pointer_move, canvas_point(static_cast<float>(e.motion.x),
                                                              static_cast<float>(e.motion.y))});
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int ww = 1, wh = 1;
            SDL_GetWindowSize(window_, &ww, &wh);
            engine::Vec2 at = canvas_point(e.tfinger.x * static_cast<float>(ww),
                                           e.tfinger.y * static_cast<float>(wh));
            // The first finger down is the pointer until it lifts; others are ignored.
            if (e.type == SDL_FINGERDOWN && !finger_) {
                finger_ = e.tfinger.fingerId;
                events.push({Kind::pointer_down, at});
            } else if (finger_ && *finger_ == e.tfinger.fingerId) {
                events.push({Kind::pointer_move, at});
                if (e.type == SDL_FINGERUP) {
                    events.push({Kind::pointer_up, at});
                    finger_.reset();
                }
            }
            break;
        }
        default:
            break;
    }
}

void Window::draw(const engine::Scene& scene, const engine::Sketch& sketch) {
    renderer_->draw(scene, sketch, letterbox());
    SDL_RenderPresent(sdl_renderer_);
}

void Window::play(const std::vector<engine::SoundRequest>& sounds, bool muted) {
    audio_->set_muted(muted);
    audio_->play(sounds);
}

void Window::pace(int fps) {
    const Uint64 freq = SDL_GetPerformanceFrequency();
    const Uint64 period = freq / static_cast<Uint64>(std::max(1, fps));
    Uint64 now = SDL_GetPerformanceCounter();
    if (next_frame_ == 0 || now > next_frame_ + period) next_frame_ = now;
    next_frame_ += period;
    if (now < next_frame_) SDL_Delay(static_cast<Uint32>((next_frame_ - now) * 1000 / freq));
}

void Window::toggle_fullscreen() {
    set_fullscreen(!(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP));
}

void Window::set_fullscreen(bool on) {
    // The windowed size goes back explicitly: with no window manager to restore it (a bare X
    // server), SDL keeps the screen's size for a window that is its old size again, and draws
    // a picture cropped to it from then on.
    const int width = prefs_.width, height = prefs_.height;
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!on) SDL_SetWindowSize(window_, width, height);
    prefs_.fullscreen = on;
}

}  // namespace platform
