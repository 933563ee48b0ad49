/*
 * Drives a running game from lines of text and prints each answer as query=value. run reads the
 * lines; execute cuts the comment, checks the word count and calls the handler found in commands_.
 * Handlers for player input build an InputRecord and pass it to play, which hands it to apply; the
 * others read or change the scene, the store or the services directly. A front end may call play
 * as well, and running_ tells the two cases apart so that the hooks hear an input once. Bad input
 * is thrown by fail, and run turns it into one error line and the result 2.
 */
#include "app/console.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <ostream>
#include <sstream>
#include <type_traits>

#include "app/play_version.hpp"
#include "core/amount.hpp"
#include "core/progress.hpp"
#include "engine/codecs.hpp"
#include "engine/physics.hpp"
#include "engine/portable.hpp"
#include "engine/state_hash.hpp"

namespace app {

namespace {

// Runs of blanks count as one separator, so no word is empty and a blank line gives no words at
// all.
std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// Gives an empty string when `from` is at or past the end.
std::string join(const std::vector<std::string>& w, std::size_t from) {
    std::string s;
    for (std::size_t i = from; i < w.size(); ++i)
        s += (i > from ? " " : "") + w[i];
    return s;
}

// Throws instead of returning, so the checks below need no return value after a call to it.
[[noreturn]] void fail(const std::string& message) {
    throw ConsoleError(message);
}

template <class T>
T number(const std::string& text, const char* what) {
    T v{};
    auto [end, ec] = engine::portable::from_chars(text.data(), text.data() + text.size(), v);
    // The parse must use up the whole text: "12x" stops at the x and is refused, as is a value
    // that does not fit T. The finite check lets the range tests of the callers rely on plain
    // comparisons, which a NaN would slip through.
    bool ok = ec == std::errc() && end == text.data() + text.size();
    if constexpr (std::is_floating_point_v<T>) ok = ok && std::isfinite(v);  // "inf", "nan"
    if (!ok)
        fail(std::string("expected ").append(what).append(", got \"").append(text).append("\""));
    return v;
}

// A short local name for the class's limit, shared by the frame and the second counts.
constexpr long kMaxFrames = Console::kMaxFrames;

// Zero is allowed and runs nothing; the upper limit itself is allowed too.
long frame_count(const std::string& text) {
    long n = number<long>(text, "a number of frames");
    if (n < 0 || n > kMaxFrames)
        fail("expected a number of frames from 0 to " + std::to_string(kMaxFrames) + ", got \"" +
             text + "\"");
    return n;
}

long frames_for_seconds(const std::string& text) {
    double s = number<double>(text, "a number of seconds");
    // The limit is tested on the double, before the cast to long, since casting a value out of
    // range would be undefined.
    if (s < 0 || s * 60 > kMaxFrames)
        fail("expected a number of seconds from 0 to " + std::to_string(kMaxFrames / 60) +
             ", got \"" + text + "\"");
    // A part of a frame counts as a whole one: 0.51 s is 30.6 frames and gives 31. The small
    // subtraction keeps a product that rounding left just above a whole number from gaining a
    // frame, so 0.5 s stays at 30.
    return static_cast<long>(std::ceil(s * 60 - 1e-9));
}

// A world point the physics can hold.
engine::Vec2 world_point(const std::string& x, const std::string& y) {
    // number has already refused NaN and infinity, so one comparison of the magnitude covers both
    // ends of the range.
    auto coordinate = [](const std::string& t) {
        float v = number<float>(t, "a number");
        if (std::fabs(v) > engine::kMaxCoordinate)
            fail("expected a coordinate from -" + std::to_string(long(engine::kMaxCoordinate)) +
                 " to " + std::to_string(long(engine::kMaxCoordinate)) + ", got \"" + t + "\"");
        return v;
    };
    // Braces evaluate left to right, so when both coordinates are bad the error names x.
    return {coordinate(x), coordinate(y)};
}

// The game's own keys keep their one kind: the balance written as an integer would read as
// no balance at all, and the next menu would seed it afresh.
void check_kind(const std::string& key, core::KeyKind kind, const std::string& value) {
    // A key that kind_of does not know passes with whatever kind it is written as.
    auto known = core::kind_of(key);
    if (known && *known != kind) {
        // The word chosen here is the one the set command takes, so the message can be followed as
        // it stands.
        const char* as = *known == core::KeyKind::integer ? "int"
                         : *known == core::KeyKind::real  ? "float"
                                                          : "string";
        fail("\"" + key + "\" holds a" + (*known == core::KeyKind::integer ? "n " : " ") + as +
             "; write it with set " + as);
    }
    // Comes after the kind test, so a balance written with the wrong kind gets that message and
    // not this one. Callers run this function before they write, which leaves the store as it was
    // on a refusal.
    if (key == core::keys::coi && !core::parse_balance(value))
        fail("the balance \"coi\" is a whole number within 64 bits, got \"" + value + "\"");
}

// "CLASS" or "CLASS#N": the N-th live instance of that class, in creation order.
engine::Component& instance(engine::Scene& scene, const std::string& named) {
    // Without a '#' the number stays 0 and the first instance is meant. "ball#2" splits into the
    // class "ball" and n = 2, which is the third instance, as the count starts from 0.
    std::string cls = named;
    std::size_t n = 0;
    if (auto hash = named.find('#'); hash != std::string::npos) {
        cls = named.substr(0, hash);
        n = number<std::size_t>(named.substr(hash + 1), "an instance number");
    }
    auto all = scene.components_of(cls);
    if (all.empty()) fail("no live instance of \"" + cls + "\"");
    // With two live instances #0 and #1 exist, so #2 is already refused.
    if (n >= all.size())
        fail("\"" + cls + "\" has " + std::to_string(all.size()) + " live instance(s), not #" +
             std::to_string(n));
    return *all[n];
}

// An empty part in the middle is kept ("a..b" gives three parts), but a dot at the end adds none:
// "ball." is the single part "ball", which resolve and invoke then refuse for having too few.
std::vector<std::string> dotted(const std::string& path) {
    std::vector<std::string> parts;
    std::stringstream s(path);
    for (std::string p; std::getline(s, p, '.');)
        parts.push_back(p);
    return parts;
}

// Follows CLASS.FIELD[.INDEX|.FIELD...] to one value.
engine::FieldCodec::Step resolve(engine::Scene& scene, const std::string& path) {
    // A '#N' stays attached to the class, since only dots split: "ball#1.list.0" gives "ball#1",
    // "list" and "0".
    auto parts = dotted(path);
    if (parts.size() < 2) fail("expected CLASS.FIELD, got \"" + path + "\"");
    engine::Component& c = instance(scene, parts[0]);
    const engine::FieldInfo* f = c.type()->description->field(parts[1]);
    if (!f) fail("\"" + parts[0] + "\" has no field \"" + parts[1] + "\"");
    // The address points into the live component, so the result must be used before anything can
    // destroy that component. Callers resolve the path again for each command and do not keep it.
    engine::FieldCodec::Step at{f->address(engine::self_of(c)), f->codec};
    for (std::size_t i = 2; i < parts.size(); ++i) {
        // The codec of the current value decides what a part means, an index or a field, and hands
        // back the address and codec for the next part. A null address means there is no such
        // part.
        at = at.codec->step(at.field, parts[i]);
        if (!at.field) fail("no \"" + parts[i] + "\" in \"" + path + "\"");
    }
    return at;
}

engine::GameObject& named_object(engine::Scene& scene, const std::string& name) {
    engine::GameObject* o = scene.find(name);
    if (!o) fail("no object named \"" + name + "\"");
    return *o;
}

// The last line relies on a string being the one kind left after the integer and the float; a new
// kind in StoreValue needs its own test here, or std::get throws.
std::string value_text(const engine::StoreValue& v) {
    if (auto* i = std::get_if<std::int32_t>(&v)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&v)) return engine::shortest_text(*f);
    return std::get<std::string>(v);
}

// The built-in commands, one row each: name, usage, how many words may follow, handler.
struct BuiltIn {
    // The counts leave out the command's own name. The usage text is what execute shows when the
    // count is wrong.
    const char* name;
    const char* usage;
    std::size_t min_args, max_args;
    void (Console::*handler)(const Line&);
};

}  // namespace

