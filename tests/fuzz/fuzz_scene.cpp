// The scene loader on any text as a scene file, next to the game's own templates, assets and
// scene parts; a scene that loads is played for a few frames, so whatever the loader lets
// through meets the physics and the components' hooks.
#include <nlohmann/json.hpp>

#include "app/components.hpp"
#include "engine/engine.hpp"
#include "engine/library.hpp"
#include "engine/load_context.hpp"
#include "engine/memory_store.hpp"
#include "harness.hpp"

namespace {
namespace fs = std::filesystem;

const fs::path& data_dir() {
    static const fs::path dir = [] {
        fs::path d = fuzz::scratch() / "data";
        const fs::path game = BF_DATA_DIR;
        fs::create_directories(d / "scenes");
        std::error_code ec;
        fs::create_directory_symlink(game / "assets", d / "assets", ec);
        fs::create_directory_symlink(game / "scenes" / "templates", d / "scenes" / "templates", ec);
        for (const auto& e : fs::directory_iterator(game / "scenes"))
            if (e.is_regular_file() && e.path().filename() != "build.json")
                fs::create_symlink(e.path(), d / "scenes" / e.path().filename(), ec);
        fuzz::write_file(d / "scenes" / "build.json", R"({"scenes": ["fuzzed.json"]})");
        return d;
    }();
    return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& dir = data_dir();
    fuzz::write_file(dir / "scenes" / "fuzzed.json", fuzz::as_text(data, size));
    engine::Registry registry;
    app::register_components(registry);
    engine::SceneLibrary library(dir, registry);
    engine::MemoryStore store;
    engine::Log log;
    engine::Engine engine(store, log, registry, library);
    try {
        engine.load_scene(0);
    } catch (const engine::DataError&) {
        return 0;  // refused with its message: what a broken file should get
    }
    for (int i = 0; i < 3; ++i)
        engine.frame();
    return 0;
}
