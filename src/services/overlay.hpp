#pragma once
// What the services put on screen above the current scene: the house-ad banner, the
// interstitial and rewarded cards, the leaderboard panel and the toast. A plain model: the
// renderer draws what the accessors return, the app feeds pointer presses to press(), and
// update() runs the cards' clocks on unscaled time, so a paused game still counts down.
//
// Coordinates are canvas units of the 720 x 1280 reference canvas, origin top-left, y down.
// Draw order, bottom to top: banner, leaderboard, interstitial, rewarded, toast.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/log.hpp"
#include "engine/math.hpp"

namespace services {

using engine::Rect;

// One house advertisement: a line promoting the game's own content and its picture.
struct Promo {
    std::string text;
    std::string sprite;  // path under assets/
};

struct BannerStrip {
    Rect rect;
    Promo promo;
};

struct InterstitialCard {
    Rect rect;
    Promo promo;
    Rect close;
    bool close_visible = false;  // the close button appears after a short while
};

struct RewardedCard {
    Rect rect;
    Promo promo;
    int seconds_left = 0;   // whole seconds until the reward, rounded up
    std::string countdown;  // the text shown for seconds_left
    Rect close;             // leaves without the reward
};

struct LeaderboardRow {
    int rank = 0;  // 1 for the best score
    std::int64_t score = 0;
    std::string date;  // YYYY-MM-DD of the submission
    friend bool operator==(const LeaderboardRow&, const LeaderboardRow&) = default;
};

struct LeaderboardPanel {
    Rect rect;
    std::string title;
    std::vector<LeaderboardRow> rows;  // best first, at most 10
    Rect close;
    std::string best;  // "Your best: 120", empty on an empty board
    std::string note;  // "No scores yet" on an empty board, else empty
};

struct Toast {
    Rect rect;
    std::string text;
    float remaining = 0;  // seconds until it disappears
};

class Overlay {
public:
    static constexpr float kInterstitialCloseDelay = 2;  // seconds
    static constexpr float kRewardedLength = 5;
    static constexpr float kToastLength = 2;
    static constexpr float kBannerPromoLength = 4;  // a banner moves on to its next promo

    explicit Overlay(const engine::Log& log) : log_(log) {}

    // What is visible now.
    std::optional<BannerStrip> banner() const;
    const std::optional<InterstitialCard>& interstitial() const { return interstitial_; }
    const std::optional<RewardedCard>& rewarded() const { return rewarded_; }
    const std::optional<LeaderboardPanel>& leaderboard() const { return leaderboard_; }
    const std::optional<Toast>& toast() const { return toast_; }

    // A card or panel covers the scene: the scene must not see the pointer.
    bool modal() const;

    // A pointer press at a canvas point. True when a card or panel is open: the press is
    // taken (the scene gets nothing of it, through its release) and closes the top card or
    // panel when it lands on its close button. False when the scene may have it.
    bool press(engine::Vec2 canvas_point);
    // The back key: closes the top card or panel as its close button would. True when a card
    // or panel is open (the scene must not see the key), false when the scene may have it.
    bool back();

    // Advances the clocks by real time, once per frame, paused game or not.
    void update(float unscaled_dt);

    // For the services. The banner stays on screen while its owner lives, so dropping the
    // view that asked for it takes it away; a newer banner replaces it.
    void show_banner(std::weak_ptr<const void> owner);
    void open_interstitial();
    // on_reward runs when the countdown ends; closing the card early skips it.
    void open_rewarded(std::function<void()> on_reward);
    void open_leaderboard(std::string title, std::vector<LeaderboardRow> rows);
    // A board of many players: the lines under the rows say where this one stands.
    void open_leaderboard(std::string title, std::vector<LeaderboardRow> rows, std::string best,
                          std::string note);
    void show_toast(std::string text, float seconds = kToastLength);

private:
    bool close_top(const std::function<bool(const Rect&)>& hits);
    Promo next_promo();
    void tick_interstitial(double dt);
    void tick_rewarded(double dt);

    const engine::Log& log_;
    std::size_t promo_ = 0;

    std::weak_ptr<const void> banner_owner_;
    Promo banner_promo_;
    double banner_age_ = 0;

    std::optional<InterstitialCard> interstitial_;
    double interstitial_age_ = 0;

    std::optional<RewardedCard> rewarded_;
    double rewarded_left_ = 0;
    std::function<void()> on_reward_;

    std::optional<LeaderboardPanel> leaderboard_;
    std::optional<Toast> toast_;
};

}  // namespace services
