#pragma once
// The game's own scenes on a memory store, driven as a player would: press and release on a
// named widget, a frame at a time.

#include <gtest/gtest.h>

#include <string>

#include "app/game.hpp"
#include "core/progress.hpp"
#include "engine/log.hpp"
#include "engine/ui.hpp"
#include "services/recording_desktop.hpp"

namespace menus_test {

inline app::Options headless_options() {
    app::Options o;
    o.headless = true;
    return o;
}

class Screens {
public:
    // The services' log lines are kept, not printed; a test may look at them.
    Screens() : game(headless_options(), &desktop), captured(game.log()) {
        game.engine().calendar().set_today({2026, 12, 23});
    }

    engine::Store& store() { return game.store(); }
    engine::Scene& scene() { return game.engine().scene(); }

    // Marks today's gift as taken, so its panel does not cover the menu.
    void gift_taken() { store().set_string(core::keys::day, "12/23/2026 12:00:00 AM"); }

    void open(int index, int frames = 2) {
        game.engine().load_scene(index);
        run(frames);
    }
    // Opens the scene with the balance's text turned unreadable between the load and the first
    // frame, as another writer would leave it: the mending at the load has already run, so the
    // scene's own readers meet the damaged text.
    void open_with_balance(int index, const std::string& coi, int frames = 2) {
        game.engine().load_scene(index);
        store().set_string(core::keys::coi, coi);
        run(frames);
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i)
            game.frame();
    }
    engine::GameObject& named(const std::string& path) {
        engine::GameObject* o = nullptr;
        // "a/b/c": the first c under the first b under the first a.
        std::size_t from = 0;
        while (from <= path.size()) {
            std::size_t slash = path.find('/', from);
            std::string part = path.substr(from, slash - from);
            o = child_named(o, part);
            if (!o) break;
            if (slash == std::string::npos) break;
            from = slash + 1;
        }
        if (!o) ADD_FAILURE() << "no object " << path;
        return *o;
    }
    std::string text(const std::string& path) {
        auto* l = named(path).get<engine::Label>();
        return l ? l->text : "<no label>";
    }
    bool shown(const std::string& path) { return named(path).active_in_hierarchy(); }
    // Whether the hint animation at `path` is playing (its animator's "yes").
    bool hinted(const std::string& path) {
        auto* a = named(path).get<engine::Animator>();
        return a && a->get_bool("yes");
    }
    void click(const std::string& path) {
        engine::Vec2 at = scene().rect_of(named(path)).center();
        game.engine().input().set_raw(true, at);
        run(1);
        game.engine().input().set_raw(false, at);
        run(1);
    }
    std::string balance() { return store().get_string(core::keys::coi); }

    services::RecordingDesktop desktop;  // what the clipboard and browser were asked
    app::Game game;
    engine::LogCapture captured;

private:
    engine::GameObject* child_named(engine::GameObject* parent, const std::string& name) {
        if (!parent) return scene().find(name);
        for (std::size_t i = 0; i < parent->child_count(); ++i)
            if (auto* c = parent->child(i); c && c->name == name && !c->destroyed()) return c;
        return nullptr;
    }
};

}  // namespace menus_test
