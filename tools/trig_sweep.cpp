// Every float in a range through the engine's sine and cosine, against the C library's:
//   build/trig_sweep [FROM TO]      (-2 pi to 2 pi by default)
// prints, per function, how many inputs differ from the C library, by how many units in the
// last place at most, and a hash of all the engine's results, which must be the same on every
// build (the browser's too: build this file with em++ and run it under node). Then the same for
// atan2 over a grid of points. Minutes of CPU, so it is a tool, not a test.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/fnv1a.hpp"
#include "engine/portable_math.hpp"

namespace {

std::int64_t ordered(float v) {
    std::int32_t i;
    std::memcpy(&i, &v, sizeof i);
    return i < 0 ? -static_cast<std::int64_t>(i & 0x7fffffff) : i;
}

struct Tally {
    const char* name;
    std::uint64_t differ = 0, worst = 0;
    engine::Fnv1a hash;
    float worst_at = 0;
    void add(float at, float ours, float theirs) {
        std::uint32_t bits;
        std::memcpy(&bits, &ours, sizeof bits);
        hash.little_endian(bits, 4);
        if (ours == theirs && std::signbit(ours) == std::signbit(theirs)) return;
        if (std::isnan(ours) && std::isnan(theirs)) return;
        ++differ;
        std::uint64_t d = static_cast<std::uint64_t>(std::llabs(ordered(ours) - ordered(theirs)));
        if (d > worst) worst = d, worst_at = at;
    }
    void print(std::uint64_t n) const {
        std::printf("%-6s inputs=%llu differ=%llu max_ulp=%llu (at %a) hash=%016llx\n", name,
                    static_cast<unsigned long long>(n), static_cast<unsigned long long>(differ),
                    static_cast<unsigned long long>(worst), static_cast<double>(worst_at),
                    static_cast<unsigned long long>(hash.value()));
    }
};

float next_up(float v) {
    return std::nextafter(v, INFINITY);
}

}  // namespace

int main(int argc, char** argv) {
    float from = -6.2831855f, to = 6.2831855f;
    if (argc == 3) from = std::strtof(argv[1], nullptr), to = std::strtof(argv[2], nullptr);
    Tally s{"sin"}, c{"cos"}, sc{"sincos"};
    std::uint64_t n = 0;
    for (float x = from; x <= to; x = next_up(x), ++n) {
        s.add(x, engine::portable::sin(x), std::sin(x));
        c.add(x, engine::portable::cos(x), std::cos(x));
        float ps, pc;
        engine::portable::sincos(x, ps, pc);
        sc.add(x, ps, std::sin(x));
        sc.add(x, pc, std::cos(x));
        if (x == to) break;
    }
    s.print(n);
    c.print(n);
    sc.print(2 * n);
    Tally a{"atan2"};
    std::uint64_t m = 0;
    for (int i = -2000; i <= 2000; ++i)
        for (int j = -2000; j <= 2000; ++j, ++m) {
            float y = static_cast<float>(i) * 0.0137f, x = static_cast<float>(j) * 0.0091f;
            a.add(y, engine::portable::atan2(y, x), std::atan2(y, x));
        }
    a.print(m);
}
