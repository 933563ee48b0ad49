#pragma once
// Store values as JSON text, kind and all: {"level": ["int", 3], "comp": ["float", 52.5],
// "coi": ["string", "12"]}, so a store read back holds the same bits. The online leaderboard
// and its client speak of starting progress this way.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/store.hpp"

namespace services {

using StoreEntries = std::vector<std::pair<std::string, engine::StoreValue>>;

std::string store_values_json(const StoreEntries& entries);
// Throws std::invalid_argument for anything that is not such an object.
StoreEntries store_values_from_json(std::string_view text);

}  // namespace services
