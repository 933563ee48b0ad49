#pragma once
// What the platform services need to know about the product: its name, the links it hands
// out, and the identifiers of its ad units and leaderboard. They come from one data file,
// scenes/settings.json; the build keeps a copy of the shipped file as the built-in settings, so
// a missing or broken file still leaves a working game.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "engine/log.hpp"

namespace services {

struct Settings {
    std::string product_name;
    std::string android_store_link;
    // An empty link is not set: the buttons that would open it are hidden, and the share
    // message leaves it out.
    std::string ios_store_link;
    std::string maker_page_link;
    std::string more_games_link;
    std::string banner_unit;
    std::string interstitial_unit;
    std::string rewarded_unit;
    std::string leaderboard_id;
    bool ad_fill = false;                // house ads fill their loads
    bool games_services_online = false;  // sign-in can succeed
    // The online leaderboard (http://host:port); empty keeps the local board only.
    std::string board_url;

    // The shipped file's values, as the build copied them.
    static const Settings& built_in();

    // Reads the file over the built-in settings. Every problem writes one log line naming the
    // file and the spot (a JSON pointer, or the line and column of a syntax error) and keeps
    // the built-in value: a missing or unreadable file or broken JSON keeps them all, an
    // unknown key or a value of the wrong type keeps that key's only.
    static Settings load(const std::filesystem::path& file, const engine::Log& log);
    // The same reading, each problem told to `problem` as "FILE: SPOT: what" instead: a data
    // check refuses what the game would only log.
    static Settings load(const std::filesystem::path& file,
                         const std::function<void(const std::string&)>& problem);

    // The link under a key of the file ("maker_page_link"), or null for a key that names no
    // link.
    const std::string* link(std::string_view key) const;

    friend bool operator==(const Settings&, const Settings&) = default;
};

}  // namespace services