// Rebuilt from the words with single blanks, so the printed query does not depend on the spacing
// or the comment of the line that asked.
std::string Line::query() const {
    return join(words, 0);
}

Console::Console(Game& game, std::ostream& out) : game_(game), out_(out) {
    // The counts are a first filter, and handlers check what depends on a word's value. `set`
    // takes two words or more because `set string KEY` with nothing after it stores an empty
    // string, while its int and float forms ask for exactly three.
    static const BuiltIn table[] = {
        {"load", "load N", 1, 1, &Console::load},
        {"frames", "frames N", 1, 1, &Console::frames_cmd},
        {"seconds", "seconds S", 1, 1, &Console::seconds},
        {"press", "press X Y", 2, 2, &Console::press},
        {"move", "move X Y", 2, 2, &Console::move},
        {"release", "release", 0, 0, &Console::release},
        {"click", "click NAME", 1, 1, &Console::click},
        {"call", "call CLASS.OP [ARG]", 1, 2, &Console::call},
        {"get", "get CLASS.FIELD", 1, 1, &Console::get},
        {"position", "position CLASS", 1, 1, &Console::position},
        {"store", "store KEY", 1, 1, &Console::store},
        {"set", "set int|float|string KEY VALUE", 2, any, &Console::set},
        {"count", "count TAG", 1, 1, &Console::count},
        {"scene", "scene", 0, 0, &Console::scene},
        {"timescale", "timescale", 0, 0, &Console::timescale},
        {"clock", "clock", 0, 0, &Console::clock},
        {"hash", "hash", 0, 0, &Console::hash},
        {"version", "version", 0, 0, &Console::version},
        {"active", "active NAME", 1, 1, &Console::active},
        {"spawn", "spawn CLASS.FIELD X Y [F=V ...]", 3, any, &Console::spawn},
        {"format", "format FORM N", 2, 2, &Console::format},
        {"date", "date YYYY-MM-DD", 1, 1, &Console::date},
        {"ads", "ads fill on|off, or ads event rewarded|failed|left", 2, 2, &Console::ads},
        {"signin", "signin on|off", 1, 1, &Console::signin},
        {"key", "key escape|m|f11", 1, 1, &Console::key},
        {"names", "names click|call", 1, 1, &Console::names},
        {"shown", "shown toast|leaderboard", 1, 1, &Console::shown},
    };
    // Each stored command holds `this`, so the console must stay at its address for as long as its
    // commands may run. The handler is captured by value.
    for (const BuiltIn& b : table)
        add_command({b.name, b.usage, b.min_args, b.max_args,
                     [this, h = b.handler](const Line& l) { (this->*h)(l); }});
}

