#include "app/window/session.hpp"

#include <chrono>
#include <iostream>
#include <stdexcept>

#include "app/overlay_art.hpp"
#include "engine/engine.hpp"

namespace app {

namespace {
constexpr const char* kButtonSound = "sounds/button.wav";

// Thrown through the console when the window closes mid-script; not an error of the script.
struct WindowClosed {};

Options prepared(Options o) {
    // The player's progress lives in the per-user folder unless a store file is given.
    if (!o.store) o.store = (user_dir() / "progress.db").string();
    // A window run keeps the terminal quiet: its diagnostics go to a file beside the
    // progress, the last run's kept as the .old one.
    if (!o.log) {
        const auto log = user_dir() / "bouncefire.log";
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

}  // namespace

std::filesystem::path user_dir() {
    return platform::pref_dir("bouncefire");
}

WindowSession::WindowSession(Options options) : options_(prepared(std::move(options))) {
    game_ = std::make_unique<Game>(options_, &desktop_);
    window_ = std::make_unique<platform::Window>(
        platform::WindowSetup{"Bouncefire", data_dir(options_) / "assets", icon_file(options_),
                              user_dir() / "window.json"},
        game_->log());
    // The sound switch used to live in the window's file; it now lives with the progress.
    if (window_->prefs().muted) {
        if (game_->sound_on()) game_->key(Key::mute);
        window_->prefs().muted = false;
    }
    if (options_.record) {
        record_.open(*options_.record, std::ios::trunc);
        if (!record_) throw std::runtime_error(*options_.record + ": cannot write the recording");
    }
    console_ = std::make_unique<Console>(*game_, std::cout);
    console_->add_command(
        {"screenshot", "screenshot FILE", 1, 1, [this](const Line& l) { screenshot(l.words[1]); }});
    // The window's input reaches the game as console lines: the online board records them there.
    if (game_->board()) game_->board()->attach(*console_);
    script_ = std::make_unique<InputScript>(*console_, game_->engine(),
                                            options_.record ? &record_ : nullptr);
    router_ = std::make_unique<PointerRouter>(*script_, game_->engine());
    game_->toggle_fullscreen = [this] { window_->toggle_fullscreen(); };
}

WindowSession::~WindowSession() {
    script_->finish();
    game_->store().flush();
}

int WindowSession::run() {
    if (!options_.script) {
        begin();
        while (step()) {
        }
        return 0;
    }
    console_->frame_hook = [this] {
        take_events(false);
        if (window_->closed()) throw WindowClosed{};
        sounds();
        draw();
    };
    try {
        return console_->run_script(*options_.script, std::cerr);
    } catch (const WindowClosed&) {
        return 0;
    }
}

void WindowSession::begin() {
    script_->begin(options_.seed, game_->engine().calendar().today().iso());
}

bool WindowSession::step() {
    take_events(true);
    if (window_->closed()) return false;
    game_frame();
    draw();
    return true;
}

bool WindowSession::advance(int frames) {
    if (frames <= 0) return !window_->closed();
    take_events(true);
    if (window_->closed()) return false;
    for (int i = 0; i < frames; ++i)
        game_frame();
    draw();
    return true;
}

void WindowSession::background() {
    game_->store().flush();
    router_->pause();
}

void WindowSession::take_events(bool interactive) {
    using Kind = engine::InputEventKind;
    engine::EventQueue& queue = game_->engine().events();
    window_->poll(queue);
    for (const engine::InputEvent& e : queue.take()) {
        switch (e.kind) {
            case Kind::pointer_down:
                if (interactive) router_->down(e.canvas);
                break;
            case Kind::pointer_move:
                if (interactive) router_->motion(e.canvas);
                break;
            case Kind::pointer_up:
                if (interactive) router_->up();
                break;
            case Kind::back:
                if (interactive) router_->back();
                break;
            case Kind::pause:
                if (interactive)
                    background();
                else
                    game_->store().flush();
                break;
            case Kind::mute:
                // The switch is kept with the progress, so a recording keeps the key too.
                if (interactive)
                    script_->command("key m");
                else
                    game_->key(Key::mute);
                break;
            case Kind::fullscreen:
                game_->key(Key::fullscreen);
                break;
        }
    }
}

void WindowSession::game_frame() {
    router_->before_frame();
    game_->frame();
    script_->after_frame();
    sounds();
}

void WindowSession::sounds() {
    engine::Engine& eng = game_->engine();
    // A button let go over itself clicks; the scene it loaded may already be another.
    const engine::Pointer& p = eng.input().pointer();
    if (p.up && pressed_button_ && pressed_button_->contains(p.screen))
        eng.sounds().push_back({kButtonSound, 1, {}});
    pressed_button_.reset();
    for (const engine::GameObject* o : eng.scene().ui_draw_order())
        if (auto* b = o->get<engine::Button>(); b && b->pressed())
            pressed_button_ = eng.scene().rect_of(*o);
    window_->play(eng.sounds(), !game_->sound_on());
    eng.sounds().clear();
}

void WindowSession::draw() {
    window_->draw(game_->engine().scene(), overlay_sketch(game_->services().overlay()));
    if (paced_) window_->pace(options_.fps);
}

void WindowSession::screenshot(const std::string& file) {
    if (!offscreen_)
        offscreen_ =
            std::make_unique<platform::Offscreen>(data_dir(options_) / "assets", game_->log());
    offscreen_->draw(game_->engine().scene(), overlay_sketch(game_->services().overlay()));
    offscreen_->save_png(file);
}

}  // namespace app
