/*
 * Turns store entries into a JSON object and back, one [kind, value] pair for each key. Reading is
 * strict: the first entry that does not fit throws, so a caller gets the whole list or nothing.
 */
#include "services/store_json.hpp"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace services {

std::string store_values_json(const StoreEntries& entries) {
    // A JSON object holds a key once, so of two entries with the same key the later one stays.
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [key, value] : entries) {
        if (auto* i = std::get_if<std::int32_t>(&value))
            out[key] = {"int", *i};
        else if (auto* f = std::get_if<float>(&value))
            out[key] = {"float", *f};
        else
            out[key] = {"string", std::get<std::string>(value)};
    }
    return out.dump();
}

StoreEntries store_values_from_json(std::string_view text) {
    // With exceptions off, broken text gives a discarded value, which is no object, so the next
    // line refuses it too.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) throw std::invalid_argument("store values: expected an object");
    StoreEntries out;
    for (const auto& [key, pair] : json.items()) {
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string())
            throw std::invalid_argument("store values: \"" + key + "\" is not [kind, value]");
        const std::string kind = pair[0];
        const auto& v = pair[1];
        // The range is tested in 64 bits before narrowing: 2147483648 is refused, not wrapped to a
        // negative.
        if (kind == "int" && v.is_number_integer() && v.get<std::int64_t>() >= INT32_MIN &&
            v.get<std::int64_t>() <= INT32_MAX)
            out.emplace_back(key, v.get<std::int32_t>());
        else if (kind == "float" && v.is_number())
            out.emplace_back(key, v.get<float>());
        else if (kind == "string" && v.is_string())
            out.emplace_back(key, v.get<std::string>());
        else
            throw std::invalid_argument("store values: \"" + key + "\" has a bad kind or value");
    }
    return out;
}

}  // namespace services