// The key is a copy of the name because the command itself is moved into the same entry. emplace
// leaves an existing entry alone, so a second command cannot replace a built-in one; a clash is a
// logic_error, a mistake in the program and not in a script.
void Console::add_command(Command command) {
    std::string name = command.name;
    if (!commands_.emplace(std::move(name), std::move(command)).second)
        throw std::logic_error("the console command \"" + command.name + "\" is taken twice");
}

// endl flushes, so a program reading through a pipe gets each answer before it sends the next
// line.
void Console::print(const std::string& query, const std::string& value) {
    out_ << query << '=' << value << std::endl;
}

// Both the frame counts and the two frames of a click come through here, so the hook is heard
// after each frame the console runs.
void Console::frames(long n) {
    for (long i = 0; i < n; ++i) {
        game_.frame();
        if (frame_hook) frame_hook();
    }
}

namespace {

// The next line without its end, or nothing at the end of the input. A line longer than the
// console takes is refused once its limit is passed, so no input is held whole in memory.
bool next_line(std::istream& in, std::string& line) {
    line.clear();
    // Reading the buffer directly allows the length to be checked byte by byte, which getline
    // would not do until it had stored the whole line.
    std::streambuf* buf = in.rdbuf();
    for (int c; (c = buf->sbumpc()) != std::char_traits<char>::eof();) {
        if (c == '\n') return true;
        // The newline is tested first, so a line of exactly kMaxLine bytes passes and the next
        // byte is the one refused. The rest of a refused line stays unread, and run stops there.
        if (line.size() == Console::kMaxLine)
            fail("a line is at most " + std::to_string(Console::kMaxLine) + " bytes long");
        line += static_cast<char>(c);
    }
    // sbumpc does not touch the stream's state, so the end is marked by hand. A last line without
    // a newline is still returned; an empty line before the end returns true and is not mistaken
    // for the end.
    in.setstate(std::ios::eofbit);
    return !line.empty();
}

}  // namespace

