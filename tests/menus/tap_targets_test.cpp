// Every control of every screen takes a fingertip's taps: a box of kMinHitSize canvas units
// about its centre (48 CSS pixels on a phone 360 pixels wide) presses it and nothing else,
// whatever its drawn size. Each screen is reached as a player reaches it, its hidden buttons
// shown and every button live, so a neighbour that only sometimes shows is counted too.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/progress.hpp"
#include "core/scenes.hpp"
#include "engine/ui.hpp"
#include "menus_world.hpp"

namespace {

using menus_test::Screens;

// Builds the path from the root down by recursion, in the same "a/b/c" form that Screens::named()
// takes.
std::string path_of(const engine::GameObject& o) {
    return o.parent() ? path_of(*o.parent()) + "/" + o.name : o.name;
}

// The order must follow the numbers in core::scenes, and the index must be 0 to 3, as it is used
// unchecked.
std::string scene_name(int index) {
    const char* names[] = {"menu", "level", "gameover", "shop"};
    return names[index];
}

// Every button the scene holds, shown or not, by its path.
std::set<std::string> buttons_in(Screens& s, int index) {
    // The scene's name is part of the key, so equal paths in two scenes stay apart, while one
    // button met on several screens of a scene counts once.
    std::set<std::string> all;
    s.scene().for_each_object([&](const engine::GameObject& o) {
        if (o.get<engine::Button>() && !o.destroyed())
            all.insert(scene_name(index) + ":" + path_of(o));
    });
    return all;
}

// A button inside a scroll view is checked scrolled to the middle of the view's window.
engine::ScrollView* centre_in_view(Screens& s, const engine::GameObject& o, float& was) {
    // Stops at the nearest scroll view above the button. It returns that view with its former
    // offset in "was", so the caller can put it back; without a view it returns null and leaves
    // "was" alone.
    for (engine::GameObject* p = o.parent(); p; p = p->parent())
        if (auto* view = p->get<engine::ScrollView>()) {
            was = view->offset;
            engine::Rect window = s.scene().rect_of(*p), r = s.scene().rect_of(o);
            if (view->vertical)
                view->offset += window.center().y - r.center().y;
            else
                view->offset += window.center().x - r.center().x;
            return view;
        }
    return nullptr;
}

struct Screen {
    int scene;
    std::string name;
    std::function<void(Screens&)> reach;
};

// What took the taps a button lost on its fingertip box, by name, for each button short of it.
std::map<std::string, std::string> walk(Screens& s, const Screen& screen,
                                        std::set<std::string>& walked) {
    std::vector<engine::Button*> live;
    for (const engine::GameObject* o : s.scene().ui_draw_order())
        if (auto* b = const_cast<engine::Button*>(o->get<engine::Button>())) live.push_back(b);
    // All buttons are switched on before the first probe, so a neighbour that happens to be
    // disabled now still competes for the taps.
    for (engine::Button* b : live)
        b->interactable = true;
    std::map<std::string, std::string> short_of;
    constexpr int kSteps = 12;
    // The small margin keeps the outermost probes just inside the box, so a tap exactly on an edge
    // shared with a neighbour does not decide the result.
    const float half = engine::kMinHitSize / 2 - 0.01f;
    for (engine::Button* b : live) {
        const engine::GameObject& o = b->object();
        float was = 0;
        engine::ScrollView* view = centre_in_view(s, o, was);
        // Measured after the scrolling, since the probes below are laid around this centre.
        const engine::Rect drawn = s.scene().rect_of(o);
        // Under a panel: on another screen.
        if (s.scene().button_at(drawn.center()) != b) {
            // The offset goes back on this way out too; otherwise the next button would be
            // measured in a moved view. The button is not marked as walked, so another screen has
            // to reach it.
            if (view) view->offset = was;
            continue;
        }
        std::set<std::string> takers;
        for (int i = 0; i <= kSteps; ++i)
            for (int j = 0; j <= kSteps; ++j) {
                // 13 x 13 points: i = 0 is the left edge, 6 the centre and 12 the right edge, and
                // j runs the same way from top to bottom. Each must hit b itself; a point that
                // hits no button is recorded as "nothing".
                engine::Vec2 p{drawn.center().x - half + 2 * half * i / kSteps,
                               drawn.center().y - half + 2 * half * j / kSteps};
                const engine::Button* hit = s.scene().button_at(p);
                if (hit != b) takers.insert(hit ? path_of(hit->object()) : "nothing");
            }
        if (view) view->offset = was;
        std::string name = scene_name(screen.scene) + ":" + path_of(o);
        // Marked even when the button falls short, so it is reported once for its size and not
        // again as missed.
        walked.insert(name);
        if (!takers.empty()) {
            std::ostringstream why;
            why << screen.name << ", drawn " << drawn.w << "x" << drawn.h << ", lost to";
            for (const std::string& t : takers)
                why << " " << t;
            short_of[name] = why.str();
        }
    }
    return short_of;
}

// Sets just the object's own flag, so its parents must already be active for it to appear.
void show(Screens& s, const std::string& path) {
    s.named(path).set_active(true);
}

TEST(TapTargets, EveryButtonOnEveryScreenTakesAFingertipsBoxAboutItsCentre) {
    using namespace core::scenes;
    // Each entry gives the scene to load and the steps from there to the screen. A panel that play
    // brings up, such as the win panel, is switched on directly. A new button needs a screen here
    // that shows it, or the last check fails.
    const std::vector<Screen> screens = {
        {main_menu, "the menu, every link set",
         [](Screens& s) { show(s, "canvas/android/website"); }},
        {main_menu, "the menu on iOS",
         [](Screens& s) {
             s.named("canvas/android").set_active(false);
             show(s, "canvas/ios");
         }},
        {main_menu, "the daily gift",
         [](Screens& s) {
             // The loop below marks the gift as taken before each opening, so this entry clears
             // the day and loads the menu again to get the panel.
             s.store().set_string(core::keys::day, "");
             s.open(main_menu);
         }},
        {main_menu, "the settings panel, every link set",
         [](Screens& s) {
             s.click("canvas/topbar/settingsbutton");
             show(s, "canvas/settings/panel/buttons/website");
             show(s, "canvas/settings/panel/buttons/moregames");
         }},
        {main_menu, "the credits",
         [](Screens& s) {
             s.click("canvas/topbar/settingsbutton");
             s.click("canvas/settings/panel/buttons/creditsbutton");
         }},
        {level, "the level", [](Screens&) {}},
        {level, "the pause panel", [](Screens& s) { s.click("canvas/play/pause"); }},
        {level, "the win panel", [](Screens& s) { show(s, "canvas/win"); }},
        {level, "the power gift", [](Screens& s) { show(s, "canvas/powergift"); }},
        {level, "the continue offer", [](Screens& s) { show(s, "tankcanvas/continue"); }},
        {game_over, "the game over screen", [](Screens&) {}},
        {shop, "the shop's tanks", [](Screens& s) { s.click("canvas/tab0"); }},
        {shop, "the shop's backgrounds", [](Screens& s) { s.click("canvas/tab1"); }},
        {shop, "the shop's information", [](Screens& s) { s.click("canvas/tab2"); }},
        {shop, "the shop's powers", [](Screens& s) { s.click("canvas/tab3"); }},
    };
    std::set<std::string> all, walked;
    std::map<std::string, std::string> short_of;
    for (const Screen& screen : screens) {
        // A new game for each screen, so panels opened and buttons switched on for one do not
        // reach the next.
        Screens s;
        s.gift_taken();
        s.open(screen.scene);
        screen.reach(s);
        s.run(2);
        all.merge(buttons_in(s, screen.scene));
        // merge() keeps an entry that is already there, so a button short on two screens is
        // reported with the first one's reason.
        short_of.merge(walk(s, screen, walked));
    }
    for (const auto& [name, why] : short_of)
        ADD_FAILURE() << name << " (" << why << ")";
    std::vector<std::string> missed;
    // Compares what the scenes hold with what was walked, so a button that no screen brings to the
    // top is a failure and not a silent gap.
    for (const std::string& name : all)
        if (!walked.count(name)) missed.push_back(name);
    EXPECT_EQ(missed, std::vector<std::string>{}) << "buttons on no screen walked here";
}

}  // namespace
