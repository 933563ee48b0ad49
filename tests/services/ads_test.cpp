/*
 * Steps the advertising service through a fresh World in each test and checks what the overlay
 * holds, which handlers ran and what was logged. A load is only a request that resolves some
 * frames later, so tests stop one frame short of a deadline, look, then step over it. Showing a
 * loaded ad hands it to the overlay, where passing frames and presses decide how it ends. The
 * rewarded video is one shared object reached through the service, while interstitials and banners
 * are made by the caller for a given unit.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/ui.hpp"
#include "fixture.hpp"

using services::AdPosition;
using services::AdRequest;
using services::AdSize;
using services::BannerView;
using services::InterstitialAd;
using services::Overlay;
using services::RewardedVideoAd;
using services_test::World;

namespace {

// Frames run at 60 a second. The edge is exact: after 29 frames a load is still pending, and the
// 30th completes it.
constexpr int kLoadFrames = 30;  // half a second of frames

struct Counts {
    int rewarded = 0, failed = 0, left = 0;
};

// Adds one subscription to each of the three events and replaces none, so calling it twice makes
// one event count 2. The handlers hold a reference to counts, which must therefore be alive
// whenever the video raises an event.
void subscribe(RewardedVideoAd& video, Counts& counts) {
    video.on_rewarded([&] { ++counts.rewarded; });
    video.on_failed_to_load([&] { ++counts.failed; });
    video.on_left_application([&] { ++counts.left; });
}

TEST(Ads, ShowRequestsForAdsThatHaveNotLoadedOnlyLog) {
    World w;
    auto& ads = w.services.ads();
    const auto& units = w.services.settings();

    InterstitialAd never_loaded(ads, units.interstitial_unit);
    never_loaded.show();
    EXPECT_EQ(w.last_line(),
              "ads: interstitial show unit=\"bouncefire-interstitial\" loaded=false");

    InterstitialAd still_loading(ads, units.interstitial_unit);
    still_loading.load(AdRequest{});
    w.run_frames(kLoadFrames - 1);
    // At frame 29 the load is one frame from done, and the show is still turned down.
    still_loading.show();
    EXPECT_FALSE(w.services.overlay().interstitial());

    RewardedVideoAd& video = ads.rewarded_video();
    Counts counts;
    subscribe(video, counts);
    video.show();
    EXPECT_EQ(w.last_line(), "ads: rewarded show unit=\"\" loaded=false");
    // Ten seconds outlast both a load and a full reward countdown, so a show that had been kept
    // for later would have surfaced by now.
    w.run_seconds(10);
    EXPECT_FALSE(w.services.overlay().rewarded());
    EXPECT_FALSE(w.services.overlay().modal());
    EXPECT_EQ(counts.rewarded + counts.failed + counts.left, 0);
}

TEST(Ads, LoadsCompleteAfterHalfASecondOfRealTime) {
    World w;
    RewardedVideoAd& video = w.services.ads().rewarded_video();
    video.load(AdRequest{}, w.services.settings().rewarded_unit);
    w.run_frames(kLoadFrames - 1);
    EXPECT_FALSE(video.is_loaded());
    w.run_frames(1);
    EXPECT_TRUE(video.is_loaded());
    EXPECT_TRUE(w.logged("ads: rewarded loaded unit=\"bouncefire-rewarded-continue\""));
}

TEST(Ads, EachEventReachesAHandlerOncePerSubscription) {
    World w;
    RewardedVideoAd& video = w.services.ads().rewarded_video();
    Counts counts;
    for (int i = 0; i < 3; ++i)
        subscribe(video, counts);

    // Raising runs the handlers before it returns: no frame has to pass, and no video has to be
    // loaded or on show.
    video.raise(RewardedVideoAd::Event::rewarded);
    EXPECT_EQ(counts.rewarded, 3);
    EXPECT_EQ(counts.failed, 0);
    EXPECT_EQ(counts.left, 0);
    EXPECT_EQ(w.last_line(), "ads: rewarded event rewarded subscriptions=3");

    video.raise(RewardedVideoAd::Event::left_application);
    video.raise(RewardedVideoAd::Event::failed_to_load);
    EXPECT_EQ(counts.left, 3);
    EXPECT_EQ(counts.failed, 3);
}

TEST(Ads, AHandlerSubscribedDuringAnEventJoinsFromTheNextOne) {
    World w;
    RewardedVideoAd& video = w.services.ads().rewarded_video();
    int runs = 0;
    // Each run of the outer handler adds an inner one. The first raise runs the outer alone,
    // giving 1. The second runs the outer and the inner added earlier, giving 3, while the inner
    // added just then waits. If new handlers joined at once, the first raise would already give 2.
    video.on_rewarded([&] {
        ++runs;
        video.on_rewarded([&] { ++runs; });
    });
    video.raise(RewardedVideoAd::Event::rewarded);
    EXPECT_EQ(runs, 1);
    video.raise(RewardedVideoAd::Event::rewarded);  // the first handler adds one more again
    EXPECT_EQ(runs, 3);
}

TEST(Ads, FillOffRaisesFailedToLoadAndARetryLoadsOnceFillReturns) {
    World w;
    auto& ads = w.services.ads();
    RewardedVideoAd& video = ads.rewarded_video();
    const std::string unit = w.services.settings().rewarded_unit;
    int failures = 0;
    // As the level does: a failed load asks for the next one at once.
    video.on_failed_to_load([&] {
        ++failures;
        // The retry starts from inside the failure event and gets a full wait of its own. It began
        // at frame 30, so it resolves at frame 60 and failures is still 1 when checked.
        video.load(AdRequest{}, unit);
    });

    ads.set_fill(false);
    video.load(AdRequest{}, unit);
    w.run_frames(kLoadFrames);
    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(video.is_loaded());
    EXPECT_TRUE(w.logged(
        "ads: rewarded failed to load unit=\"bouncefire-rewarded-continue\" reason=no-fill"));

    // The retry was requested while fill was off, yet it succeeds: fill counts at the moment a
    // load completes, not when it is asked for.
    ads.set_fill(true);
    w.run_frames(kLoadFrames);
    EXPECT_EQ(failures, 1);
    EXPECT_TRUE(video.is_loaded());
}

TEST(Ads, FillOffFromTheSettingsLeavesEveryKindUnloaded) {
    services::Settings settings = services::Settings::built_in();
    settings.ad_fill = false;
    World w(settings);
    auto& ads = w.services.ads();
    InterstitialAd interstitial(ads, settings.interstitial_unit);
    interstitial.load(AdRequest{});
    BannerView banner(ads, settings.banner_unit, AdSize::standard, AdPosition::bottom);
    banner.load(AdRequest{});
    // Without this show the strip would be absent anyway, and the check below would prove nothing
    // about fill.
    banner.show();
    w.run_seconds(1);
    EXPECT_FALSE(interstitial.is_loaded());
    EXPECT_FALSE(w.services.overlay().banner());
}

TEST(Ads, RewardedCardCountsDownFiveSecondsThenRewardsEverySubscription) {
    World w;
    RewardedVideoAd& video = w.services.ads().rewarded_video();
    video.load(AdRequest{}, w.services.settings().rewarded_unit);
    w.run_frames(kLoadFrames);
    Counts counts;
    video.show();
    // Subscribing after the show still earns the reward, since the subscriptions are looked up
    // when the countdown ends.
    subscribe(video, counts);
    subscribe(video, counts);

    // A reference to the overlay's own optional, so the later checks see the card change and
    // finally empty without fetching it again.
    const auto& card = w.services.overlay().rewarded();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->seconds_left, 5);
    EXPECT_EQ(card->countdown, "Reward in 5");
    EXPECT_FALSE(video.is_loaded());  // a video plays once

    // After 299 of 300 frames a sixtieth of a second remains. The seconds are rounded up, so the
    // card still reads 1 and no reward has come.
    w.run_frames(5 * 60 - 1);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->seconds_left, 1);
    EXPECT_EQ(counts.rewarded, 0);

    w.run_frames(1);
    EXPECT_FALSE(card);
    EXPECT_EQ(counts.rewarded, 2);
    w.run_seconds(6);
    EXPECT_EQ(counts.rewarded, 2);
    EXPECT_EQ(counts.failed + counts.left, 0);
}

TEST(Ads, ClosingTheRewardedCardEarlyGivesNoReward) {
    World w;
    RewardedVideoAd& video = w.services.ads().rewarded_video();
    video.load(AdRequest{}, w.services.settings().rewarded_unit);
    w.run_frames(kLoadFrames);
    Counts counts;
    video.show();
    subscribe(video, counts);
    w.run_seconds(2);

    auto& overlay = w.services.overlay();
    // Copied, because the card it belongs to is gone once the button is pressed.
    const engine::Rect close = overlay.rewarded()->close;
    EXPECT_TRUE(overlay.press({10, 640}));  // swallowed, card stays
    EXPECT_TRUE(overlay.rewarded());
    EXPECT_TRUE(overlay.press({close.x + 1, close.y + 1}));
    EXPECT_FALSE(overlay.rewarded());
    // Two seconds before closing and six after make eight, well past the five at which the reward
    // would have fallen due.
    w.run_seconds(6);
    EXPECT_EQ(counts.rewarded, 0);
}

TEST(Ads, TheCardsCloseButtonTakesAFingertipsBoxThoughDrawnSmaller) {
    World w;
    RewardedVideoAd& video = w.services.ads().rewarded_video();
    video.load(AdRequest{}, w.services.settings().rewarded_unit);
    w.run_frames(kLoadFrames);
    video.show();
    w.run_seconds(1);
    auto& overlay = w.services.overlay();
    const engine::Rect close = overlay.rewarded()->close;
    // The drawn button must be the narrower one, or margin would not be positive and the two
    // presses below would not tell the two boxes apart.
    ASSERT_LT(close.w, engine::kMinHitSize);
    const float margin = (engine::kMinHitSize - close.w) / 2;
    EXPECT_TRUE(overlay.press({close.x - margin - 1, close.center().y}));  // past the box
    EXPECT_TRUE(overlay.rewarded());
    EXPECT_TRUE(overlay.press({close.x - margin + 1, close.center().y}));  // off the drawn button
    EXPECT_FALSE(overlay.rewarded());
}

TEST(Ads, InterstitialCloseButtonAppearsAfterTwoSecondsAndOutlivesItsAd) {
    World w;
    auto& overlay = w.services.overlay();
    {
        // The ad lives only in this block. The overlay must hold the card by itself, without
        // pointing back to the ad.
        InterstitialAd ad(w.services.ads(), w.services.settings().interstitial_unit);
        ad.load(AdRequest{});
        w.run_frames(kLoadFrames);
        ad.show();
    }  // the scene that showed it is gone
    const auto& card = overlay.interstitial();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->rect, (engine::Rect{0, 0, engine::kCanvasWidth, engine::kCanvasHeight}));
    const engine::Vec2 on_close{card->close.x + 1, card->close.y + 1};

    w.run_frames(2 * 60 - 1);
    EXPECT_FALSE(card->close_visible);
    // The press still returns true: the card takes it, so it does not fall through to whatever
    // lies beneath.
    EXPECT_TRUE(overlay.press(on_close));  // the hidden button does not close it
    ASSERT_TRUE(card);

    w.run_frames(1);
    EXPECT_TRUE(card->close_visible);
    EXPECT_TRUE(overlay.press(on_close));
    EXPECT_FALSE(card);
    EXPECT_FALSE(overlay.modal());
}

TEST(Ads, AnInterstitialShowsAtMostOnce) {
    World w;
    InterstitialAd ad(w.services.ads(), w.services.settings().interstitial_unit);
    ad.load(AdRequest{});
    w.run_frames(kLoadFrames);
    ad.show();
    // The close button works only after two seconds. Pressed sooner, the card would stay up and
    // spoil the last check of this test.
    w.run_seconds(2);
    auto& overlay = w.services.overlay();
    overlay.press({overlay.interstitial()->close.x + 1, overlay.interstitial()->close.y + 1});

    ad.load(AdRequest{});
    EXPECT_EQ(w.last_line(),
              "ads: interstitial load unit=\"bouncefire-interstitial\" refused: already shown, "
              "create a new one");
    w.run_frames(kLoadFrames);
    ad.show();
    EXPECT_FALSE(overlay.interstitial());
}

TEST(Ads, BannerShownBeforeItLoadedAppearsOnceLoadedAtTheBottom) {
    World w;
    const auto& settings = w.services.settings();
    BannerView view(w.services.ads(), settings.banner_unit, AdSize::standard, AdPosition::bottom);
    view.load(AdRequest{});
    // Unlike an interstitial's, a banner's early show is remembered and takes effect when the load
    // completes.
    view.show();
    EXPECT_FALSE(w.services.overlay().banner());
    w.run_frames(kLoadFrames);
    auto strip = w.services.overlay().banner();
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->rect.y + strip->rect.h, engine::kCanvasHeight);
    EXPECT_EQ(strip->rect.w, engine::kCanvasWidth);
    EXPECT_FALSE(strip->promo.text.empty());
    EXPECT_TRUE(strip->promo.sprite.starts_with("sprites/"));
    EXPECT_FALSE(w.services.overlay().modal());
    EXPECT_FALSE(w.services.overlay().press({360, 1250}));  // the banner never takes a press
}

TEST(Ads, ANewBannerReplacesThePreviousAndDroppingItsViewHidesIt) {
    World w;
    const auto& settings = w.services.settings();
    auto& ads = w.services.ads();
    // Runs the load to its end before returning, so the banner is already on the overlay when the
    // caller receives its view.
    auto make_banner = [&] {
        BannerView view(ads, settings.banner_unit, AdSize::standard, AdPosition::bottom);
        view.load(AdRequest{});
        view.show();
        w.run_frames(kLoadFrames);
        return view;
    };
    std::optional<BannerView> view = make_banner();
    // A second handle to the first banner, kept alive so that the reset below can show the overlay
    // does not fall back to it.
    BannerView first = *view;
    const auto first_promo = w.services.overlay().banner()->promo.text;
    // The right side runs first, so the new banner is already up when the old view is overwritten,
    // and the strip must survive that.
    view = make_banner();  // the menu's panel close button does this
    auto strip = w.services.overlay().banner();
    ASSERT_TRUE(strip);
    EXPECT_NE(strip->promo.text, first_promo);

    view.reset();  // the menu is unloaded; an older view still alive does not come back
    EXPECT_FALSE(w.services.overlay().banner());
}

TEST(Ads, ConsoleSwitchesAreLogged) {
    World w;
    w.services.ads().set_fill(false);
    EXPECT_EQ(w.last_line(), "ads: fill off");
    // An event with no subscribers is still logged, with a count of 0, and its logged name differs
    // from the enumerator's.
    w.services.ads().rewarded_video().raise(RewardedVideoAd::Event::left_application);
    EXPECT_EQ(w.last_line(), "ads: rewarded event leaving-application subscriptions=0");
}

}  // namespace
