#include "app/components.hpp"

#include "engine/registry.hpp"

namespace app {

void register_components(engine::Registry& r) {
    r.add_engine_components();
}

}  // namespace app
