#include "app/console.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>
#include <type_traits>

#include "core/amount.hpp"
#include "core/progress.hpp"
#include "engine/codecs.hpp"
#include "engine/physics.hpp"
#include "engine/portable.hpp"

namespace app {

namespace {

std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

std::string join(const std::vector<std::string>& w, std::size_t from) {
    std::string s;
    for (std::size_t i = from; i < w.size(); ++i)
        s += (i > from ? " " : "") + w[i];
    return s;
}

[[noreturn]] void fail(const std::string& message) {
    throw ConsoleError(message);
}

void need(const std::vector<std::string>& w, std::size_t n, const char* form) {
    if (w.size() != n) fail(std::string("expected: ") + form);
}

template <class T>
T number(const std::string& text, const char* what) {
    T v{};
    auto [end, ec] = engine::portable::from_chars(text.data(), text.data() + text.size(), v);
    bool ok = ec == std::errc() && end == text.data() + text.size();
    if constexpr (std::is_floating_point_v<T>) ok = ok && std::isfinite(v);  // "inf", "nan"
    if (!ok) fail(std::string("expected ") + what + ", got \"" + text + "\"");
    return v;
}

// The most frames one command runs: about 46 hours of play.
constexpr long kMaxFrames = 10'000'000;

long frame_count(const std::string& text) {
    long n = number<long>(text, "a number of frames");
    if (n < 0 || n > kMaxFrames)
        fail("expected a number of frames from 0 to " + std::to_string(kMaxFrames) + ", got \"" +
             text + "\"");
    return n;
}

long frames_for_seconds(const std::string& text) {
    double s = number<double>(text, "a number of seconds");
    if (s < 0 || s * 60 > kMaxFrames)
        fail("expected a number of seconds from 0 to " + std::to_string(kMaxFrames / 60) +
             ", got \"" + text + "\"");
    return static_cast<long>(std::ceil(s * 60 - 1e-9));
}

// A world point the physics can hold.
engine::Vec2 world_point(const std::string& x, const std::string& y) {
    auto coordinate = [](const std::string& t) {
        float v = number<float>(t, "a number");
        if (std::fabs(v) > engine::kMaxCoordinate)
            fail("expected a coordinate from -" + std::to_string(long(engine::kMaxCoordinate)) +
                 " to " + std::to_string(long(engine::kMaxCoordinate)) + ", got \"" + t + "\"");
        return v;
    };
    return {coordinate(x), coordinate(y)};
}

// The game's own keys keep their one kind: the balance written as an integer would read as
// no balance at all, and the next menu would seed it afresh.
void check_kind(const std::string& key, core::KeyKind kind, const std::string& value) {
    auto known = core::kind_of(key);
    if (known && *known != kind) {
        const char* as = *known == core::KeyKind::integer ? "int"
                         : *known == core::KeyKind::real  ? "float"
                                                          : "string";
        fail("\"" + key + "\" holds a" + (*known == core::KeyKind::integer ? "n " : " ") + as +
             "; write it with set " + as);
    }
    if (key == core::keys::coi && !core::parse_balance(value))
        fail("the balance \"coi\" is a whole number within 64 bits, got \"" + value + "\"");
}

// "CLASS" or "CLASS#N": the N-th live instance of that class, in creation order.
engine::Component& instance(engine::Scene& scene, const std::string& named) {
    std::string cls = named;
    std::size_t n = 0;
    if (auto hash = named.find('#'); hash != std::string::npos) {
        cls = named.substr(0, hash);
        n = number<std::size_t>(named.substr(hash + 1), "an instance number");
    }
    auto all = scene.components_of(cls);
    if (all.empty()) fail("no live instance of \"" + cls + "\"");
    if (n >= all.size())
        fail("\"" + cls + "\" has " + std::to_string(all.size()) + " live instance(s), not #" +
             std::to_string(n));
    return *all[n];
}

std::vector<std::string> dotted(const std::string& path) {
    std::vector<std::string> parts;
    std::stringstream s(path);
    for (std::string p; std::getline(s, p, '.');)
        parts.push_back(p);
    return parts;
}

// Follows CLASS.FIELD[.INDEX|.FIELD...] to one value.
engine::FieldCodec::Step resolve(engine::Scene& scene, const std::string& path) {
    auto parts = dotted(path);
    if (parts.size() < 2) fail("expected CLASS.FIELD, got \"" + path + "\"");
    engine::Component& c = instance(scene, parts[0]);
    const engine::FieldInfo* f = c.type()->description->field(parts[1]);
    if (!f) fail("\"" + parts[0] + "\" has no field \"" + parts[1] + "\"");
    engine::FieldCodec::Step at{f->address(engine::self_of(c)), f->codec};
    for (std::size_t i = 2; i < parts.size(); ++i) {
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

std::string value_text(const engine::StoreValue& v) {
    if (auto* i = std::get_if<std::int32_t>(&v)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&v)) return engine::shortest_text(*f);
    return std::get<std::string>(v);
}

}  // namespace

Console::Console(Game& game, std::ostream& out) : game_(game), out_(out) {
    // The same key the window gets, so its paths can be scripted.
    add_command("key", [this](const std::vector<std::string>& w) {
        need(w, 2, "key escape|m|f11");
        auto key = key_named(w[1]);
        if (!key) fail("unknown key \"" + w[1] + "\"; keys: escape, m, f11");
        game_.key(*key);
    });
    // What `click` and `call` can reach in the scene now: the live buttons' names, and each
    // class with operations, with them.
    add_command("names", [this](const std::vector<std::string>& w) {
        need(w, 2, "names click|call");
        engine::Scene& scene = game_.engine().scene();
        std::vector<std::string> seen;
        auto add = [&seen](std::string name) {
            if (std::find(seen.begin(), seen.end(), name) == seen.end())
                seen.push_back(std::move(name));
        };
        if (w[1] == "click") {
            for (const engine::GameObject* o : scene.ui_draw_order())
                if (auto* b = o->get<engine::Button>(); b && b->interactable) add(o->name);
        } else if (w[1] == "call") {
            for (const engine::Component* c : scene.all_components()) {
                if (!c || !c->type() || c->type()->description->ops.empty()) continue;
                std::string ops;
                for (const auto& op : c->type()->description->ops)
                    ops += (ops.empty() ? "" : " ") + op.name;
                add(std::string(c->type()->name) + "(" + ops + ")");
            }
        } else {
            fail("expected click or call, got \"" + w[1] + "\"");
        }
        print(join(w, 0), join(seen, 0));
    });
    // What the services show above the scene: the toast's text, the leaderboard's lines.
    add_command("shown", [this](const std::vector<std::string>& w) {
        need(w, 2, "shown toast|leaderboard");
        const services::Overlay& overlay = game_.services().overlay();
        std::string text = "<none>";
        if (w[1] == "toast") {
            if (overlay.toast()) text = overlay.toast()->text;
        } else if (w[1] == "leaderboard") {
            if (const auto& panel = overlay.leaderboard()) {
                text = panel->best + panel->note;
                for (const auto& row : panel->rows)
                    text += " | " + std::to_string(row.rank) + ". " + std::to_string(row.score);
            }
        } else {
            fail("expected toast or leaderboard, got \"" + w[1] + "\"");
        }
        print(join(w, 0), text);
    });
}

void Console::print(const std::string& query, const std::string& value) {
    out_ << query << '=' << value << std::endl;
}

void Console::frames(long n) {
    for (long i = 0; i < n; ++i) {
        game_.frame();
        if (frame_hook) frame_hook();
    }
}

int Console::run(std::istream& in, const std::string& name, std::ostream& err) {
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        try {
            execute(line);
        } catch (const std::exception& e) {
            err << "error: " << name << ':' << number << ": " << e.what() << std::endl;
            return 2;
        }
    }
    return 0;
}

void Console::execute(const std::string& raw) {
    std::string line = raw.substr(0, raw.find('#'));
    auto w = split(line);
    if (w.empty()) return;
    // '#' also names instances (ball#2); a comment starts only at a '#' after a blank.
    if (raw.find('#') != std::string::npos) {
        auto pos = raw.find(" #");
        line = pos == std::string::npos ? (raw[0] == '#' ? "" : raw) : raw.substr(0, pos);
        w = split(line);
        if (w.empty()) return;
    }
    const std::string query = join(w, 0);
    engine::Engine& eng = game_.engine();
    engine::Scene& scene = eng.scene();
    const std::string& cmd = w[0];

    if (cmd == "load") {
        need(w, 2, "load N");
        eng.load_scene(number<int>(w[1], "a scene index"));
    } else if (cmd == "frames") {
        need(w, 2, "frames N");
        frames(frame_count(w[1]));
    } else if (cmd == "seconds") {
        need(w, 2, "seconds S");
        frames(frames_for_seconds(w[1]));
    } else if (cmd == "press" || cmd == "move") {
        need(w, 3, "press X Y");
        engine::Vec2 world = world_point(w[1], w[2]);
        engine::Vec2 screen = scene.world_to_screen(world);
        if (cmd == "press")
            game_.pointer(true, screen);
        else if (eng.input().raw_pressed())
            game_.pointer(true, screen);
        else
            eng.input().set_raw_position(screen);
    } else if (cmd == "release") {
        need(w, 1, "release");
        game_.pointer(false, eng.input().raw_screen());
    } else if (cmd == "click") {
        need(w, 2, "click NAME");
        click(w[1]);
    } else if (cmd == "call") {
        call(w);
    } else if (cmd == "get") {
        need(w, 2, "get CLASS.FIELD");
        query_get(query, w[1]);
    } else if (cmd == "position") {
        need(w, 2, "position CLASS");
        engine::Vec2 p = instance(scene, w[1]).object().position();
        print(query, engine::shortest_text(p.x) + " " + engine::shortest_text(p.y));
    } else if (cmd == "store") {
        need(w, 2, "store KEY");
        auto v = game_.store().find(w[1]);
        print(query, v ? value_text(*v) : "<none>");
    } else if (cmd == "set") {
        if (w.size() < 3 || (w[1] != "int" && w[1] != "float" && w[1] != "string"))
            fail("expected: set int|float|string KEY VALUE");
        if (w[1] == "string") {
            // The value is the rest of the line as written, so it may hold blanks.
            auto at = line.find(w[2]) + w[2].size();
            std::string value = at < line.size() ? line.substr(at + 1) : "";
            while (!value.empty() && value.back() == ' ')
                value.pop_back();
            check_kind(w[2], core::KeyKind::text, value);
            game_.store().set_string(w[2], value);
        } else {
            need(w, 4, "set int|float KEY VALUE");
            check_kind(w[2], w[1] == "int" ? core::KeyKind::integer : core::KeyKind::real, w[3]);
            if (w[1] == "int")
                game_.store().set_int(w[2], number<std::int32_t>(w[3], "a 32-bit integer"));
            else
                game_.store().set_float(w[2], number<float>(w[3], "a number"));
        }
    } else if (cmd == "count") {
        need(w, 2, "count TAG");
        print(query, std::to_string(scene.count_tag(w[1])));
    } else if (cmd == "scene") {
        need(w, 1, "scene");
        print(query, std::to_string(eng.scene_index()));
    } else if (cmd == "timescale") {
        need(w, 1, "timescale");
        print(query, engine::shortest_text(eng.time().scale));
    } else if (cmd == "clock") {
        need(w, 1, "clock");
        print(query, engine::shortest_text(eng.time().now()));
    } else if (cmd == "active") {
        need(w, 2, "active NAME");
        print(query, named_object(scene, w[1]).active_in_hierarchy() ? "true" : "false");
    } else if (cmd == "spawn") {
        spawn(w);
    } else if (cmd == "format") {
        need(w, 3, "format FORM N");
        auto text = core::format_by_name(w[1], number<std::int64_t>(w[2], "an integer"));
        if (!text)
            fail("unknown form \"" + w[1] +
                 "\" (or a number out of its range); forms: spaced, unspaced, power-price, "
                 "upgrade-price, short-thousands, ball-number");
        print(query, *text);
    } else if (cmd == "date") {
        need(w, 2, "date YYYY-MM-DD");
        auto d = engine::Date::parse_iso(w[1]);
        if (!d) fail("expected a date YYYY-MM-DD, got \"" + w[1] + "\"");
        eng.calendar().set_today(*d);
    } else if (cmd == "ads" || cmd == "signin") {
        services(w);
    } else if (auto it = extra_.find(cmd); it != extra_.end()) {
        it->second(w);
    } else {
        fail("unknown command \"" + cmd + "\"");
    }
}

// Switches of the local platform services, so failure paths can be played.
void Console::services(const std::vector<std::string>& w) {
    auto& s = game_.services();
    auto on_off = [](const std::string& v) {
        if (v != "on" && v != "off") fail("expected on or off, got \"" + v + "\"");
        return v == "on";
    };
    using Event = services::RewardedVideoAd::Event;
    if (w[0] == "signin") {
        need(w, 2, "signin on|off");
        s.games().set_online(on_off(w[1]));
    } else if (w.size() == 3 && w[1] == "fill") {
        s.ads().set_fill(on_off(w[2]));
    } else if (w.size() == 3 && w[1] == "event") {
        const std::map<std::string, Event> events{{"rewarded", Event::rewarded},
                                                  {"failed", Event::failed_to_load},
                                                  {"left", Event::left_application}};
        auto it = events.find(w[2]);
        if (it == events.end()) fail("expected rewarded, failed or left, got \"" + w[2] + "\"");
        s.ads().rewarded_video().raise(it->second);
    } else {
        fail("expected: ads fill on|off, or ads event rewarded|failed|left");
    }
}

void Console::query_get(const std::string& query, const std::string& path) {
    auto at = resolve(game_.engine().scene(), path);
    print(query, at.codec->text(at.field));
}

void Console::call(const std::vector<std::string>& w) {
    if (w.size() < 2 || w.size() > 3) fail("expected: call CLASS.OP [ARG]");
    auto parts = dotted(w[1]);
    if (parts.size() != 2) fail("expected CLASS.OP, got \"" + w[1] + "\"");
    engine::Scene& scene = game_.engine().scene();
    engine::Component& c = instance(scene, parts[0]);
    const engine::OpInfo* op = c.type()->description->op(parts[1]);
    if (!op) fail("\"" + parts[0] + "\" has no operation \"" + parts[1] + "\"");
    engine::OpArg arg;
    bool has_arg = w.size() == 3;
    switch (op->arg) {
        case engine::OpArgKind::none:
            if (has_arg) fail("\"" + parts[1] + "\" takes no argument");
            break;
        case engine::OpArgKind::integer:
            if (!has_arg) fail("\"" + parts[1] + "\" takes an integer");
            arg = number<int>(w[2], "an integer");
            break;
        case engine::OpArgKind::text:
            if (!has_arg) fail("\"" + parts[1] + "\" takes a text");
            arg = w[2];
            break;
        case engine::OpArgKind::object:
            if (!has_arg) fail("\"" + parts[1] + "\" takes an object name");
            arg = engine::Ref<engine::GameObject>::to(&named_object(scene, w[2]));
            break;
    }
    op->invoke(engine::self_of(c), arg);
}

void Console::spawn(const std::vector<std::string>& w) {
    if (w.size() < 4) fail("expected: spawn CLASS.FIELD X Y [F=V ...]");
    engine::Scene& scene = game_.engine().scene();
    auto at = resolve(scene, w[1]);
    const engine::Template* t = at.codec->as_template(at.field);
    if (!t || !*t) fail("\"" + w[1] + "\" holds no template");
    engine::Vec2 pos = world_point(w[2], w[3]);
    engine::GameObject& o = scene.instantiate(*t, pos);
    for (std::size_t i = 4; i < w.size(); ++i) {
        auto eq = w[i].find('=');
        if (eq == std::string::npos) fail("expected F=V, got \"" + w[i] + "\"");
        std::string name = w[i].substr(0, eq), value = w[i].substr(eq + 1);
        bool set = false;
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

void Console::click(const std::string& name) {
    engine::Scene& scene = game_.engine().scene();
    engine::GameObject& o = named_object(scene, name);
    engine::Vec2 at = scene.rect_of(o).center();
    game_.pointer(true, at);
    frames(1);
    game_.pointer(false, at);
    frames(1);
}

}  // namespace app
