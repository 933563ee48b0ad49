#pragma once
// Token buckets by key (a player, an address): `burst` requests at once, then `per_minute`.
// Buckets full again are forgotten, so the table holds only recent callers.

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace board {

class RateLimit {
public:
    RateLimit(double per_minute, double burst) : per_second_(per_minute / 60), burst_(burst) {}
    // True when the key may make one more request now.
    bool allow(const std::string& key);

private:
    struct Bucket {
        double tokens;
        std::chrono::steady_clock::time_point at;
    };
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
    double per_second_, burst_;
    std::size_t calls_ = 0;
};

}  // namespace board
