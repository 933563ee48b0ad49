#pragma once
// A player's progress as the board keeps it: every store key with its kind and value, kept as
// JSON (services/store_json.hpp), so the store a replay starts from is, to the bit, the one an
// earlier replay left.

#include <nlohmann/json.hpp>
#include <string>

#include "services/store_json.hpp"

namespace board {

using Progress = services::StoreEntries;

inline nlohmann::json progress_json(const Progress& p) {
    return nlohmann::json::parse(services::store_values_json(p));
}
inline Progress progress_from_json(const nlohmann::json& j) {
    return services::store_values_from_json(j.dump());
}

// Writes a fresh store file holding exactly these values; reads one back.
void write_store_file(const std::string& path, const Progress& progress);
Progress read_store_file(const std::string& path);

}  // namespace board
