#include "app/components.hpp"

#include "engine/registry.hpp"
#include "level/level_components.hpp"
#include "menus/menu_components.hpp"

namespace app {

// Each layer registers its own; the order is the engine's, the level's, then the menus'.
void register_components(engine::Registry& r) {
    r.add_engine_components();
    level::register_components(r);
    menus::register_components(r);
}

}  // namespace app
