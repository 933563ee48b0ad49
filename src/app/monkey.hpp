#pragma once
// The monkey: seeded random play over every scene (presses, drags and releases anywhere,
// taps on live buttons, Back, scene loads, day changes, ad fills and failures, sign-in on and
// off), with the game's invariants checked after every frame. The same seed plays the same
// events.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <random>
#include <string>

#include "app/game.hpp"

namespace app {

struct MonkeyReport {
    long events = 0;
    long frames = 0;
    long scenes = 0;              // scene loads, by the monkey or by the game's buttons
    std::size_t max_objects = 0;  // the most live objects seen after any frame
    long violations = 0;

    // monkey events=N frames=F scenes=S max_objects=M violations=V
    std::string line() const;
};

class Monkey {
public:
    // Far above any play (a level holds a few hundred objects, the widest fan 50 bullets per
    // volley), far below where a frame's cost would run away.
    static constexpr std::size_t kMaxObjects = 20000;
    static constexpr std::size_t kMaxProjectiles = 10000;

    Monkey(Game& game, std::uint64_t seed);

    // Plays `events` events; stops at the first violation, which goes to `err` naming the
    // event and the frame.
    MonkeyReport run(long events, std::ostream& err);

private:
    enum class Event {
        tap,
        drag,
        release,
        button,
        back,
        load,
        day,
        ad_fill,
        ad_event,
        signin,
        wait
    };
    static const char* name(Event e);

    Event pick();
    void play(Event e);
    void frames(int n);
    bool check();  // false on a violation, whose text is in violation_
    void tap_at(engine::Vec2 canvas, int held_frames);
    engine::Vec2 anywhere();
    int upto(int n);  // 0 .. n-1

    Game& game_;
    std::mt19937_64 draw_;
    MonkeyReport report_;
    std::string violation_;
    int day_ = 0;  // days after the first
    bool pressed_ = false;
};

}  // namespace app
