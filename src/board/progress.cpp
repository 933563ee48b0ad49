#include "board/progress.hpp"

#include <stdexcept>

#include "engine/log.hpp"
#include "engine/sqlite_store.hpp"

namespace board {

nlohmann::json progress_json(const Progress& progress) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [key, value] : progress) {
        if (auto* i = std::get_if<std::int32_t>(&value))
            out[key] = {"int", *i};
        else if (auto* f = std::get_if<float>(&value))
            out[key] = {"float", *f};
        else
            out[key] = {"string", std::get<std::string>(value)};
    }
    return out;
}

Progress progress_from_json(const nlohmann::json& json) {
    if (!json.is_object()) throw std::invalid_argument("progress: expected an object");
    Progress out;
    for (const auto& [key, pair] : json.items()) {
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string())
            throw std::invalid_argument("progress: \"" + key + "\" is not [kind, value]");
        const std::string kind = pair[0];
        const auto& v = pair[1];
        if (kind == "int" && v.is_number_integer())
            out.emplace_back(key, v.get<std::int32_t>());
        else if (kind == "float" && v.is_number())
            out.emplace_back(key, v.get<float>());
        else if (kind == "string" && v.is_string())
            out.emplace_back(key, v.get<std::string>());
        else
            throw std::invalid_argument("progress: \"" + key + "\" has a bad kind or value");
    }
    return out;
}

void write_store_file(const std::string& path, const Progress& progress) {
    engine::Log quiet;
    auto store = engine::SqliteStore::open(path, quiet);
    for (const auto& [key, value] : progress)
        store->put(key, value);
    store->flush();
}

Progress read_store_file(const std::string& path) {
    engine::Log quiet;
    return engine::SqliteStore::open(path, quiet)->entries();
}

}  // namespace board
