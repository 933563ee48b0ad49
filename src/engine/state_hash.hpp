#pragma once
// One number over the whole simulated state, to tell whether two runs, or two builds, computed
// the same frames: the clock, the random source, every live object's transform and activity,
// every body's position, rotation and velocity as Box2D holds them, the touching contacts, the
// counts, and every value in the store. Floats enter by their bits, in the objects' creation
// slots' order and the store's key order, so equal states give equal numbers everywhere.

#include <cstdint>

#include "engine/engine.hpp"

namespace engine {

std::uint64_t state_hash(Engine& engine);

}  // namespace engine
