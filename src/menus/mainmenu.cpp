/*
 * Fills the menu from the store, seeds what a fresh store lacks, and carries out the buttons. A
 * purchase changes the store first and the labels are then read back from it, so both stay in
 * step. Advertising, scores, links and sharing go through the services object, and each use is
 * skipped when the engine has none. The best score is sent when the scene loads, or after a
 * sign-in from the score button.
 */
#include "menus/mainmenu.hpp"

#include "core/amount.hpp"
#include "core/progress.hpp"
#include "core/scenes.hpp"
#include "engine/engine.hpp"
#include "menus/widgets.hpp"

namespace menus {

engine::CachedInstance<mainmenu> mainmenu::m1;

namespace {
// Both hints read the older integer entry `coin`, not the balance; the shop hint shows from
// this many coins on.
constexpr std::int32_t kShopHintCoins = 385;
}  // namespace

services::Services* mainmenu::svc() const {
    return engine().service<services::Services>();
}

void mainmenu::start() {
    for (std::size_t i = 0; i < iosandand.size(); ++i)
        set_shown(iosandand[i], i == 0);
    settrext();
    setbackground();
    // settext also writes starting prices into a fresh store, so this runs before setinstruction
    // compares coins with a stored price.
    for (std::size_t i = 0; i < powe.size() && i < 2; ++i)
        powe[i].settext(store());
    store().set_int(core::keys::score, 0);
    store().set_int(core::keys::once, 0);
    if (auto* s = svc()) {
        auto& games = s->games();
        games.initialize(games.default_configuration());
        games.set_debug_log(true);
        games.activate();
    }
    loadads();
    setinstruction();
}

void mainmenu::on_scene_loaded() {
    if (auto* s = svc()) scorereport(*s, store().get_int(core::keys::hscore));
}

void mainmenu::settrext() {
    // An empty text means no balance was stored yet, so one is seeded before the label reads it;
    // the log gets the older coin count and, if that was the source, the new text.
    if (store().get_string(core::keys::coi).empty()) {
        log().write(std::to_string(store().get_int(core::keys::coin)));
        if (core::seed_balance(store()) == core::Seeding::from_coin)
            log().write(store().get_string(core::keys::coi));
    }
    // A damaged balance keeps the label as it was rather than showing a made-up amount.
    if (auto balance = core::read_balance(store())) set_text(coin, core::spaced_balance(*balance));
    set_text(hscore, std::to_string(store().get_int(core::keys::hscore)));
}

void mainmenu::setinstruction() {
    std::int32_t older = store().get_int(core::keys::coin);
    // The price has to be exceeded: at a price of 100, 100 coins show no hint and 101 do.
    set_hint(instruction, older > store().get_int(core::key(core::keys::price, 1)));
    set_hint(shopinstruction, older >= kShopHintCoins);
}

void mainmenu::loadads() {
    auto* s = svc();
    if (!s) return;
    // emplace destroys the previous banner before making the next, so repeated calls leave one
    // banner.
    view.emplace(s->ads(), s->settings().banner_unit, services::AdSize::standard,
                 services::AdPosition::bottom);
    request = services::AdRequest{};
    view->load(request);
    view->show();
}

void mainmenu::setbackground() {
    // The menu keeps its own look whatever background is selected.
    (void)store().get_int(core::keys::back);
}

// A score offered while signed out is dropped, not queued, and the outcome of a submission is
// ignored.
void mainmenu::scorereport(services::Services& s, std::int32_t score) {
    auto& games = s.games();
    if (!games.is_signed_in()) return;
    games.submit_score(score, s.settings().leaderboard_id, [](bool) {});
}

void mainmenu::scorebutton() {
    auto* s = svc();
    if (!s) return;
    auto& games = s->games();
    if (games.is_signed_in()) {
        games.show_leaderboards();
        log().write("run");
        return;
    }
    // Sign-in completes before it returns, while this menu is alive. The best score went
    // unsubmitted while signed out: it joins the board before the board first shows.
    games.sign_in([s, &games, this](bool ok) {
        if (ok) {
            scorereport(*s, store().get_int(core::keys::hscore));
            games.show_leaderboard(s->settings().leaderboard_id);
        } else {
            log().write("run");
        }
    });
}

void mainmenu::playbutton() {
    engine().load_scene(core::scenes::level);
}

void mainmenu::settongbutton() {
    if (auto* s = svc()) s->links().open(s->settings().maker_page_link);
}

// The banner is renewed even when no panel was passed.
void mainmenu::closebutton(engine::GameObject* menus) {
    if (menus) menus->set_active(false);
    loadads();
}

void mainmenu::buy(std::size_t i) {
    // An entry the scene lacks is passed over, and the result is dropped because the callers
    // refresh either way.
    if (i < powe.size()) powe[i].powerincrese(store());
}

void mainmenu::bpsbutton() {
    buy(0);
    settrext();
    setinstruction();
}

void mainmenu::fireratebutton() {
    buy(1);
    settrext();
}

void mainmenu::shopbutton() {
    // The shop's close button reads this to find its way back.
    store().set_int(core::keys::loadsce, core::scenes::main_menu);
    engine().load_scene(core::scenes::shop);
}

void mainmenu::openpage(const std::string& urls) {
    if (auto* s = svc()) s->links().open(urls);
}

void mainmenu::sharebutton() {
    if (auto* s = svc())
        s->share().share(services::share_message(s->settings(), services::kMenuSeparator));
}

}  // namespace menus
