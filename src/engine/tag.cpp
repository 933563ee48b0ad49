/*
 * Numbers tags through one table that intern_tag fills and find_tag only reads.
 */
#include "engine/tag.hpp"

#include <map>
#include <string>

namespace engine {

namespace {
std::map<std::string, TagId, std::less<>>& tags() {
    static std::map<std::string, TagId, std::less<>> table;
    return table;
}
}  // namespace

TagId intern_tag(std::string_view tag) {
    auto& table = tags();
    if (auto it = table.find(tag); it != table.end()) return it->second;
    // The size before the insert is the next free id, 0 for the first tag, as nothing is erased.
    const auto id = static_cast<TagId>(table.size());
    table.emplace(std::string(tag), id);
    return id;
}

TagId find_tag(std::string_view tag) {
    const auto& table = tags();
    auto it = table.find(tag);
    return it == table.end() ? kNoSuchTag : it->second;
}

}  // namespace engine