// Stops at the first line that fails, as later lines may depend on it. first_line lets a caller
// that has already taken lines from the input keep the numbers in the errors right.
int Console::run(std::istream& in, const std::string& name, std::ostream& err, int first_line) {
    std::string line;
    for (int number = first_line;; ++number) {
        try {
            // Inside the try, so that a line that is too long is reported with its number like any
            // other error.
            if (!next_line(in, line)) break;
            execute(line);
        } catch (const std::exception& e) {
            err << "error: " << name << ':' << number << ": " << e.what() << std::endl;
            return 2;
        }
        // Gets the raw line, blank lines and comments included, unlike before_line and after_line.
        // It stands outside the try, so an exception from it leaves run and is not reported as the
        // script's error.
        if (line_hook) line_hook(line);
    }
    return 0;
}

// A null result means the reason has already been written to `err`. For "-" the stream is a new
// one over cin's buffer, so its end-of-file state is its own.
std::unique_ptr<std::istream> Console::open_script(const std::string& path, std::ostream& err) {
    if (path == "-") return std::make_unique<std::istream>(std::cin.rdbuf());
    // A folder opens as a stream that reads nothing, and the run would pass having done nothing.
    auto in = std::make_unique<std::ifstream>(path);
    if (std::filesystem::is_directory(path)) {
        err << "error: " << path << ": is a folder, not a script" << std::endl;
        return nullptr;
    }
    if (!*in) {
        err << "error: " << path << ": cannot read the script" << std::endl;
        return nullptr;
    }
    return in;
}

// A script that cannot be opened gives the same 2 as one with a failing line.
int Console::run_script(const std::string& path, std::ostream& err) {
    auto in = open_script(path, err);
    return in ? run(*in, path, err) : 2;
}

void Console::execute(const std::string& raw) {
    // '#' also names instances (ball#2); a comment starts only at a '#' first on the line or
    // after a blank.
    std::size_t comment = 0;
    // In "get ball#2.x # note" the first '#' follows an l and is passed over, while the second
    // follows a blank and ends the text. With no comment the position is npos and substr takes the
    // whole line. The cast is needed because isspace is undefined for negative char values.
    while ((comment = raw.find('#', comment)) != std::string::npos &&
           !(comment == 0 || std::isspace(static_cast<unsigned char>(raw[comment - 1]))))
        ++comment;
    Line l;
    l.text = raw.substr(0, comment);
    l.words = split(l.text);
    // A blank or comment line succeeds without reaching the two hooks below.
    if (l.words.empty()) return;
    auto it = commands_.find(l.words[0]);
    if (it == commands_.end()) fail("unknown command \"" + l.words[0] + "\"");
    const Command& c = it->second;
    std::size_t args = l.words.size() - 1;
    if (args < c.min_args || args > c.max_args) fail("expected: " + c.usage);
    // Heard once the name and the word count have passed, but before the handler checks its
    // values. A handler that throws therefore leaves a before_line with no after_line to match it.
    if (before_line) before_line(l.text);
    // While this is above zero, play applies inputs without announcing them, since the line being
    // run has been announced already.
    ++running_;
    try {
        c.handler(l);
    } catch (...) {
        // Without this a failed line would leave the count raised, and later front-end inputs
        // would be applied with the hooks never hearing them.
        --running_;
        throw;
    }
    --running_;
    if (after_line) after_line(l.text);
}

