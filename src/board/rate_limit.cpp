/*
 * Refills each bucket from the time elapsed since its last use, under one mutex, so no timer is
 * needed; a sweep inside the same call erases full ones.
 */
#include "board/rate_limit.hpp"

#include <algorithm>

namespace board {

bool RateLimit::allow(const std::string& key) {
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(mutex_);
    auto refill = [&](Bucket& b) {
        double seconds = std::chrono::duration<double>(now - b.at).count();
        b.tokens = std::min(burst_, b.tokens + seconds * per_second_);
        b.at = now;
    };
    // Erasing a full bucket changes no answer, since an unknown key starts full too.
    if (++calls_ % 4096 == 0)
        for (auto it = buckets_.begin(); it != buckets_.end();) {
            refill(it->second);
            it = it->second.tokens >= burst_ ? buckets_.erase(it) : std::next(it);
        }
    auto [it, fresh] = buckets_.try_emplace(key, Bucket{burst_, now});
    if (!fresh) refill(it->second);
    if (it->second.tokens < 1) return false;
    it->second.tokens -= 1;
    return true;
}

}  // namespace board
