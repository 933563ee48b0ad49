/*
 * Draws each part of the services' overlay that is present into one sketch, from back to front.
 * overlay_sketch adds the banner, leaderboard, interstitial, rewarded card and toast in that
 * order, so a later part lies over an earlier one. Positions come from the rectangles in the
 * overlay's model; the helpers place art and text inside them and change nothing in the model.
 */
#include "app/overlay_art.hpp"

#include <algorithm>
#include <string>

namespace app {

namespace {

using engine::Align;
using engine::Color;
using engine::Rect;

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kDim{0, 0, 0, 0.6f};
constexpr Color kInk{0.11f, 0.14f, 0.25f, 1};
constexpr Color kFaintInk{0.198f, 0.252f, 0.45f, 1};
// Panel titles, as the scenes style theirs: gold with a thick ink outline.
constexpr Color kGold{1, 0.827f, 0.302f, 1};
constexpr float kTitleOutline = 4;
constexpr Rect kWholeCanvas{0, 0, engine::kCanvasWidth, engine::kCanvasHeight};

void banner(engine::Sketch& s, const services::BannerStrip& b) {
    const Rect& r = b.rect;
    s.image("sprites/ui/banner_back.svg", r);
    // With a height of 100 the icon is 80 wide and spans 15 to 95 from the left edge; the text
    // begins at 100 and its box stops 10 short of the right edge.
    float icon = r.h * 0.8f;
    s.image(b.promo.sprite, {r.x + r.h * 0.15f, r.y + r.h * 0.1f, icon, icon});
    s.text(b.promo.text, {r.x + r.h, r.y, r.w - r.h * 1.1f, r.h}, r.h * 0.3f, kWhite);
}

void leaderboard(engine::Sketch& s, const services::LeaderboardPanel& lb) {
    s.bleeding_fill(kWholeCanvas, kDim);
    const Rect& r = lb.rect;
    s.image("sprites/ui/panel.svg", r);
    s.text(lb.title, {r.x + 100, r.y + 30, r.w - 200, 80}, 52, kGold, Align::center, kTitleOutline,
           kInk);
    s.text(lb.best, {r.x, r.y + 110, r.w, 60}, 34, kInk);
    // Ten rows fit between the 170 above them and the 50 left below: a panel 720 high gives rows
    // of 50, and from 860 up they stay at 64.
    float row_h = std::min(64.0f, (r.h - 220) / 10);
    for (std::size_t i = 0; i < lb.rows.size(); ++i) {
        const auto& row = lb.rows[i];
        float y = r.y + 170 + row_h * static_cast<float>(i);
        s.text(std::to_string(row.rank) + ".", {r.x + 40, y, 80, row_h}, 32, kInk, Align::left);
        s.text(std::to_string(row.score), {r.x + 120, y, r.w - 400, row_h}, 32, kInk, Align::left);
        s.text(row.date, {r.x + r.w - 280, y, 240, row_h}, 26, kFaintInk, Align::right);
    }
    s.text(lb.note, {r.x, r.y + r.h / 2 - 40, r.w, 80}, 40, kInk);
    // The same red close button as the scenes' own panels.
    const Rect& c = lb.close;
    s.image("sprites/ui/button_red.svg", c);
    s.image("sprites/ui/close.svg",
            {c.x + c.w * 0.21f, c.y + c.h * 0.21f, c.w * 0.58f, c.h * 0.58f});
}

// Both kinds of ad card share this. Its text box ends at 0.82 of the height, which leaves room for
// the rewarded card's countdown at 0.84.
void card(engine::Sketch& s, const Rect& r, const services::Promo& promo) {
    s.bleeding_fill(kWholeCanvas, kDim);
    s.image("sprites/ui/ad_card.svg", r);
    float icon = std::min(r.w, r.h) * 0.45f;
    s.image(promo.sprite, {r.x + (r.w - icon) / 2, r.y + r.h * 0.18f, icon, icon});
    s.text(promo.text, {r.x + 30, r.y + r.h * 0.62f, r.w - 60, r.h * 0.2f}, 40, kInk);
}

}  // namespace

engine::Sketch overlay_sketch(const services::Overlay& overlay) {
    engine::Sketch s;
    if (auto b = overlay.banner()) banner(s, *b);
    if (const auto& lb = overlay.leaderboard()) leaderboard(s, *lb);
    if (const auto& i = overlay.interstitial()) {
        card(s, i->rect, i->promo);
        if (i->close_visible) s.image("sprites/ui/close.svg", i->close);
    }
    if (const auto& rw = overlay.rewarded()) {
        card(s, rw->rect, rw->promo);
        const Rect& r = rw->rect;
        s.text(rw->countdown, {r.x, r.y + r.h * 0.84f, r.w, r.h * 0.12f}, 36, kInk);
        s.image("sprites/ui/close.svg", rw->close);
    }
    if (const auto& t = overlay.toast()) {
        const Rect& r = t->rect;
        s.image("sprites/ui/panel_dark.svg", r);
        // The text shrinks with a low toast: a height of 60 gives 27, and from about 76 up it
        // stays at 34.
        s.text(t->text, {r.x + 16, r.y, r.w - 32, r.h}, std::min(34.0f, r.h * 0.45f), kWhite);
    }
    return s;
}

}  // namespace app
