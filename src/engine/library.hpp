#pragma once
// Scene files and object templates, read from the game's data folder:
//   scenes/build.json        {"scenes": ["menu.json", ...], "layers": ["ball", ...]}: the
//                            scenes by build index, the collision layers by bit (optional)
//   scenes/styles.json       {"NAME": {"type": "label", fields...}}: shared field values a
//                            component takes with "style": "NAME" (optional)
//   scenes/NAME.json         {"objects": [...]}
//   scenes/templates/NAME.json  one object
// Fields a file leaves out keep the component's own defaults.
// Each file is parsed once. Nothing in them can run code or name a file outside scenes/ and
// assets/.

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/describe.hpp"
#include "engine/load_context.hpp"
#include "engine/prefab.hpp"

namespace engine {

class Registry;

class SceneLibrary {
public:
    SceneLibrary(std::filesystem::path data_dir, const Registry& registry);
    ~SceneLibrary();

    int scene_count();
    // Throw DataError naming the file, the place in it and what was expected.
    const Prefab& scene(int index);
    Template find_template(const std::string& name);
    // Reads every scene (and so every template they name): a data check.
    void load_all();
    // Reads every scene and every template file, going on past faults: one line per fault
    // (file, JSON pointer, what was expected), none when all is well.
    std::vector<std::string> check();

    const std::filesystem::path& data_dir() const { return data_dir_; }

private:
    friend class FileLoader;
    void read_build_list();
    void read_layers(const nlohmann::json& list);
    const nlohmann::json* style(const std::string& name);

    std::filesystem::path data_dir_;
    const Registry& registry_;
    std::vector<std::string> build_;
    std::vector<std::string> layers_;  // bit i is layers_[i]
    bool build_read_ = false;
    std::unique_ptr<nlohmann::json> styles_;
    // While checking, faults are noted here and reading goes on.
    std::vector<std::string>* faults_ = nullptr;
    std::map<int, std::unique_ptr<Prefab>> scenes_;
    std::map<std::string, std::unique_ptr<Prefab>, std::less<>> templates_;
};

}  // namespace engine
