#pragma once
// The level scene's components by the names scene files give them.

namespace engine {
class Registry;
}

namespace level {

void register_components(engine::Registry& registry);

}  // namespace level
