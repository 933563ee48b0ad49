#include "engine/store.hpp"

namespace engine {

// A key read with another kind than it holds reads as missing: each key has one kind.
std::int32_t Store::get_int(std::string_view key) const {
    auto v = find(key);
    if (auto* i = v ? std::get_if<std::int32_t>(&*v) : nullptr) return *i;
    return 0;
}

float Store::get_float(std::string_view key) const {
    auto v = find(key);
    if (auto* f = v ? std::get_if<float>(&*v) : nullptr) return *f;
    return 0.0f;
}

std::string Store::get_string(std::string_view key) const {
    auto v = find(key);
    if (auto* s = v ? std::get_if<std::string>(&*v) : nullptr) return *s;
    return {};
}

}  // namespace engine