void Console::play(const InputRecord& input) {
    // An input from outside any line (a front end's) is heard as its line, as a script's is;
    // one a line's handler plays belongs to that line.
    if (running_ > 0 || (!before_line && !after_line)) return apply(input);
    // The text is built only when a hook is there to hear it.
    const std::string line = line_of(input);
    if (before_line) before_line(line);
    // Raised here as well, so an input that a frame hook plays while this one is applied counts as
    // part of this line.
    ++running_;
    try {
        apply(input);
    } catch (...) {
        --running_;
        throw;
    }
    --running_;
    if (after_line) after_line(line);
}

// The one place where a record becomes engine calls, so a script and a front end get the same
// effect from the same record.
void Console::apply(const InputRecord& input) {
    using Kind = InputRecord::Kind;
    engine::Engine& eng = game_.engine();
    switch (input.kind) {
        case Kind::load:
            eng.load_scene(static_cast<int>(input.count));
            return;
        case Kind::date:
            eng.calendar().set_today(input.date);
            return;
        case Kind::press:
            // Records hold world points while the pointer works in screen points. The conversion
            // uses the scene as it is now, so it has to happen when the input is applied and not
            // when it is recorded.
            game_.pointer(true, eng.scene().world_to_screen(input.world));
            return;
        case Kind::move: {
            // A move with the pointer up only places it, so a later press starts from there.
            engine::Vec2 screen = eng.scene().world_to_screen(input.world);
            if (eng.input().raw_pressed())
                game_.pointer(true, screen);
            else
                eng.input().set_raw_position(screen);
            return;
        }
        case Kind::release:
            // A release has no point of its own and happens wherever the pointer was last.
            game_.pointer(false, eng.input().raw_screen());
            return;
        case Kind::click: {
            // The centre of the rectangle goes to the pointer without world_to_screen, unlike a
            // press. It is taken once, before the first frame, so the release lands on the same
            // point even if the object moves or goes away in between.
            engine::Vec2 at = eng.scene().rect_of(named_object(eng.scene(), input.name)).center();
            game_.pointer(true, at);
            // The press and the release each get a frame of their own, so the game sees both. A
            // click therefore moves the game on by two frames, which matters when counting frames
            // in a script.
            frames(1);
            game_.pointer(false, at);
            frames(1);
            return;
        }
        case Kind::key:
            game_.key(input.key);
            return;
        case Kind::call:
            // A recorded call carries no argument, so an operation that needs one is refused here.
            invoke(input.name, nullptr);
            return;
        case Kind::frames:
            frames(input.count);
            return;
    }
}

void Console::load(const Line& l) {
    play({.kind = InputRecord::Kind::load, .count = number<int>(l.words[1], "a scene index")});
}

void Console::frames_cmd(const Line& l) {
    play({.kind = InputRecord::Kind::frames, .count = frame_count(l.words[1])});
}

void Console::seconds(const Line& l) {
    // Becomes a plain frame count, so a listener to records sees no difference between `seconds
    // 0.5` and `frames 30`.
    play({.kind = InputRecord::Kind::frames, .count = frames_for_seconds(l.words[1])});
}

