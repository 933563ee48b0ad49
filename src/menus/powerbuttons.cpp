/*
 * Sells one power, keeping its stock in the store and on the label.
 */
#include "menus/powerbuttons.hpp"

#include <algorithm>

#include "core/amount.hpp"
#include "core/progress.hpp"
#include "menus/shopmenubuttons.hpp"
#include "menus/widgets.hpp"

namespace menus {

void powerbuttons::start() {
    // Each power id has its own stock entry, while the price entry is shared.
    set_text(qtys, std::to_string(store().get_int(core::key(core::keys::powersqty, id))));
    // A negative price is a damaged save's, and buying at it would add coins.
    prices = std::max(0, store().get_int(core::key(core::keys::price, 1)));
    set_text(price, core::power_price(prices));
    if (auto* image = img.get()) image->image = powerimg;
}

void powerbuttons::powerbuy() {
    // The balance must be above the price, so at a price of 100 a balance of 100 is refused.
    core::purchase(store(), prices, core::Afford::above, [this] {
        std::string stock = core::key(core::keys::powersqty, id);
        core::add_int(store(), stock, 1);
        set_text(qtys, std::to_string(store().get_int(stock)));
        return true;
    });
    refresh_shop_coins(scene());
}

}  // namespace menus
