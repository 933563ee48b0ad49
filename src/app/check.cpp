#include "app/check.hpp"

#include "app/components.hpp"
#include "app/game.hpp"
#include "engine/library.hpp"
#include "engine/registry.hpp"

namespace app {

int check_data(const Options& options, std::ostream& out, std::ostream& err) {
    engine::Registry registry;
    register_components(registry);
    engine::SceneLibrary library(data_dir(options), registry);
    auto faults = library.check();
    for (auto& f : faults)
        err << "error: " << f << '\n';
    if (!faults.empty()) return 1;
    out << "scene data: " << library.scene_count() << " scenes, every template and style fits\n";
    return 0;
}

}  // namespace app
