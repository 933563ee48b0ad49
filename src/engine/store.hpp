#pragma once
// The persistent key-value store: 32-bit integers, 32-bit floats and strings.
// A key that was never written reads as 0, 0.0 or "". Each key keeps the kind it was
// last written with, so tools can print it as what it is.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

using StoreValue = std::variant<std::int32_t, float, std::string>;

class Store {
public:
    virtual ~Store() = default;

    std::int32_t get_int(std::string_view key) const;
    float get_float(std::string_view key) const;
    std::string get_string(std::string_view key) const;

    void set_int(std::string_view key, std::int32_t value) { put(key, value); }
    void set_float(std::string_view key, float value) { put(key, value); }
    void set_string(std::string_view key, std::string value) { put(key, std::move(value)); }

    // The stored value with its kind, or nothing when the key was never written.
    virtual std::optional<StoreValue> find(std::string_view key) const = 0;
    virtual void put(std::string_view key, StoreValue value) = 0;
    // Every key written so far with its value, in key order.
    virtual std::vector<std::pair<std::string, StoreValue>> values() const = 0;

    // Makes every write so far durable. Cheap when nothing changed since the last flush.
    virtual void flush() {}
};

}  // namespace engine
