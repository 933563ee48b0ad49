#pragma once
// FNV-1a over 64 bits: the byte hash behind the state hash, the play version and the sweeps'
// digests. Fast and the same on every build; it tells runs and data apart, it guards nothing.

#include <cstdint>
#include <string_view>

namespace engine {

class Fnv1a {
public:
    Fnv1a() = default;
    // Another starting value, for digests first recorded with one.
    explicit Fnv1a(std::uint64_t basis) : h_(basis) {}

    void byte(unsigned char c) { h_ = (h_ ^ c) * 0x100000001b3; }
    void bytes(std::string_view s) {
        for (unsigned char c : s)
            byte(c);
    }
    // A number's bytes, least significant first whatever the machine's order.
    void little_endian(std::uint64_t bits, int size) {
        for (int i = 0; i < size; ++i)
            byte(static_cast<unsigned char>(bits >> (8 * i)));
    }
    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 0xcbf29ce484222325;
};

}  // namespace engine
