#pragma once
// Every component the game's scene files may name: the engine's and each layer's own.

namespace engine {
class Registry;
}

namespace app {

void register_components(engine::Registry& registry);

}  // namespace app
