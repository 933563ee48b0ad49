#pragma once
// Every platform service of the game in one object: the app makes one, hands references to
// the game's components, calls update() once per frame with real time, feeds pointer presses
// to overlay().press() before the scene sees them, and draws overlay() above the scene.

#include "engine/date.hpp"
#include "engine/log.hpp"
#include "services/ads.hpp"
#include "services/games.hpp"
#include "services/overlay.hpp"
#include "services/recording_desktop.hpp"
#include "services/settings.hpp"
#include "services/share.hpp"
#include "services/web_links.hpp"

struct sqlite3;

namespace services {

class Services {
public:
    // The log, desktop, calendar and database (null for one in memory) must outlive this.
    Services(Settings settings, const engine::Log& log, Desktop& desktop,
             const engine::Calendar& calendar, sqlite3* db);
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    const Settings& settings() const { return settings_; }
    Overlay& overlay() { return overlay_; }
    Ads& ads() { return ads_; }
    Share& share() { return share_; }
    Links& links() { return links_; }
    GamesServices& games() { return games_; }

    // Ad loads first, then the cards' clocks: an ad that loads this frame can show at once.
    void update(float unscaled_dt);

private:
    Settings settings_;
    Overlay overlay_;
    Ads ads_;
    Share share_;
    Links links_;
    GamesServices games_;
};

}  // namespace services
