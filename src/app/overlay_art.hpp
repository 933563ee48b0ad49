#pragma once
// How the services' banner, cards, leaderboard and toast look: the overlay's model drawn as a
// sketch in the game's own art, for any front end to put above the scene.

#include "engine/sketch.hpp"
#include "services/overlay.hpp"

namespace app {

engine::Sketch overlay_sketch(const services::Overlay& overlay);

}  // namespace app
