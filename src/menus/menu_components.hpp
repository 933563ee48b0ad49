#pragma once
// The menus' and the shop's components by the names scene files give them.

namespace engine {
class Registry;
}

namespace menus {

void register_components(engine::Registry& registry);

}  // namespace menus
