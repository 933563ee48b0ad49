/*
 * Plays random events against the game and checks its state after each frame, to find crashes and
 * broken invariants. The run loop picks a weighted event, the event acts through the game's own
 * input and service calls, and it then steps frames, which is where the checks happen. The first
 * problem is stored as text in violation_, and the loops over events and frames both stop once it
 * is set. Choices come from one seeded generator, so their order is part of what a seed
 * reproduces.
 */
#include "app/monkey.hpp"

#include <chrono>
#include <cmath>
#include <exception>
#include <ostream>

#include "core/progress.hpp"
#include "engine/physics.hpp"
#include "engine/ui.hpp"

namespace app {

namespace {
bool finite(engine::Vec2 p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// The first day the monkey plays; later days follow from it.
constexpr std::chrono::year_month_day kFirstDay{std::chrono::year{2026}, std::chrono::month{12},
                                                std::chrono::day{23}};

// Counting in sys_days carries over month and year ends: 9 days after the first day is 1 January
// 2027.
engine::Date date_after(int days) {
    std::chrono::year_month_day d{std::chrono::sys_days{kFirstDay} + std::chrono::days{days}};
    return {static_cast<int>(d.year()), static_cast<int>(static_cast<unsigned>(d.month())),
            static_cast<int>(static_cast<unsigned>(d.day()))};
}

}  // namespace

std::string MonkeyReport::line() const {
    return "monkey events=" + std::to_string(events) + " frames=" + std::to_string(frames) +
           " scenes=" + std::to_string(scenes) + " max_objects=" + std::to_string(max_objects) +
           " violations=" + std::to_string(violations);
}

Monkey::Monkey(Game& game, std::uint64_t seed) : game_(game), draw_(seed) {
    engine::Engine& eng = game_.engine();
    eng.calendar().set_today(date_after(0));
    // The hook already in place is kept and runs first, so the game still mends the save on a
    // scene change before the change is counted.
    auto before = eng.on_scene_changed;
    eng.on_scene_changed = [this, before](int index) {
        if (before) before(index);
        ++report_.scenes;
    };
}

const char* Monkey::name(Event e) {
    switch (e) {
        case Event::tap:
            return "tap";
        case Event::drag:
            return "drag";
        case Event::release:
            return "release";
        case Event::button:
            return "button";
        case Event::back:
            return "back";
        case Event::load:
            return "load";
        case Event::day:
            return "day";
        case Event::ad_fill:
            return "ad-fill";
        case Event::ad_event:
            return "ad-event";
        case Event::signin:
            return "signin";
        case Event::wait:
            return "wait";
    }
    return "?";
}

// Gives 0 to n - 1, so upto(3) is 0, 1 or 2. n must be above zero, as it is the divisor.
int Monkey::upto(int n) {
    return static_cast<int>(draw_() % static_cast<std::uint64_t>(n));
}

engine::Vec2 Monkey::anywhere() {
    std::uniform_real_distribution<float> x(0, engine::kCanvasWidth), y(0, engine::kCanvasHeight);
    return {x(draw_), y(draw_)};
}

// Weights: mostly touches, as a player's; now and then the world around the game changes.
Monkey::Event Monkey::pick() {
    struct Weight {
        Event event;
        int weight;
    };
    static constexpr Weight table[] = {
        {Event::tap, 20},     {Event::drag, 15},  {Event::release, 5}, {Event::button, 35},
        {Event::back, 5},     {Event::load, 1},   {Event::day, 2},     {Event::ad_fill, 3},
        {Event::ad_event, 3}, {Event::signin, 2}, {Event::wait, 9},
    };
    int total = 0;
    for (const Weight& w : table)
        total += w.weight;
    // The weights add up to 100. A draw of 42 passes tap (22 left), drag (7 left) and release (2
    // left), then lands in button, as 2 is below 35. The draw is always below the total, so the
    // return after the loop is only a fallback.
    int at = upto(total);
    for (const Weight& w : table) {
        if (at < w.weight) return w.event;
        at -= w.weight;
    }
    return Event::wait;
}

// Frames run between press and release so that the scene sees the finger down, and one more runs
// so that it sees the finger lift.
void Monkey::tap_at(engine::Vec2 canvas, int held_frames) {
    game_.pointer(true, canvas);
    pressed_ = true;
    frames(held_frames);
    game_.pointer(false, canvas);
    pressed_ = false;
    frames(1);
}

void Monkey::play(Event e) {
    engine::Engine& eng = game_.engine();
    services::Services& s = game_.services();
    switch (e) {
        case Event::tap:
            tap_at(anywhere(), 1 + upto(3));
            break;
        case Event::drag: {
            engine::Vec2 at = anywhere();
            game_.pointer(true, at);
            pressed_ = true;
            // Takes 2 to 9 steps of -60 to 60 on each axis, clamped so the finger stays on the
            // canvas. The step count is drawn once, before the first step.
            for (int i = 0, n = 2 + upto(8); i < n; ++i) {
                at = {std::clamp(at.x + static_cast<float>(upto(121) - 60), 0.0f,
                                 engine::kCanvasWidth),
                      std::clamp(at.y + static_cast<float>(upto(121) - 60), 0.0f,
                                 engine::kCanvasHeight)};
                game_.pointer(true, at);
                frames(1);
            }
            // Half the drags end with the finger still down; a later event lets go.
            if (upto(2) == 0) {
                game_.pointer(false, at);
                pressed_ = false;
                frames(1);
            }
            break;
        }
        case Event::release:
            // Lets go where the pointer last was, which ends a drag left open; it may also come
            // when no finger is down.
            game_.pointer(false, eng.input().raw_screen());
            pressed_ = false;
            frames(1);
            break;
        case Event::button: {
            const engine::GameObject* target = nullptr;
            int seen = 0;
            for (const engine::GameObject* o : eng.scene().ui_draw_order()) {
                auto* b = o->get<engine::Button>();
                // Picks evenly in one pass without a list: the k-th live button replaces the
                // choice with chance 1/k. With three buttons the first stays with chance 1/2 times
                // 2/3, which is 1/3, like the others. Buttons that are not interactable are not
                // counted, as the test stops before seen goes up.
                if (b && b->interactable && upto(++seen) == 0)
                    target = o;  // each live button as likely as any other
            }
            if (target)
                tap_at(eng.scene().rect_of(*target).center(), 1);
            else
                frames(1);
            break;
        }
        case Event::back:
            // The window's back key, as the console's "key escape" sends it.
            game_.key(app::Key::back);
            frames(1);
            break;
        case Event::load:
            eng.load_scene(upto(game_.library().scene_count()));
            frames(1);
            break;
        case Event::day:
            // The date only moves forward, by 1 to 3 days at a time.
            day_ += 1 + upto(3);
            eng.calendar().set_today(date_after(day_));
            frames(1);
            break;
        case Event::ad_fill:
            s.ads().set_fill(upto(2) == 0);
            frames(1);
            break;
        case Event::ad_event: {
            using Ad = services::RewardedVideoAd::Event;
            constexpr Ad kinds[] = {Ad::rewarded, Ad::failed_to_load, Ad::left_application};
            s.ads().rewarded_video().raise(kinds[upto(3)]);
            frames(1);
            break;
        }
        case Event::signin:
            s.games().set_online(upto(2) == 0);
            frames(1);
            break;
        case Event::wait:
            frames(1 + upto(30));
            break;
    }
}

void Monkey::frames(int n) {
    // Stops at the first violation, even in the middle of an event. A frame that throws still
    // counts in the report, but its state is not checked.
    for (int i = 0; i < n && violation_.empty(); ++i) {
        try {
            game_.frame();
        } catch (const std::exception& e) {
            violation_ = std::string("the frame failed: ") + e.what();
        }
        ++report_.frames;
        if (violation_.empty()) check();
    }
}

bool Monkey::check() {
    engine::Engine& eng = game_.engine();
    const int index = eng.scene_index();
    // Returns at once, before the scene's objects are looked at.
    if (index < 0 || index >= game_.library().scene_count()) {
        violation_ = "scene index " + std::to_string(index) + " is no scene";
        return false;
    }
    std::size_t objects = 0, projectiles = 0;
    eng.scene().for_each_object([&](const engine::GameObject& o) {
        ++objects;
        if (const engine::Body* b = o.body(); b && b->type() == engine::BodyType::projectile)
            ++projectiles;
        // Keeps the first bad object's name, since later ones find violation_ already set.
        if (violation_.empty() && !finite(o.position()))
            violation_ = "object \"" + o.name + "\" is at a position that is not a number";
    });
    report_.max_objects = std::max(report_.max_objects, objects);
    // This and the checks below overwrite an earlier message, so when several fail in one frame
    // the last is reported.
    if (objects > kMaxObjects)
        violation_ = std::to_string(objects) + " live objects, above the bound of " +
                     std::to_string(kMaxObjects);
    if (projectiles > kMaxProjectiles)
        violation_ = std::to_string(projectiles) + " live projectiles, above the bound of " +
                     std::to_string(kMaxProjectiles);
    std::string balance = game_.store().get_string(core::keys::coi);
    // An empty balance passes, as a store with no balance saved yet is valid.
    if (!balance.empty() && !core::parse_balance(balance))
        violation_ = "the balance \"" + balance + "\" is not a number";
    return violation_.empty();
}

// Starts from scene 0 and ends after the given number of events or at the first violation, so the
// report's violations is 0 or 1.
MonkeyReport Monkey::run(long events, std::ostream& err) {
    game_.engine().load_scene(0);
    for (long i = 0; i < events && violation_.empty(); ++i) {
        Event e = pick();
        long frame_before = report_.frames;
        try {
            play(e);
        } catch (const std::exception& ex) {
            // Exceptions thrown inside a frame are already caught in frames; this catches those
            // from the event's own calls, such as a button's action or a scene load.
            violation_ = std::string("the event failed: ") + ex.what();
        }
        ++report_.events;
        if (!violation_.empty()) {
            report_.violations = 1;
            err << "monkey: violation at event " << i << " (" << name(e) << "), frame "
                << std::max(report_.frames, frame_before) << ": " << violation_ << std::endl;
        }
    }
    return report_;
}

}  // namespace app
