/*
 * Simulates ad loads and decides when an ad may be shown. Each ad object holds a shared slot whose
 * state says what it may do next. A load() goes through request_load(), which queues the slot;
 * update() counts its delay down and hands it to loaded(), which settles success or failure by the
 * fill flag. Showing passes a loaded ad on to the overlay, and the reward comes back through a
 * callback that raises an event. No load completes unless update() keeps being called.
 */
#include "services/ads.hpp"

#include <algorithm>

#include "services/log_text.hpp"

namespace services {

namespace detail {

// State shared by the copies of one ad object. It goes from idle to loading, then to loaded or
// failed, and a failed slot may load again. A shown interstitial stays in shown for good, a played
// rewarded video returns to idle, and a banner stays loaded, so it can be shown again.
struct AdSlot {
    enum class Kind { banner, interstitial, rewarded };
    enum class State { idle, loading, loaded, failed, shown };

    Kind kind;
    std::string unit;
    State state = State::idle;
    double wait = 0;           // seconds until the running load completes
    bool show_wanted = false;  // a banner shown before it had loaded

    const char* kind_name() const {
        switch (kind) {
            case Kind::banner:
                return "banner";
            case Kind::interstitial:
                return "interstitial";
            case Kind::rewarded:
                return "rewarded";
        }
        return "";
    }
    std::string unit_text() const { return "unit=" + log_quoted(unit); }
    bool is_loaded() const { return state == State::loaded; }
};

}  // namespace detail

using detail::AdSlot;

namespace {

const char* yes_no(bool b) {
    return b ? "true" : "false";
}

const char* event_name(RewardedVideoAd::Event event) {
    switch (event) {
        case RewardedVideoAd::Event::rewarded:
            return "rewarded";
        case RewardedVideoAd::Event::failed_to_load:
            return "failed-to-load";
        case RewardedVideoAd::Event::left_application:
            return "leaving-application";
    }
    return "";
}

}  // namespace

// ---- banner

BannerView::BannerView(Ads& ads, std::string unit, AdSize, AdPosition)
    : ads_(&ads), slot_(std::make_shared<AdSlot>(AdSlot{AdSlot::Kind::banner, std::move(unit)})) {
    ads_->write("banner create " + slot_->unit_text() + " size=standard position=bottom");
}

void BannerView::load(const AdRequest&) {
    // request_load() runs while the line is being built, so the load has already started when the
    // line is written. Its answer, such as "started" or "already loading", ends the line.
    ads_->write("banner load " + slot_->unit_text() + " " + ads_->request_load(slot_));
}

// A banner that is not loaded yet only sets show_wanted, which loaded() acts on. The wish survives
// a failed load, so a later load that succeeds still brings the banner up.
void BannerView::show() {
    ads_->write("banner show " + slot_->unit_text() + " loaded=" + yes_no(slot_->is_loaded()));
    if (slot_->is_loaded())
        ads_->overlay_.show_banner(slot_);
    else
        slot_->show_wanted = true;
}

// ---- interstitial

InterstitialAd::InterstitialAd(Ads& ads, std::string unit)
    : ads_(&ads),
      slot_(std::make_shared<AdSlot>(AdSlot{AdSlot::Kind::interstitial, std::move(unit)})) {
    ads_->write("interstitial create " + slot_->unit_text());
}

void InterstitialAd::load(const AdRequest&) {
    ads_->write("interstitial load " + slot_->unit_text() + " " + ads_->request_load(slot_));
}

bool InterstitialAd::is_loaded() const {
    bool loaded = slot_->is_loaded();
    ads_->write("interstitial is_loaded " + slot_->unit_text() + " -> " + yes_no(loaded));
    return loaded;
}

// The state becomes shown before the card opens, so a second show() finds the slot not loaded and
// stops after its log line.
void InterstitialAd::show() {
    bool loaded = slot_->is_loaded();
    ads_->write("interstitial show " + slot_->unit_text() + " loaded=" + yes_no(loaded));
    if (!loaded) return;
    slot_->state = AdSlot::State::shown;
    ads_->overlay_.open_interstitial();
}

// ---- rewarded video

RewardedVideoAd::RewardedVideoAd(Ads& ads)
    : ads_(ads), slot_(std::make_shared<AdSlot>(AdSlot{AdSlot::Kind::rewarded, {}})) {}

void RewardedVideoAd::load(const AdRequest&, const std::string& unit) {
    // A load in flight, or a video ready to play, keeps the unit it came from.
    if (slot_->state == AdSlot::State::idle || slot_->state == AdSlot::State::failed)
        slot_->unit = unit;
    // The line names the unit asked for, not the slot's: asking for b while a is loading logs unit
    // b with "already loading", and the slot stays with a.
    ads_.write("rewarded load unit=" + log_quoted(unit) + " " + ads_.request_load(slot_));
}

bool RewardedVideoAd::is_loaded() const {
    bool loaded = slot_->is_loaded();
    ads_.write(std::string("rewarded is_loaded -> ") + yes_no(loaded));
    return loaded;
}

void RewardedVideoAd::show() {
    bool loaded = slot_->is_loaded();
    ads_.write("rewarded show " + slot_->unit_text() + " loaded=" + yes_no(loaded));
    if (!loaded) return;
    // A video plays once; the next continue needs a new load.
    slot_->state = AdSlot::State::idle;
    // The slot is already idle here, so a rewarded handler can start the next load at once. The
    // callback holds this, which stays valid as long as the Ads that owns the object.
    ads_.overlay_.open_rewarded([this] { raise(Event::rewarded); });
}

std::vector<RewardedVideoAd::Handler>& RewardedVideoAd::handlers(Event event) {
    switch (event) {
        case Event::rewarded:
            return rewarded_;
        case Event::failed_to_load:
            return failed_;
        case Event::left_application:
            break;
    }
    return left_;
}

void RewardedVideoAd::subscribe(Event event, Handler handler) {
    auto& list = handlers(event);
    list.push_back(std::move(handler));
    ads_.write(std::string("rewarded subscribe ") + event_name(event) +
               " subscriptions=" + std::to_string(list.size()));
}

void RewardedVideoAd::on_rewarded(Handler h) {
    subscribe(Event::rewarded, std::move(h));
}
void RewardedVideoAd::on_failed_to_load(Handler h) {
    subscribe(Event::failed_to_load, std::move(h));
}
void RewardedVideoAd::on_left_application(Handler h) {
    subscribe(Event::left_application, std::move(h));
}

void RewardedVideoAd::raise(Event event) {
    auto& list = handlers(event);
    // Handlers may subscribe again; those join from the next event on. Indexing, not
    // iterators, because the list may grow while it is walked.
    const std::size_t count = list.size();
    ads_.write(std::string("rewarded event ") + event_name(event) +
               " subscriptions=" + std::to_string(count));
    for (std::size_t i = 0; i < count; ++i) {
        // Runs a copy: a handler that subscribes can make the list reallocate, which would destroy
        // the stored function in mid-call. An empty handler counts in the logged number but is
        // skipped.
        Handler h = list[i];
        if (h) h();
    }
}

// ---- service

Ads::Ads(const Settings& settings, const engine::Log& log, Overlay& overlay)
    : log_(log),
      overlay_(overlay),
      fill_(settings.ad_fill),
      rewarded_(new RewardedVideoAd(*this)) {}

RewardedVideoAd& Ads::rewarded_video() {
    write("rewarded get shared instance");
    return *rewarded_;
}

// Reaches loads already running: one started with fill on still fails if fill is off when its
// delay ends.
void Ads::set_fill(bool on) {
    fill_ = on;
    write(std::string("fill ") + (on ? "on" : "off"));
}

// Only idle and failed slots start a load; in the other states the slot is left untouched and the
// reason is returned.
std::string Ads::request_load(const std::shared_ptr<AdSlot>& slot) {
    switch (slot->state) {
        case AdSlot::State::loading:
            return "already loading";
        case AdSlot::State::loaded:
            return "already loaded";
        case AdSlot::State::shown:
            return "refused: already shown, create a new one";
        case AdSlot::State::idle:
        case AdSlot::State::failed:
            break;
    }
    slot->state = AdSlot::State::loading;
    slot->wait = kLoadDelay;
    // Held as a weak pointer, so a load whose ad object and copies are all gone is dropped by
    // update() without a result.
    loading_.push_back(slot);
    return "started";
}

void Ads::update(float unscaled_dt) {
    // Finished loads are gathered first: what they trigger (a failed-to-load handler asks
    // for a new load) must not touch the list being walked.
    std::vector<std::shared_ptr<AdSlot>> finished;
    std::erase_if(loading_, [&](const std::weak_ptr<AdSlot>& weak) {
        auto slot = weak.lock();
        if (!slot || slot->state != AdSlot::State::loading) return true;
        slot->wait -= unscaled_dt;
        // The wait starts at 0.5, so with frames of 0.1 s the fifth call brings it to about zero.
        // The tolerance keeps rounding from costing one more frame.
        if (slot->wait > 1e-4) return false;
        finished.push_back(std::move(slot));
        return true;
    });
    for (auto& slot : finished)
        loaded(slot);
}

// Only a rewarded failure is announced to handlers; a banner or interstitial that fails just logs
// it and may be loaded again.
void Ads::loaded(const std::shared_ptr<AdSlot>& slot) {
    slot->state = fill_ ? AdSlot::State::loaded : AdSlot::State::failed;
    write(std::string(slot->kind_name()) + (fill_ ? " loaded " : " failed to load ") +
          slot->unit_text() + (fill_ ? "" : " reason=no-fill"));
    if (slot->kind == AdSlot::Kind::banner && fill_ && slot->show_wanted) {
        slot->show_wanted = false;
        overlay_.show_banner(slot);
    }
    if (slot->kind == AdSlot::Kind::rewarded && !fill_)
        rewarded_->raise(RewardedVideoAd::Event::failed_to_load);
}

}  // namespace services
