#pragma once
// A player's progress as the board keeps it: every store key with its kind and value, as JSON
// ({"level": ["int", 3], "comp": ["float", 52.5], "coi": ["string", "12"]}), so the store a
// replay starts from is the one an earlier replay left, to the bit.

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/store.hpp"

namespace board {

using Progress = std::vector<std::pair<std::string, engine::StoreValue>>;

nlohmann::json progress_json(const Progress& progress);
// Throws std::invalid_argument for anything that is not such an object.
Progress progress_from_json(const nlohmann::json& json);

// Writes a fresh store file holding exactly these values; reads one back.
void write_store_file(const std::string& path, const Progress& progress);
Progress read_store_file(const std::string& path);

}  // namespace board
