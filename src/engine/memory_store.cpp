/*
 * Lookups and writes share one sorted map: find hands back a copy, or nullopt for an absent key,
 * and put adds or overwrites.
 */
#include "engine/memory_store.hpp"

namespace engine {

std::optional<StoreValue> MemoryStore::find(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void MemoryStore::put(std::string_view key, StoreValue value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else {
        it->second = std::move(value);
    }
}

}  // namespace engine
