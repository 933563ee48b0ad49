/*
 * Computes an effect's live particles directly from its age, with no stepping from frame to frame.
 * For each particle index it finds the latest emission round and walks back through the older ones
 * still alive. unit() supplies the variation, so the same seed, index and round give the same
 * particle at any age.
 */
#include "platform/sdl/particles.hpp"

#include <cmath>
#include <cstdint>

namespace platform {

namespace {
// A small integer hash turned into [0, 1): one value per particle, emission and purpose.
float unit(std::uint32_t seed, std::uint32_t particle, std::uint32_t round, std::uint32_t salt) {
    std::uint32_t h =
        seed ^ (particle * 0x9E3779B9u) ^ (round * 0x85EBCA6Bu) ^ (salt * 0xC2B2AE35u);
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    // 24 bits fit a float exactly, so the result stays below 1; converting all 32 could round up
    // to 1.
    return static_cast<float>(h >> 8) / static_cast<float>(1u << 24);
}
}  // namespace

std::vector<Particle> particles_at(const engine::ParticleEffect& e, engine::Vec2 origin) {
    std::vector<Particle> out;
    if (e.count <= 0 || e.lifetime <= 0) return out;
    const float age = e.age();
    const float duration = e.duration > 0 ? e.duration : e.lifetime;
    for (int i = 0; i < e.count; ++i) {
        // Particle i leaves at an even share of the emission time, every round when looping.
        float first = duration * static_cast<float>(i) / static_cast<float>(e.count);
        if (age < first) continue;
        // With count 4, duration 2, lifetime 3 and age 5, particle 1 first leaves at 0.5 and its
        // latest round is floor(4.5 / 2) = 2. Rounds 2 and 1 have lived 0.5 and 2.5 and are drawn;
        // round 0, at 4.5, ends the loop, as earlier rounds are older still.
        int round = e.loop ? static_cast<int>(std::floor((age - first) / duration)) : 0;
        for (; round >= 0; --round) {
            float life = age - first - static_cast<float>(round) * duration;
            if (life >= e.lifetime) break;
            auto r = static_cast<std::uint32_t>(round);
            float angle = unit(e.seed(), i, r, 1) * 2 * engine::kPi;
            float speed = e.speed * (0.45f + 0.55f * unit(e.seed(), i, r, 2));
            float k = life / e.lifetime;
            Particle p;
            p.position = {
                origin.x + std::cos(angle) * speed * life,
                origin.y + std::sin(angle) * speed * life - 0.5f * e.gravity * life * life};
            p.size = e.start_size * (0.7f + 0.3f * unit(e.seed(), i, r, 3)) * (1 - 0.6f * k);
            // Fades slowly at first: alpha is still 0.75 at half the lifetime.
            p.alpha = 1 - k * k;
            out.push_back(p);
        }
    }
    return out;
}

}  // namespace platform
