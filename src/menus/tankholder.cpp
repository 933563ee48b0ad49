/*
 * Shows one tank of the shop and handles its purchase and selection. start settles whether the
 * level unlocks it and whether it is already owned; a click then buys, selects or explains the
 * lock. The choice lives in the store, from which each holder colours its own border.
 */
#include "menus/tankholder.hpp"

#include "core/amount.hpp"
#include "core/progress.hpp"
#include "engine/engine.hpp"
#include "menus/shopmenubuttons.hpp"
#include "menus/widgets.hpp"
#include "services/services.hpp"

namespace menus {

namespace {
const engine::Color kSelected{1, 0, 0, 1}, kUnselected{0, 0, 0, 1};
}  // namespace

void tankholder::start() {
    bt = engine::Ref<engine::Button>::to(object().get<engine::Button>());
    // Reaching lvl is enough: with lvl 5, level 4 is locked and level 5 is open.
    if (store().get_int(core::keys::level) < lvl) {
        readyforbuy = false;
        set_text(levelcomplete, unlock_condition());
    } else {
        readyforbuy = true;
        if (auto* image = tankimg.get()) image->image = img;
        set_text(levelcomplete, "Powers");
    }
    // Ownership is checked apart from the level, so a bought tank stays selectable even while
    // locked.
    if (core::is_bought(store(), core::keys::tank, id)) {
        pri = 0;
        buy = true;
        showowned();
    } else if (pri != 0) {
        set_text(price, core::short_thousands(pri));
    } else {
        showowned();
    }
    set_text(cannname, cnoname);
    loadpowers();
}

void tankholder::showowned() {
    set_text(price, " ");
    set_shown(coin, false);
}

void tankholder::loadpowers() {
    auto* icons = powers.get();
    if (!icons) return;
    // The smaller count wins: 5 powers with 3 icons light 3.
    for (int i = 0; i < powersno && i < static_cast<int>(icons->child_count()); ++i)
        if (auto* icon = icons->child(i)) icon->set_active(true);
}

void tankholder::update() {
    // Read afresh every frame, so choosing another tank clears this border without a message
    // between the two.
    if (auto* frame = border.get())
        if (auto* image = frame->get<engine::UiImage>())
            image->color = store().get_int(core::keys::tank) == id ? kSelected : kUnselected;
}

void tankholder::clickforbuy() {
    if (readyforbuy)
        core::purchase(store(), pri, core::Afford::at_least, [this] {
            // Later clicks run the purchase again, so the price drops to 0 to charge nothing.
            pri = 0;
            buy = true;
            showowned();
            core::mark_bought(store(), core::keys::tank, id);
            return true;
        });
    // Not an else: the click that buys a tank also selects it.
    if (buy) {
        store().set_int(core::keys::tank, id);
        set_shown(coin, false);
        store().set_int(core::keys::minpowers, powersno);
    } else if (!readyforbuy) {
        // A locked tank says what unlocks it rather than doing nothing.
        if (auto* s = engine().service<services::Services>())
            s->overlay().show_toast(unlock_condition() + " to unlock");
    }
    refresh_shop_coins(scene());
}

std::string tankholder::unlock_condition() const {
    return "Complete " + std::to_string(lvl) + " lvl";
}

}  // namespace menus
