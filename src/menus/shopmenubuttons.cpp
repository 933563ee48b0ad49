/*
 * Switches the shop's pages and shows the balance. Other shop components reach the frame through
 * the cached instance for their scene, so a purchase made elsewhere refreshes the coin label
 * without holding a reference to it.
 */
#include "menus/shopmenubuttons.hpp"

#include "core/amount.hpp"
#include "core/progress.hpp"
#include "core/scenes.hpp"
#include "engine/engine.hpp"
#include "engine/library.hpp"
#include "menus/widgets.hpp"

namespace menus {

engine::CachedInstance<shopmenubuttons> shopmenubuttons::shp1;

void refresh_shop_coins(const engine::Scene& scene) {
    if (auto* shop = shopmenubuttons::shp2(scene)) shop->settrext();
}

void shopmenubuttons::start() {
    settrext();
}

void shopmenubuttons::settrext() {
    if (auto balance = core::read_balance(store()))
        set_text(coin, core::unspaced_balance(*balance));
}

// Every page is set, not just the chosen one, so showpage(2) hides 0, 1 and 3; an index past the
// list hides them all.
void shopmenubuttons::showpage(std::size_t page) {
    for (std::size_t i = 0; i < submenus.size(); ++i)
        set_shown(submenus[i], i == page);
}

void shopmenubuttons::tankbuutton() {
    showpage(0);
}

void shopmenubuttons::backgroundbutton() {
    showpage(1);
}

void shopmenubuttons::informationbutton() {
    showpage(2);
}

void shopmenubuttons::powershop() {
    showpage(3);
}

void shopmenubuttons::closebutton() {
    // A damaged entry must not strand the player: anything but a scene index goes home.
    std::int32_t back = store().get_int(core::keys::loadsce);
    // With four scenes, 0 to 3 are accepted, and 4 or -1 leads to the main menu.
    if (back < 0 || back >= engine().library().scene_count()) back = core::scenes::main_menu;
    engine().load_scene(back);
}

}  // namespace menus