void Console::press(const Line& l) {
    play({.kind = InputRecord::Kind::press, .world = world_point(l.words[1], l.words[2])});
}

void Console::move(const Line& l) {
    play({.kind = InputRecord::Kind::move, .world = world_point(l.words[1], l.words[2])});
}

void Console::release(const Line&) {
    play({.kind = InputRecord::Kind::release});
}

void Console::click(const Line& l) {
    play({.kind = InputRecord::Kind::click, .name = l.words[1]});
}

void Console::call(const Line& l) {
    // Goes straight to invoke and not through play, because the record has no place for the
    // argument.
    invoke(l.words[1], l.words.size() == 3 ? &l.words[2] : nullptr);
}

// A null arg_text means that no argument was given, which differs from an empty one. All checks
// come before the operation runs, so a refused call changes nothing.
void Console::invoke(const std::string& target, const std::string* arg_text) {
    auto parts = dotted(target);
    if (parts.size() != 2) fail("expected CLASS.OP, got \"" + target + "\"");
    engine::Scene& scene = game_.engine().scene();
    engine::Component& c = instance(scene, parts[0]);
    const engine::OpInfo* op = c.type()->description->op(parts[1]);
    if (!op) fail("\"" + parts[0] + "\" has no operation \"" + parts[1] + "\"");
    engine::OpArg arg;
    bool has_arg = arg_text != nullptr;
    // The operation's declared kind decides how the text is read; a missing argument is refused,
    // and so is one that is not wanted.
    switch (op->arg) {
        case engine::OpArgKind::none:
            if (has_arg) fail("\"" + parts[1] + "\" takes no argument");
            break;
        case engine::OpArgKind::integer:
            if (!has_arg) fail("\"" + parts[1] + "\" takes an integer");
            arg = number<int>(*arg_text, "an integer");
            break;
        case engine::OpArgKind::text:
            if (!has_arg) fail("\"" + parts[1] + "\" takes a text");
            arg = *arg_text;
            break;
        case engine::OpArgKind::object:
            if (!has_arg) fail("\"" + parts[1] + "\" takes an object name");
            // The name is looked up in the current scene, so an unknown object fails here and does
            // not reach the operation as an empty reference.
            arg = engine::Ref<engine::GameObject>::to(&named_object(scene, *arg_text));
            break;
    }
    op->invoke(engine::self_of(c), arg);
}

void Console::get(const Line& l) {
    auto at = resolve(game_.engine().scene(), l.words[1]);
    print(l.query(), at.codec->text(at.field));
}

void Console::position(const Line& l) {
    engine::Vec2 p = instance(game_.engine().scene(), l.words[1]).object().position();
    print(l.query(), engine::shortest_text(p.x) + " " + engine::shortest_text(p.y));
}

void Console::store(const Line& l) {
    auto v = game_.store().find(l.words[1]);
    // A missing key is an answer and not an error, so a script can test for it.
    print(l.query(), v ? value_text(*v) : "<none>");
}

void Console::set(const Line& l) {
    const auto& w = l.words;
    if (w[1] == "string") {
        // The value is the rest of the line as written, so it may hold blanks.
        auto at = l.text.find(w[2]) + w[2].size();
        // One blank after the key is the separator and is skipped; blanks at the end are dropped,
        // as those before a comment would otherwise be stored. `set string k a b  # note` stores
        // "a b".
        std::string value = at < l.text.size() ? l.text.substr(at + 1) : "";
        while (!value.empty() && value.back() == ' ')
            value.pop_back();
        check_kind(w[2], core::KeyKind::text, value);
        game_.store().set_string(w[2], value);
    } else if (w[1] == "int" || w[1] == "float") {
        // The command table sets no upper count, for the sake of strings with blanks, so the exact
        // count is checked here.
        if (w.size() != 4) fail("expected: set int|float KEY VALUE");
        check_kind(w[2], w[1] == "int" ? core::KeyKind::integer : core::KeyKind::real, w[3]);
        if (w[1] == "int")
            game_.store().set_int(w[2], number<std::int32_t>(w[3], "a 32-bit integer"));
        else
            game_.store().set_float(w[2], number<float>(w[3], "a number"));
    } else {
        fail("expected: set int|float|string KEY VALUE");
    }
}

