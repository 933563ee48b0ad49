/*
 * Turns the finished run kept in the store into labels and saves a new best score on the way.
 * start reads the run's score before clearing it, and an upgrade attempt refreshes the coin label
 * and hints again. The ways out load another scene, and the shop learns through the store which
 * screen to come back to.
 */
#include "menus/gameover.hpp"

#include <algorithm>
#include <cmath>

#include "core/amount.hpp"
#include "core/progress.hpp"
#include "core/scenes.hpp"
#include "engine/engine.hpp"
#include "menus/widgets.hpp"

namespace menus {

namespace {
// The shop hint's threshold grows with the level: at level 4 it takes 4 * 50 = 200 coins.
constexpr std::int32_t kShopHintCoinsPerLevel = 50;
}  // namespace

std::string completion_text(float comp) {
    // Play writes 0 to 100; a damaged save may hold any float, which as an integer would be
    // undefined, so it is held to what play gives first (a NaN shows as 0).
    float shown = std::isnan(comp) ? 0.0f : std::clamp(comp, 0.0f, 100.0f);
    return std::to_string(static_cast<int>(std::trunc(shown))) + " % Complete";
}

services::Services* gameover::svc() const {
    return engine().service<services::Services>();
}

void gameover::start() {
    engine::Store& s = store();
    std::int32_t run = s.get_int(core::keys::score);
    set_text(score, std::to_string(run));
    // Only a higher score is a new best; equalling it leaves the cue hidden. The new best is
    // stored before the label below reads it back.
    const bool beaten = run > s.get_int(core::keys::hscore);
    if (beaten) s.set_int(core::keys::hscore, run);
    set_shown(newbest, beaten);
    set_text(hscore, std::to_string(s.get_int(core::keys::hscore)));
    set_text(levelcomplete, completion_text(s.get_float(core::keys::comp)));
    s.set_int(core::keys::score, 0);
    s.set_int(core::keys::once, 0);
    // An unreadable balance ends the setup here, so the upgrade and coin labels keep what the
    // scene gave them.
    if (!setinstruction()) return;
    if (!powe.empty()) powe[0].settext(s);
    setcoin();
}

bool gameover::setinstruction() {
    auto balance = core::read_balance(store());
    if (!balance) return false;
    set_hint(instruction, *balance > store().get_int(core::key(core::keys::price, 1)));
    // The product is a 32-bit one, wrapping; no level a player reaches comes near that.
    std::int32_t level = store().get_int(core::keys::level);
    // Multiplied as unsigned because signed overflow would be undefined.
    auto threshold = static_cast<std::int32_t>(static_cast<std::uint32_t>(level) *
                                               static_cast<std::uint32_t>(kShopHintCoinsPerLevel));
    set_hint(shopins, *balance >= threshold);
    return true;
}

void gameover::setcoin() {
    if (auto balance = core::read_balance(store()))
        set_text(coin, core::unspaced_balance(*balance));
}

void gameover::sharebutton() {
    if (auto* s = svc())
        s->share().share(services::share_message(s->settings(), services::kPlainSeparator));
}

void gameover::ratingbutton() {
    if (auto* s = svc()) s->links().open(s->settings().android_store_link);
}

void gameover::returnbutton() {
    engine().load_scene(core::scenes::level);
}

void gameover::homebutton() {
    engine().load_scene(core::scenes::main_menu);
}

void gameover::shopmenu() {
    store().set_int(core::keys::loadsce, core::scenes::game_over);
    engine().load_scene(core::scenes::shop);
}

void gameover::bpsincremnet() {
    // A successful purchase refreshes the upgrade's own labels, so only the balance and the hints
    // are left to redo.
    if (!powe.empty()) powe[0].powerincrese(store());
    setcoin();
    setinstruction();
}

}  // namespace menus
