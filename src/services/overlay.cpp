#include "services/overlay.hpp"

#include <array>
#include <cmath>

#include "engine/ui.hpp"

namespace services {

namespace {

// Frame times are floats; a clock that has run out to within this much has run out, so a
// five-second card ends on the 300th frame of 1/60 s and not one frame late.
constexpr double kEpsilon = 1e-4;

constexpr Rect kFullScreen{0, 0, engine::kCanvasWidth, engine::kCanvasHeight};
constexpr Rect kBannerStrip{0, engine::kCanvasHeight - 112, engine::kCanvasWidth, 112};
constexpr Rect kCardClose{engine::kCanvasWidth - 104, 24, 80, 80};
constexpr Rect kPanel{60, 160, 600, 960};
// Where the scenes put their panels' close buttons: over the top right corner.
constexpr Rect kPanelClose{kPanel.x + kPanel.w - 88, kPanel.y - 8, 96, 96};
// Under the top bar, clear of every scene's main buttons.
constexpr Rect kToast{80, 132, 560, 84};

// The house ads promote what the game itself has to offer.
const std::array<Promo, 5>& promos() {
    static const std::array<Promo, 5> list = {{
        {"Unlock new tanks in the shop", "sprites/tanks/tank3_body.svg"},
        {"Fresh skies: new backgrounds to buy", "sprites/backgrounds/back4.svg"},
        {"Stock up on powers before a run", "sprites/icons/power2.svg"},
        {"Bigger tanks, wider fans of fire", "sprites/tanks/tank5_body.svg"},
        {"A night sky for your battles", "sprites/backgrounds/back6.svg"},
    }};
    return list;
}

bool done(double left) {
    return left < kEpsilon;
}

}  // namespace

Promo Overlay::next_promo() {
    const auto& list = promos();
    return list[promo_++ % list.size()];
}

std::optional<BannerStrip> Overlay::banner() const {
    if (banner_owner_.expired()) return std::nullopt;
    return BannerStrip{kBannerStrip, banner_promo_};
}

bool Overlay::modal() const {
    return interstitial_ || rewarded_ || leaderboard_;
}

bool Overlay::press(engine::Vec2 p) {
    // The cards' close button is drawn smaller than a fingertip; nothing else on them takes taps.
    return close_top([p](const Rect& close) { return engine::fingertip_box(close).contains(p); });
}

bool Overlay::back() {
    return close_top([](const Rect&) { return true; });
}

// The top card or panel closes when `hits` says its close button was reached; an
// interstitial's close button cannot be reached before it shows.
bool Overlay::close_top(const std::function<bool(const Rect&)>& hits) {
    if (rewarded_) {
        if (hits(rewarded_->close)) {
            log_.write("ads: rewarded card closed before the reward");
            rewarded_.reset();
            on_reward_ = nullptr;
        }
        return true;
    }
    if (interstitial_) {
        if (interstitial_->close_visible && hits(interstitial_->close)) {
            log_.write("ads: interstitial card closed");
            interstitial_.reset();
        }
        return true;
    }
    if (leaderboard_) {
        if (hits(leaderboard_->close)) {
            log_.write("games: leaderboard closed");
            leaderboard_.reset();
        }
        return true;
    }
    return false;
}

void Overlay::update(float unscaled_dt) {
    const double dt = unscaled_dt;
    if (!banner_owner_.expired()) {
        banner_age_ += dt;
        if (done(kBannerPromoLength - banner_age_)) {
            banner_age_ = 0;
            banner_promo_ = next_promo();
        }
    }
    tick_interstitial(dt);
    tick_rewarded(dt);
    if (toast_) {
        toast_->remaining -= unscaled_dt;
        if (done(toast_->remaining)) toast_.reset();
    }
}

void Overlay::tick_interstitial(double dt) {
    if (!interstitial_) return;
    interstitial_age_ += dt;
    interstitial_->close_visible = done(kInterstitialCloseDelay - interstitial_age_);
}

void Overlay::tick_rewarded(double dt) {
    if (!rewarded_) return;
    rewarded_left_ -= dt;
    if (done(rewarded_left_)) {
        // Closed before the handlers run: a handler may well open the next card.
        rewarded_.reset();
        auto reward = std::move(on_reward_);
        on_reward_ = nullptr;
        log_.write("ads: rewarded card finished");
        if (reward) reward();
        return;
    }
    rewarded_->seconds_left = static_cast<int>(std::ceil(rewarded_left_ - kEpsilon));
    rewarded_->countdown = "Reward in " + std::to_string(rewarded_->seconds_left);
}

void Overlay::show_banner(std::weak_ptr<const void> owner) {
    banner_owner_ = std::move(owner);
    banner_promo_ = next_promo();
    banner_age_ = 0;
}

void Overlay::open_interstitial() {
    interstitial_ = InterstitialCard{kFullScreen, next_promo(), kCardClose, false};
    interstitial_age_ = 0;
}

void Overlay::open_rewarded(std::function<void()> on_reward) {
    rewarded_ = RewardedCard{kFullScreen, next_promo(), 0, {}, kCardClose};
    rewarded_left_ = kRewardedLength;
    on_reward_ = std::move(on_reward);
    tick_rewarded(0);
}

void Overlay::open_leaderboard(std::string title, std::vector<LeaderboardRow> rows) {
    leaderboard_ = LeaderboardPanel{kPanel, std::move(title), std::move(rows), kPanelClose, "", ""};
    // Every score on the local board is the player's own, so the best is its first row.
    if (leaderboard_->rows.empty())
        leaderboard_->note = "No scores yet";
    else
        leaderboard_->best = "Your best: " + std::to_string(leaderboard_->rows.front().score);
}

void Overlay::open_leaderboard(std::string title, std::vector<LeaderboardRow> rows,
                               std::string best, std::string note) {
    leaderboard_ = LeaderboardPanel{kPanel,      std::move(title), std::move(rows),
                                    kPanelClose, std::move(best),  std::move(note)};
}

void Overlay::show_toast(std::string text, float seconds) {
    toast_ = Toast{kToast, std::move(text), seconds};
}

}  // namespace services
