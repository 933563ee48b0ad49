#include "menus/dailyreward.hpp"

#include "core/amount.hpp"
#include "core/progress.hpp"
#include "engine/engine.hpp"
#include "menus/mainmenu.hpp"
#include "menus/widgets.hpp"

namespace menus {

namespace {
constexpr std::int32_t kDailyLives = 5;
constexpr int kSmallestGift = 125;
constexpr float kCollectSeconds = 1.2f;
}  // namespace

std::string day_text(const engine::Date& date) {
    return std::to_string(date.month) + "/" + std::to_string(date.day) + "/" +
           std::to_string(date.year) + " 12:00:00 AM";
}

void dailyreward::start() {
    if (core::seed_balance(store()) == core::Seeding::from_coin)
        log().write(store().get_string(core::keys::coi));
    dailylifeandcoin();
}

void dailyreward::dailylifeandcoin() {
    std::string today = day_text(engine().calendar().today());
    if (const std::string last = store().get_string(core::keys::day); last != today) {
        store().set_int(core::keys::life, kDailyLives);
        store().set_string(core::keys::day, today);
        // A day never written is the first launch: no lives were ever lost to come back.
        settext(last.empty());
    }
    set_text(lifetext, std::to_string(store().get_int(core::keys::life)));
}

void dailyreward::settext(bool first) {
    set_shown(dailrewardobj, true);
    const std::string lives = std::to_string(kDailyLives) + " lives";
    set_text(caption, first ? "Welcome! You start with " + lives : "Your " + lives + " are back!");
    coins = random().range(kSmallestGift, store().get_int(core::key(core::keys::price, 1)));
    set_text(coin, core::short_thousands(coins));
}

// The gift is added at the press, not when the coins have flown: the panel lets presses
// through during the animation, so PLAY answers at once, and leaving then keeps the gift.
void dailyreward::okbutton() {
    if (collecting_) return;
    // A damaged balance is left as it is, and the panel stays up.
    if (!core::add_to_balance(store(), coins)) return;
    collecting_ = true;
    log().write(store().get_string(core::keys::coi));
    if (auto* m = mainmenu::m2(scene())) m->settrext();
    if (auto* panel = dailrewardobj.get())
        if (auto* shade = panel->get<engine::UiImage>()) shade->raycast = false;
    if (auto* a = coinanimtion.get()) a->set_bool("start", true);
    if (auto* s = coincollect.get()) s->play();
    start_routine(waitforcoins());
}

engine::Routine dailyreward::waitforcoins() {
    co_await engine::wait_seconds(kCollectSeconds);
    set_shown(dailrewardobj, false);
}

}  // namespace menus
