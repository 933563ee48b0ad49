#pragma once
// JSON text as the game's data files are read: the JSON library alone keeps the last of a key
// given twice in one object, which hides a mistake; here it is an error naming its place.

#include <nlohmann/json_fwd.hpp>

#include <string_view>

namespace engine {

// Parses the text. Throws DataError "/JSON/POINTER: the key \"K\" is given twice" for a repeated
// key (the caller puts the file's name in front), and the library's own exception for broken
// syntax or a number beyond a double.
nlohmann::json parse_json(std::string_view text);

}  // namespace engine
