#pragma once
// The one table of component names used in scene files.

namespace engine {
class Registry;
}

namespace app {

void register_components(engine::Registry& registry);

}  // namespace app
