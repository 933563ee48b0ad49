#pragma once
// A full set of services on a recording desktop, a fixed date and a captured log.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/date.hpp"
#include "engine/log.hpp"
#include "services/services.hpp"

namespace services_test {

struct World {
    engine::Log log;
    engine::LogCapture captured{log};
    services::RecordingDesktop desktop;
    engine::Calendar calendar;
    services::Services services;

    explicit World(services::Settings settings = services::Settings::built_in(),
                   sqlite3* db = nullptr)
        : services(std::move(settings), log, desktop, calendar, db) {
        calendar.set_today({2024, 5, 17});
    }

    // Frames of 1/60 s, as the headless game runs them.
    void run_frames(int frames) {
        for (int i = 0; i < frames; ++i)
            services.update(1.0f / 60);
    }
    void run_seconds(float seconds) { run_frames(static_cast<int>(seconds * 60 + 0.5f)); }

    bool logged(const std::string& line) const {
        return std::find(captured.lines.begin(), captured.lines.end(), line) !=
               captured.lines.end();
    }
    std::string last_line() const { return captured.lines.empty() ? "" : captured.lines.back(); }
};

}  // namespace services_test
