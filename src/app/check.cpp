#include "app/check.hpp"

#include "app/components.hpp"
#include "app/game.hpp"
#include "engine/library.hpp"
#include "engine/registry.hpp"
#include "services/settings.hpp"

namespace app {

int check_data(const Options& options, std::ostream& out, std::ostream& err) {
    engine::Registry registry;
    register_components(registry);
    engine::SceneLibrary library(data_dir(options), registry);
    auto faults = library.check();
    // The game takes what it can of a faulty settings file and logs the rest; a check refuses it.
    const auto settings = data_dir(options) / "scenes" / "settings.json";
    std::error_code ec;
    if (std::filesystem::exists(settings, ec))
        services::Settings::load(settings, [&](const std::string& problem) {
            faults.push_back("scenes/settings.json" + problem.substr(settings.string().size()));
        });
    for (auto& f : faults)
        err << "error: " << f << '\n';
    if (!faults.empty()) return 1;
    out << "scene data: " << library.scene_count() << " scenes, every template and style fits\n";
    return 0;
}

}  // namespace app