void Console::count(const Line& l) {
    print(l.query(), std::to_string(game_.engine().scene().count_tag(l.words[1])));
}

void Console::scene(const Line& l) {
    print(l.query(), std::to_string(game_.engine().scene_index()));
}

void Console::timescale(const Line& l) {
    print(l.query(), engine::shortest_text(game_.engine().time().scale));
}

// The level's game clock, which stops with the time scale.
void Console::clock(const Line& l) {
    print(l.query(), engine::shortest_text(game_.engine().time().now()));
}

// The whole simulated state as one number, for comparing two runs or two builds frame by frame.
void Console::hash(const Line& l) {
    // Sixteen hex digits, padded with zeros, and the closing null. The fixed width lets outputs be
    // compared as text.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx",
                  static_cast<unsigned long long>(engine::state_hash(game_.engine())));
    print(l.query(), text);
}

// The play version a recording made now would carry (app/play_version.hpp).
void Console::version(const Line& l) {
    print(l.query(), play_version(game_.library().data_dir()));
}

void Console::active(const Line& l) {
    bool on = named_object(game_.engine().scene(), l.words[1]).active_in_hierarchy();
    print(l.query(), on ? "true" : "false");
}

void Console::spawn(const Line& l) {
    const auto& w = l.words;
    engine::Scene& scene = game_.engine().scene();
    auto at = resolve(scene, w[1]);
    const engine::Template* t = at.codec->as_template(at.field);
    // Covers both a field of another kind and a template field that is empty.
    if (!t || !*t) fail("\"" + w[1] + "\" holds no template");
    engine::Vec2 pos = world_point(w[2], w[3]);
    // The object exists before its F=V words are read, so a bad pair ends the command with the
    // object already in the scene and the earlier pairs applied.
    engine::GameObject& o = scene.instantiate(*t, pos);
    for (std::size_t i = 4; i < w.size(); ++i) {
        // Split at the first '=', so a value may hold more of them, but not blanks, since the line
        // was split into words there.
        auto eq = w[i].find('=');
        if (eq == std::string::npos) fail("expected F=V, got \"" + w[i] + "\"");
        std::string name = w[i].substr(0, eq), value = w[i].substr(eq + 1);
        bool set = false;
        // The first component with a field of that name takes the value and the search ends; a
        // later component with the same field name keeps its own.
        for (auto& c : o.components()) {
            if (!c) continue;
            const engine::FieldInfo* f = c->type()->description->field(name);
            if (!f) continue;
            if (!f->codec->parse(f->address(engine::self_of(*c)), value))
                fail("field \"" + name + "\" expects " + f->codec->expected() + ", got \"" + value +
                     "\"");
            set = true;
            break;
        }
        if (!set) fail("the spawned object has no field \"" + name + "\"");
    }
}

void Console::format(const Line& l) {
    const auto& w = l.words;
    // The number is read as 64 bits, and an empty result stands for both an unknown form and a
    // number that form cannot take.
    auto text = core::format_by_name(w[1], number<std::int64_t>(w[2], "an integer"));
    if (!text)
        fail("unknown form \"" + w[1] +
             "\" (or a number out of its range); forms: spaced, unspaced, power-price, "
             "upgrade-price, short-thousands, ball-number");
    print(l.query(), *text);
}

void Console::date(const Line& l) {
    auto d = engine::Date::parse_iso(l.words[1]);
    if (!d) fail("expected a date YYYY-MM-DD, got \"" + l.words[1] + "\"");
    play({.kind = InputRecord::Kind::date, .date = *d});
}

