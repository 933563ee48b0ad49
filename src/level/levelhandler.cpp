/*
 * Runs one level from start(), which fills in missing store values and reads the target, to
 * levelup(), which pays the rewards. ballblast() counts bursts and moves the bar, and levelup()
 * acts only once that bar is full, so it has to be called after it. The levelcomplete flag is also
 * read by gift balls and the tank. Rewarded-video events come back through static handlers that
 * look the scene up afresh.
 */
#include "level/levelhandler.hpp"

#include <string>

#include "core/amount.hpp"
#include "core/powers.hpp"
#include "core/progress.hpp"
#include "core/scenes.hpp"
#include "engine/engine.hpp"
#include "engine/linked_writes.hpp"
#include "level/player.hpp"
#include "services/services.hpp"
#include "services/share.hpp"

namespace level {

engine::CachedInstance<levelhandler> levelhandler::l1;

namespace {

// An index past the list or an empty reference is skipped, so a scene may leave effects out.
void show(const std::vector<engine::Ref<engine::GameObject>>& list, std::size_t i, bool on) {
    if (i < list.size())
        if (engine::GameObject* o = list[i].get()) o->set_active(on);
}

constexpr const char* kNoVideo = "No video right now";

// Asks the shared rewarded video for a new load; nothing when the game runs without services.
services::RewardedVideoAd* request_video(engine::Engine& e, services::AdRequest& request) {
    auto* s = e.service<services::Services>();
    if (!s) return nullptr;
    services::RewardedVideoAd& video = s->ads().rewarded_video();
    request = services::AdRequest{};
    video.load(request, s->settings().rewarded_unit);
    return &video;
}

// The video's events continue the run as the life button does: only a run waiting on the
// continue panel, also when the level completed behind it. An event from an earlier
// subscription, after the run has gone on, changes nothing.
void continue_run(engine::Engine& e) {
    // playercontinue() closes the panel this check looks at, so when one video reports both a
    // reward and leaving the application, the second event does nothing.
    if (player* p = player::p2(e.scene()); p && p->waitingtocontinue()) p->playercontinue();
}

}  // namespace

void levelhandler::start() {
    // Time scale belongs to the engine and not the scene, so a level sets it running again itself.
    engine().time().scale = 1;
    // Has to come before levelvalue is read below: it replaces a missing target, and ballblast()
    // divides by that number.
    setplayerprefs();
    setbaCKGROUNS();
    engine::set_shown(levelmenu, true);
    engine::set_shown(pushmenu, false);
    levelvalue = store().get_int(core::keys::levelvalue);
    if (levelpro) levelpro->set_value(0);
    blast = 0;
    if (store().get_int(core::keys::back) == 5) show(particals, 1, true);
    score = store().get_int(core::keys::score);
    sounds = engine::Ref<engine::AudioSource>::to(get<engine::AudioSource>());
    loadads();
}

// A stored 0 means not set yet: level becomes 1 and the burst target 14. The progress kept for the
// game-over screen starts again at 0 with each level.
void levelhandler::setplayerprefs() {
    engine::Store& s = store();
    if (s.get_int(core::keys::level) == 0) s.set_int(core::keys::level, 1);
    s.set_float(core::keys::comp, 0.0f);
    if (s.get_int(core::keys::levelvalue) == 0) s.set_int(core::keys::levelvalue, 14);
    int level = s.get_int(core::keys::level);
    engine::set_text(leve1, std::to_string(level));
    // Widened before adding, so the largest int does not overflow.
    engine::set_text(level2, std::to_string(std::int64_t{level} + 1));
}

void levelhandler::setbaCKGROUNS() {
    int b = store().get_int(core::keys::back);
    // A background number without an entry keeps the pictures the scene came with.
    if (b < 0 || static_cast<std::size_t>(b) >= backgros.size()) return;
    if (backgrounds.size() > 0)
        if (engine::Sprite* sky = backgrounds[0].get()) sky->image = backgros[b].back;
    if (backgrounds.size() > 1)
        if (engine::Sprite* floor = backgrounds[1].get()) floor->image = backgros[b].plat;
}

void levelhandler::loadads() {
    reward = request_video(engine(), request);
}

void levelhandler::update() {
    // An unreadable balance leaves its label as it was; the lives are shown regardless.
    if (auto balance = core::read_balance(store()))
        engine::set_text(coin, core::spaced_balance(*balance));
    engine::set_text(lifetext, std::to_string(store().get_int(core::keys::life)));
}

void levelhandler::ballblast() {
    ++blast;
    // Single precision on purpose: the game-over screen shows the whole part of what this
    // stores, and players see 52 for 106 of 200.
    float progress = static_cast<float>(blast) / static_cast<float>(levelvalue);
    // Without a bar the burst is counted, but nothing is stored or played.
    if (!levelpro) return;
    levelpro->set_value(progress);
    // Read back from the bar, so the stored percentage is what the bar holds: 7 bursts of 14 give
    // 0.5 and store 50.
    float shown = levelpro->value() * 100.0f;
    store().set_float(core::keys::comp, shown);
    if (sounds) sounds->play();
}

void levelhandler::scoreincrement() {
    // Added in 64 bits, so the sum itself cannot overflow before it is held to an int.
    score = core::held(std::int64_t{score} + 1);
    engine::set_text(scoretext, std::to_string(score));
    store().set_int(core::keys::score, score);
}

void levelhandler::levelup() {
    if (!levelpro || levelpro->value() < 1) return;
    // A second full bar in the same scene would raise the level twice.
    if (levelcomplete) return;
    engine::Store& s = store();
    engine::set_shown(win, true);
    engine::set_text(scoretext, " ");
    levelcomplete = true;
    show(particals, 0, true);
    engine::set_shown(levelmenu, false);
    // Stops steering and fire; playercontinue() keeps the tank stopped too when levelcomplete is
    // set.
    if (player* p = player::p2(scene())) p->stopmake = true;
    engine::set_text(levelcompletescore, std::to_string(s.get_int(core::keys::score)));
    core::add_int(s, core::keys::level, 1);
    // The target grows by 3 per completed level: 14, 17, 20. The running level keeps its own copy,
    // read in start().
    core::add_int(s, core::keys::levelvalue, 3);
    // Bullets gain one unit of speed per 100 points of this upgrade, so fifty completed levels add
    // one.
    core::add_int(s, core::key(core::keys::power, 0), 2);
    // The tank sets this to 0 at its start and to 1 on a continue, so only a level finished
    // without continuing pays coins. The draw runs from 50 to just below the price of upgrade 0.
    if (s.get_int(core::keys::once) == 0) {
        int r = random().range(50, s.get_int(core::key(core::keys::price, 0)));
        core::add_int(s, core::keys::coin, r);
        show(particals, 2, true);
    }
    // Draws 0 to 4 and goes on only for 1, so about one completion in five brings a power gift.
    if (random().range(0, 5) != 1) return;
    engine::set_shown(powergift, true);
    int k = random().range(0, core::power_count);
    if (engine::UiImage* img = powergiftimg.get();
        img && static_cast<std::size_t>(k) < powersimg.size())
        img->image = powersimg[k];
    // Stocked at once and also when no picture exists for k; collectbutton() merely closes the
    // panel.
    core::add_int(s, core::key(core::keys::powersqty, k), 1);
}

void levelhandler::collectbutton() {
    engine::set_shown(powergift, false);
}

// Loads the same scene again, whose start() then reads the raised level and target.
void levelhandler::okbutton() {
    engine().load_scene(core::scenes::level);
}

void levelhandler::loadsences(int i) {
    engine().load_scene(i);
}

void levelhandler::sharebutton() {
    auto* s = engine().service<services::Services>();
    if (!s) return;
    s->share().share(services::share_message(s->settings(), services::kPlainSeparator));
}

void levelhandler::homeutton() {
    // Leaving from the pause would otherwise carry a stopped clock into the menu.
    engine().time().scale = 1;
    engine().load_scene(core::scenes::main_menu);
}

void levelhandler::pushbutton() {
    engine::set_shown(pushmenu, true);
    // Game time stands still until the resume, restart or home button sets the scale back to 1.
    engine().time().scale = 0;
}

void levelhandler::resumebutton() {
    engine::set_shown(pushmenu, false);
    engine().time().scale = 1;
}

void levelhandler::restartbutton() {
    engine().time().scale = 1;
    engine().load_scene(core::scenes::level);
}

void levelhandler::showrewadads() {
    // Without a ready video, the press asks for a new load and can be repeated once that has
    // arrived.
    if (!reward || !reward->is_loaded()) {
        loadads();
        // The offer stays; the player learns why the button did nothing.
        if (auto* s = engine().service<services::Services>()) s->overlay().show_toast(kNoVideo);
        return;
    }
    reward->show();
    engine::Engine& e = engine();
    reward->on_rewarded([&e] { HandleRewardBasedVideoRewarded(e); });
    reward->on_failed_to_load([&e] { HandleRewardBasedVideoFailedToLoad(e); });
    reward->on_left_application([&e] { HandleRewardBasedVideoLeftApplication(e); });
}

void levelhandler::HandleRewardBasedVideoRewarded(engine::Engine& e) {
    continue_run(e);
}

void levelhandler::HandleRewardBasedVideoFailedToLoad(engine::Engine& e) {
    // With a level running, the reload goes through its loadads(), so its reward pointer and
    // request are renewed together.
    if (levelhandler* l = l2(e.scene())) {
        l->loadads();
        return;
    }
    services::AdRequest request;
    request_video(e, request);
}

void levelhandler::HandleRewardBasedVideoLeftApplication(engine::Engine& e) {
    continue_run(e);
}

// The video pointer and its request are not listed; loadads() sets both at each start.
void levelhandler::describe(engine::Describe<levelhandler>& d) {
    d.field("leve1", &levelhandler::leve1)
        .field("level2", &levelhandler::level2)
        .field("levelpro", &levelhandler::levelpro)
        .field("scoretext", &levelhandler::scoretext)
        .field("win", &levelhandler::win)
        .field("particals", &levelhandler::particals)
        .field("backgrounds", &levelhandler::backgrounds)
        .field("backgros", &levelhandler::backgros)
        .field("coin", &levelhandler::coin)
        .field("levelcompletescore", &levelhandler::levelcompletescore)
        .field("sounds", &levelhandler::sounds)
        .field("levelmenu", &levelhandler::levelmenu)
        .field("pushmenu", &levelhandler::pushmenu)
        .field("lifetext", &levelhandler::lifetext)
        .field("powerset", &levelhandler::powerset)
        .field("powersimg", &levelhandler::powersimg)
        .field("powergiftimg", &levelhandler::powergiftimg)
        .field("powergift", &levelhandler::powergift)
        .field("levelcomplete", &levelhandler::levelcomplete)
        .field("score", &levelhandler::score)
        .field("blast", &levelhandler::blast)
        .field("levelvalue", &levelhandler::levelvalue)
        .op("ballblast", &levelhandler::ballblast)
        .op("scoreincrement", &levelhandler::scoreincrement)
        .op("levelup", &levelhandler::levelup)
        .op("collectbutton", &levelhandler::collectbutton)
        .op("okbutton", &levelhandler::okbutton)
        .op("loadsences", &levelhandler::loadsences)
        .op("sharebutton", &levelhandler::sharebutton)
        .op("homeutton", &levelhandler::homeutton)
        .op("pushbutton", &levelhandler::pushbutton)
        .op("resumebutton", &levelhandler::resumebutton)
        .op("restartbutton", &levelhandler::restartbutton)
        .op("showrewadads", &levelhandler::showrewadads);
}

}  // namespace level
