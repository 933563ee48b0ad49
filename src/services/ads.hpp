#pragma once
// The advertising service: banner views, interstitial ads and the one rewarded video of the
// application, filled by house ads that the game draws itself (see overlay.hpp). Loads take
// a short while of real time and fail when fill is off, so every path of the callers runs.
//
// Banner and interstitial objects are handles, cheap to copy, bound to the service that made
// them (a component that has none yet holds a std::optional). What they show outlives them
// where it must: an interstitial card stays up after the scene that showed it is gone.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/log.hpp"
#include "services/overlay.hpp"
#include "services/settings.hpp"

namespace services {

// Built empty each time: no targeting, no keywords, no test devices.
struct AdRequest {};

enum class AdSize { standard };
enum class AdPosition { bottom };

class Ads;

namespace detail {
struct AdSlot;
}

class BannerView {
public:
    BannerView(Ads& ads, std::string unit, AdSize size, AdPosition position);

    void load(const AdRequest& request);
    // The banner appears as soon as it has loaded, and stays while a copy of this view lives
    // and no newer banner has appeared.
    void show();

private:
    Ads* ads_;
    std::shared_ptr<detail::AdSlot> slot_;
};

class InterstitialAd {
public:
    InterstitialAd(Ads& ads, std::string unit);

    // Loads once; a shown interstitial does not load again (create a new one).
    void load(const AdRequest& request);
    bool is_loaded() const;
    // Covers the screen with the card when loaded; otherwise does nothing but log. Shows at
    // most once.
    void show();

private:
    Ads* ads_;
    std::shared_ptr<detail::AdSlot> slot_;
};

// The one rewarded video of the application; reach it through Ads::rewarded_video().
class RewardedVideoAd {
public:
    enum class Event { rewarded, failed_to_load, left_application };
    using Handler = std::function<void()>;

    void load(const AdRequest& request, const std::string& unit);
    // True when show() will play.
    bool is_loaded() const;
    // Plays the rewarded card when loaded (rewarded at the end of its countdown); otherwise
    // does nothing but log.
    void show();

    // Subscriptions are never dropped and stack: a handler subscribed n times runs n times
    // per event. The instance lives as long as the application, so a handler must not hold
    // on to anything that dies with a scene.
    void on_rewarded(Handler handler);
    void on_failed_to_load(Handler handler);
    void on_left_application(Handler handler);

    // Raises the event now, to every subscription in subscription order.
    void raise(Event event);

    RewardedVideoAd(const RewardedVideoAd&) = delete;
    RewardedVideoAd& operator=(const RewardedVideoAd&) = delete;

private:
    friend class Ads;
    explicit RewardedVideoAd(Ads& ads);
    std::vector<Handler>& handlers(Event event);
    void subscribe(Event event, Handler handler);

    Ads& ads_;
    std::shared_ptr<detail::AdSlot> slot_;
    std::vector<Handler> rewarded_, failed_, left_;
};

class Ads {
public:
    Ads(const Settings& settings, const engine::Log& log, Overlay& overlay);
    Ads(const Ads&) = delete;
    Ads& operator=(const Ads&) = delete;

    // The shared rewarded video.
    RewardedVideoAd& rewarded_video();

    // Whether loads succeed; starts at the setting. Decided when a load completes.
    void set_fill(bool on);

    // Completes the loads whose delay is over; call once per frame with real time.
    void update(float unscaled_dt);

    static constexpr float kLoadDelay = 0.5f;  // seconds from load to loaded or failed

private:
    friend class BannerView;
    friend class InterstitialAd;
    friend class RewardedVideoAd;

    // Starts the load when the slot can load; the answer ends the caller's log line.
    std::string request_load(const std::shared_ptr<detail::AdSlot>& slot);
    void loaded(const std::shared_ptr<detail::AdSlot>& slot);
    void write(const std::string& line) const { log_.write("ads: " + line); }

    const engine::Log& log_;
    Overlay& overlay_;
    bool fill_;
    std::vector<std::weak_ptr<detail::AdSlot>> loading_;
    std::unique_ptr<RewardedVideoAd> rewarded_;
};

}  // namespace services
