/*
 * Builds the services around one settings object and one overlay.
 */
#include "services/services.hpp"

namespace services {

// The parts below are given settings_, the member, since the settings parameter is already moved
// from by then.
Services::Services(Settings settings, const engine::Log& log, Desktop& desktop,
                   const engine::Calendar& calendar, sqlite3* db)
    : settings_(std::move(settings)),
      overlay_(log),
      ads_(settings_, log, overlay_),
      share_(log, desktop, overlay_),
      links_(log, desktop, overlay_),
      games_(settings_, log, calendar, overlay_, db) {}

void Services::update(float unscaled_dt) {
    ads_.update(unscaled_dt);
    overlay_.update(unscaled_dt);
}

}  // namespace services
