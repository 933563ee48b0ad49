/*
 * Shows one shop background as priced or owned, and handles the click that buys or selects it.
 * Ownership found in the store overrides the price the entry was given.
 */
#include "menus/backgroundholder.hpp"

#include "core/progress.hpp"
#include "menus/shopmenubuttons.hpp"
#include "menus/widgets.hpp"

namespace menus {

void backgroundholder::start() {
    bt = engine::Ref<engine::Button>::to(object().get<engine::Button>());
    if (core::is_bought(store(), core::keys::back, id)) {
        pri = 0;
        buy = true;
        showowned();
    } else if (pri != 0) {
        set_text(price, std::to_string(pri));
    } else {
        showowned();
    }
    if (auto* button = bt.get())
        if (auto* image = button->object().get<engine::UiImage>()) image->image = img;
}

void backgroundholder::showowned() {
    set_text(price, " ");
    set_shown(coin, false);
}

void backgroundholder::update() {
    // Reading the stored selection every frame lets a click on one entry clear the border on the
    // others.
    set_shown(border, store().get_int(core::keys::back) == id);
}

void backgroundholder::clickforbuy() {
    core::purchase(store(), pri, core::Afford::at_least, [this] {
        pri = 0;
        buy = true;
        showowned();
        core::mark_bought(store(), core::keys::back, id);
        return true;
    });
    // While buy is false, as when the purchase callback did not run, the old selection stays.
    if (buy) store().set_int(core::keys::back, id);
    refresh_shop_coins(scene());
}

}  // namespace menus
