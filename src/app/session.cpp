#include "app/session.hpp"

#include <chrono>
#include <iostream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "app/overlay_art.hpp"
#include "engine/engine.hpp"

namespace app {

namespace {
constexpr const char* kButtonSound = "sounds/button.wav";

// Thrown through the console when the front end closes mid-script; not an error of the script.
struct Closed {};

Options prepared(Options o) {
    // A recording always knows its seed, so its replay draws the same numbers.
    if (o.record && !o.seed_given) {
        o.seed =
            static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
        o.seed_given = true;
    }
    return o;
}

}  // namespace

Session::Session(Options options, engine::FrontEnd& front_end)
    : options_(prepared(std::move(options))), front_end_(front_end) {
    std::optional<RecordingStart> start;
    if (options_.script) {
        std::ostringstream unread;  // play() says why
        script_in_ = Console::open_script(*options_.script, unread);
        if (script_in_) {
            ScriptHead head = read_head(*script_in_);
            start = std::move(head.start);
            script_head_lines_ = head.lines;
        }
        // A recording plays on a store of its own made from its head: the progress the front
        // end keeps is left alone.
        if (start) options_.store.reset();
    }
    game_ = std::make_unique<Game>(options_, front_end_.desktop());
    if (start) {
        apply_start(*start, *game_);
        options_.seed = start->seed;
    }
    front_end_.open(game_->log());
    if (options_.record) {
        record_.open(*options_.record, std::ios::trunc);
        if (!record_) throw std::runtime_error(*options_.record + ": cannot write the recording");
    }
    console_ = std::make_unique<Console>(*game_, std::cout);
    // The player's input reaches the game as console lines: the online board records them there.
    if (game_->board()) game_->board()->attach(*console_);
    script_ = std::make_unique<InputScript>(*console_, game_->engine(),
                                            options_.record ? &record_ : nullptr);
    router_ = std::make_unique<PointerRouter>(*script_, game_->engine());
    game_->toggle_fullscreen = [this] { front_end_.toggle_fullscreen(); };
}

Session::~Session() {
    script_->finish();
    game_->store().flush();
}

int Session::run() {
    const int status = play();
    // A log that lost lines to a full disk turns a clean end into an error naming it.
    game_->check_log();
    return status;
}

int Session::play() {
    if (!options_.script) {
        begin();
        while (step()) {
        }
        return 0;
    }
    console_->frame_hook = [this] {
        if (!take_events(false)) throw Closed{};
        sounds();
        show();
    };
    try {
        if (!script_in_) return console_->run_script(*options_.script, std::cerr);
        return console_->run(*script_in_, *options_.script, std::cerr, script_head_lines_ + 1);
    } catch (const Closed&) {
        return 0;
    }
}

void Session::begin() {
    script_->begin(recording_start(*game_, options_.seed));
}

bool Session::step() {
    if (!take_events(true)) return false;
    game_frame();
    show();
    return true;
}

bool Session::advance(int frames) {
    if (frames <= 0) return true;
    if (!take_events(true)) return false;
    for (int i = 0; i < frames; ++i)
        game_frame();
    show();
    return true;
}

std::string Session::recording() {
    if (!options_.record) return "";
    script_->finish();
    record_.flush();
    std::ifstream in(*options_.record);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Session::background() {
    game_->store().flush();
    router_->pause();
}

engine::Sketch Session::overlay() const {
    return overlay_sketch(game_->services().overlay());
}

bool Session::take_events(bool interactive) {
    using Kind = engine::InputEventKind;
    engine::EventQueue& queue = game_->engine().events();
    const bool open = front_end_.poll(queue);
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
                    script_->send({.kind = InputRecord::Kind::key, .key = Key::mute});
                else
                    game_->key(Key::mute);
                break;
            case Kind::fullscreen:
                game_->key(Key::fullscreen);
                break;
        }
    }
    return open;
}

void Session::game_frame() {
    router_->before_frame();
    game_->frame();
    script_->after_frame();
    sounds();
}

void Session::sounds() {
    engine::Engine& eng = game_->engine();
    // A button let go over its hit box clicks; the scene it loaded may already be another.
    const engine::Pointer& p = eng.input().pointer();
    if (p.up && pressed_button_ && pressed_button_->contains(p.screen))
        eng.sounds().push_back({kButtonSound, 1, {}});
    pressed_button_.reset();
    for (const engine::GameObject* o : eng.scene().ui_draw_order())
        if (auto* b = o->get<engine::Button>(); b && b->pressed())
            pressed_button_ = eng.scene().hit_rect_of(*o);
    front_end_.play(eng.sounds(), !game_->sound_on());
    eng.sounds().clear();
}

void Session::show() {
    front_end_.present(game_->engine().scene(), overlay());
    front_end_.pace();
}

}  // namespace app
