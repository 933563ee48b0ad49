#pragma once
// Particles are never stored: each one's place, size and fade follow from the effect's seed
// and age, so a paused game shows still sparks and a replay shows the same ones.

#include <vector>

#include "engine/math.hpp"
#include "engine/visual.hpp"

namespace platform {

struct Particle {
    engine::Vec2 position;  // world units
    float size = 0;         // world units
    float alpha = 0;        // 0..1, times the effect's colour
};

// The live particles of an effect emitting from `origin`.
std::vector<Particle> particles_at(const engine::ParticleEffect& effect, engine::Vec2 origin);

}  // namespace platform
