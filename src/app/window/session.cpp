#include "platform/sdl/session.hpp"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <chrono>
#include <iostream>
#include <stdexcept>
#include <string_view>

#include "engine/engine.hpp"

namespace platform {

namespace {
constexpr const char* kButtonSound = "sounds/button.wav";

// Thrown through the console when the window closes mid-script; not an error of the script.
struct WindowClosed {};

std::string sdl_error(const std::string& what) {
    return what + ": " + SDL_GetError();
}

app::Options prepared(app::Options o) {
    // The player's progress lives in the per-user folder unless a store file is given.
    if (!o.store) o.store = (pref_dir() / "progress.db").string();
    // A window run keeps the terminal quiet: its diagnostics go to a file beside the
    // progress, the last run's kept as the .old one.
    if (!o.log) {
        const auto log = pref_dir() / "bouncefire.log";
        std::error_code ec;
        std::filesystem::rename(log, std::filesystem::path(log) += ".old", ec);
        o.log = log.string();
    }
    // A recording always knows its seed, so its replay draws the same numbers.
    if (o.record && !o.seed_given) {
        o.seed =
            static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
        o.seed_given = true;
    }
    return o;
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

}  // namespace

SDL_Renderer* create_renderer(SDL_Window* window) {
    const bool chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
    if (!chosen && no_graphics_device())
        if (SDL_Renderer* r = software_renderer(window)) return r;
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (r && !chosen && software_gl(r)) {
        SDL_DestroyRenderer(r);
        r = nullptr;
    }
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

std::filesystem::path pref_dir() {
    char* p = SDL_GetPrefPath("bouncefire", "bouncefire");
    if (!p) return std::filesystem::current_path();
    std::filesystem::path dir(p);
    SDL_free(p);
    return dir;
}

Session::Session(app::Options options)
    : options_(prepared(std::move(options))),
      sdl_((SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0"),
            SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0"), SDL_INIT_VIDEO | SDL_INIT_EVENTS)),
      prefs_file_(pref_dir() / "window.json") {
    game_ = std::make_unique<app::Game>(options_, &desktop_);
    engine::Log& log = game_->log();
    prefs_ = WindowPrefs::load(prefs_file_, log);
    // The sound switch used to live in the window's file; it now lives with the progress.
    if (prefs_.muted) {
        if (game_->sound_on()) game_->key(app::Key::mute);
        prefs_.muted = false;
    }

    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (prefs_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (prefs_.x && prefs_.y && on_a_display(*prefs_.x, *prefs_.y)) {
        x = *prefs_.x;
        y = *prefs_.y;
    }
    window_ = SDL_CreateWindow("Bouncefire", x, y, prefs_.width, prefs_.height, flags);
    if (!window_) throw std::runtime_error(sdl_error("cannot open the window"));
    SDL_SetWindowMinimumSize(window_, 180, 320);
    if (SDL_Surface* icon = IMG_Load(app::icon_file(options_).string().c_str())) {
        SDL_SetWindowIcon(window_, icon);
        SDL_FreeSurface(icon);
    } else {
        log.write(app::icon_file(options_).string() + ": no window icon (" + IMG_GetError() + ")");
    }
    sdl_renderer_ = create_renderer(window_);
    if (!sdl_renderer_) throw std::runtime_error(sdl_error("cannot draw in the window"));

    auto assets = app::data_dir(options_) / "assets";
    renderer_ = std::make_unique<Renderer>(sdl_renderer_, assets, log);
    audio_ = std::make_unique<Audio>(assets, log);

    if (options_.record) {
        record_.open(*options_.record, std::ios::trunc);
        if (!record_) throw std::runtime_error(*options_.record + ": cannot write the recording");
    }
    console_ = std::make_unique<app::Console>(*game_, std::cout);
    console_->add_command({"screenshot", "screenshot FILE", 1, 1,
                           [this](const app::Line& l) { screenshot(l.words); }});
    script_ = std::make_unique<InputScript>(*console_, game_->engine(),
                                            options_.record ? &record_ : nullptr);
    router_ = std::make_unique<PointerRouter>(*script_, game_->engine());
    game_->toggle_fullscreen = [this] { toggle_fullscreen(); };
}

Session::~Session() {
    script_->finish();
    prefs_.save(prefs_file_, game_->log());
    game_->store().flush();
    offscreen_.reset();
    renderer_.reset();
    if (sdl_renderer_) SDL_DestroyRenderer(sdl_renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

int Session::run() {
    if (!options_.script) {
        begin();
        while (step()) {
        }
        return 0;
    }
    console_->frame_hook = [this] {
        poll(false);
        if (closed_) throw WindowClosed{};
        after_frame();
    };
    try {
        return console_->run_script(*options_.script, std::cerr);
    } catch (const WindowClosed&) {
        return 0;
    }
}

void Session::begin() {
    script_->begin(options_.seed, game_->engine().calendar().today().iso());
}

bool Session::step() {
    poll(true);
    if (closed_) return false;
    router_->before_frame();
    game_->frame();
    script_->after_frame();
    after_frame();
    return true;
}

bool Session::advance(int frames) {
    if (frames <= 0) return !closed_;
    poll(true);
    if (closed_) return false;
    for (int i = 0; i < frames; ++i) {
        router_->before_frame();
        game_->frame();
        script_->after_frame();
        sounds();
    }
    present();
    return true;
}

void Session::background() {
    game_->store().flush();
    router_->pause();
}

void Session::poll(bool interactive) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
        handle(e, interactive);
}

engine::Vec2 Session::canvas_point(float wx, float wy) const {
    int ww = 1, wh = 1, pw = 1, ph = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(sdl_renderer_, &pw, &ph);
    // Window points to output pixels (they differ on high-DPI screens), then into the canvas.
    engine::Vec2 pixel{wx * static_cast<float>(pw) / static_cast<float>(std::max(1, ww)),
                       wy * static_cast<float>(ph) / static_cast<float>(std::max(1, wh))};
    return Letterbox::fit(pw, ph).to_canvas(pixel);
}

void Session::handle(const SDL_Event& e, bool interactive) {
    switch (e.type) {
        case SDL_QUIT:
            closed_ = true;
            return;
        case SDL_APP_WILLENTERBACKGROUND:
            if (interactive)
                background();
            else
                game_->store().flush();
            return;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    if (!(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP))
                        SDL_GetWindowSize(window_, &prefs_.width, &prefs_.height);
                    break;
                case SDL_WINDOWEVENT_MOVED:
                    if (!(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP)) {
                        prefs_.x = e.window.data1;
                        prefs_.y = e.window.data2;
                    }
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    if (interactive)
                        background();
                    else
                        game_->store().flush();
                    break;
                default:
                    break;
            }
            return;
        case SDL_KEYDOWN: {
            if (e.key.repeat) return;
            SDL_Keycode k = e.key.keysym.sym;
            if (k == SDLK_F11 ||
                ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT))) {
                game_->key(app::Key::fullscreen);
            } else if (k == SDLK_m) {
                // The switch is kept with the progress, so a recording keeps the key too.
                if (interactive)
                    script_->command("key m");
                else
                    game_->key(app::Key::mute);
            } else if (k == SDLK_ESCAPE || k == SDLK_AC_BACK) {
                if (interactive) router_->back();
            }
            return;
        }
        default:
            break;
    }
    if (!interactive) return;
    switch (e.type) {
        // Mouse events SDL made from a touch are dropped: the finger events carry it.
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT &&
                !finger_)
                router_->down(
                    canvas_point(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT &&
                !finger_)
                router_->up();
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID && !finger_)
                router_->motion(
                    canvas_point(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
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
                router_->down(at);
            } else if (finger_ && *finger_ == e.tfinger.fingerId) {
                if (e.type == SDL_FINGERMOTION) {
                    router_->motion(at);
                } else if (e.type == SDL_FINGERUP) {
                    router_->motion(at);
                    router_->up();
                    finger_.reset();
                }
            }
            break;
        }
        default:
            break;
    }
}

void Session::after_frame() {
    sounds();
    present();
    pace();
}

void Session::sounds() {
    engine::Engine& eng = game_->engine();
    // A button let go over itself clicks; the scene it loaded may already be another.
    const engine::Pointer& p = eng.input().pointer();
    if (p.up && pressed_button_ && pressed_button_->contains(p.screen))
        eng.sounds().push_back({kButtonSound, 1, {}});
    pressed_button_.reset();
    for (const engine::GameObject* o : eng.scene().ui_draw_order())
        if (auto* b = o->get<engine::Button>(); b && b->pressed())
            pressed_button_ = eng.scene().rect_of(*o);
    audio_->set_muted(!game_->sound_on());
    audio_->play(eng.sounds());
    eng.sounds().clear();
}

void Session::present() {
    int pw = 1, ph = 1;
    SDL_GetRendererOutputSize(sdl_renderer_, &pw, &ph);
    renderer_->draw(game_->engine().scene(), game_->services().overlay(), Letterbox::fit(pw, ph));
    SDL_RenderPresent(sdl_renderer_);
}

void Session::pace() {
    if (!paced_) return;
    // The cap: at most --fps frames a second, on top of the display's vsync.
    const Uint64 freq = SDL_GetPerformanceFrequency();
    const Uint64 period = freq / static_cast<Uint64>(options_.fps);
    Uint64 now = SDL_GetPerformanceCounter();
    if (next_frame_ == 0 || now > next_frame_ + period) next_frame_ = now;
    next_frame_ += period;
    if (now < next_frame_) SDL_Delay(static_cast<Uint32>((next_frame_ - now) * 1000 / freq));
}

void Session::toggle_fullscreen() {
    bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    prefs_.fullscreen = !full;
}

void Session::screenshot(const std::vector<std::string>& words) {
    if (!offscreen_)
        offscreen_ = std::make_unique<Offscreen>(app::data_dir(options_) / "assets", game_->log());
    offscreen_->draw(game_->engine().scene(), game_->services().overlay());
    offscreen_->save_png(words[1]);
}

}  // namespace platform