namespace {

// Only these two exact words pass; "ON" or "1" is an error, not a silent off.
bool on_off(const std::string& v) {
    if (v != "on" && v != "off") fail("expected on or off, got \"" + v + "\"");
    return v == "on";
}

}  // namespace

// Switches of the local platform services, so failure paths can be played.
void Console::ads(const Line& l) {
    const auto& w = l.words;
    // These switches act on the services directly and make no InputRecord, so hooks hear them only
    // as the text of their line.
    auto& ads = game_.services().ads();
    using Event = services::RewardedVideoAd::Event;
    if (w[1] == "fill") {
        ads.set_fill(on_off(w[2]));
    } else if (w[1] == "event") {
        const std::map<std::string, Event> events{{"rewarded", Event::rewarded},
                                                  {"failed", Event::failed_to_load},
                                                  {"left", Event::left_application}};
        auto it = events.find(w[2]);
        if (it == events.end()) fail("expected rewarded, failed or left, got \"" + w[2] + "\"");
        ads.rewarded_video().raise(it->second);
    } else {
        fail("expected: ads fill on|off, or ads event rewarded|failed|left");
    }
}

void Console::signin(const Line& l) {
    game_.services().games().set_online(on_off(l.words[1]));
}

// The same key the window gets, so its paths can be scripted.
void Console::key(const Line& l) {
    auto key = key_named(l.words[1]);
    if (!key) fail("unknown key \"" + l.words[1] + "\"; keys: escape, m, f11");
    play({.kind = InputRecord::Kind::key, .key = *key});
}

// What `click` and `call` can reach in the scene now: the live buttons' names, and each class
// with operations, with them.
void Console::names(const Line& l) {
    const std::string& what = l.words[1];
    engine::Scene& scene = game_.engine().scene();
    std::vector<std::string> seen;
    // Keeps the order of first sight and drops repeats, so ten instances of one class give one
    // entry.
    auto add = [&seen](std::string name) {
        if (std::find(seen.begin(), seen.end(), name) == seen.end())
            seen.push_back(std::move(name));
    };
    if (what == "click") {
        for (const engine::GameObject* o : scene.ui_draw_order())
            if (auto* b = o->get<engine::Button>(); b && b->interactable) add(o->name);
    } else if (what == "call") {
        for (const engine::Component* c : scene.all_components()) {
            // Skips empty slots, components without a type, and classes with no operations to
            // call.
            if (!c || !c->type() || c->type()->description->ops.empty()) continue;
            std::string ops;
            for (const auto& op : c->type()->description->ops)
                ops += (ops.empty() ? "" : " ") + op.name;
            // One entry reads CLASS(OP OP), for example "Door(open close)".
            add(std::string(c->type()->name) + "(" + ops + ")");
        }
    } else {
        fail("expected click or call, got \"" + what + "\"");
    }
    // With nothing to list the answer is an empty value after the '=', not an error.
    print(l.query(), join(seen, 0));
}

// What the services show above the scene: the toast's text, the leaderboard's lines.
void Console::shown(const Line& l) {
    const std::string& what = l.words[1];
    const services::Overlay& overlay = game_.services().overlay();
    // Stays as the answer when the toast or the panel asked for is not showing.
    std::string text = "<none>";
    if (what == "toast") {
        if (overlay.toast()) text = overlay.toast()->text;
    } else if (what == "leaderboard") {
        if (const auto& panel = overlay.leaderboard()) {
            // The best score and the note come first, then one part for each row: rank 1 with
            // score 250 adds " | 1. 250".
            text = panel->best + panel->note;
            for (const auto& row : panel->rows)
                text += " | " + std::to_string(row.rank) + ". " + std::to_string(row.score);
        }
    } else {
        fail("expected toast or leaderboard, got \"" + what + "\"");
    }
    print(l.query(), text);
}

}  // namespace app
