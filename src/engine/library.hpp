#pragma once
// Scene files and object templates, read from the game's data folder:
//   scenes/build.json        {"scenes": ["menu.json", ...]}, by build index
//   scenes/NAME.json         {"objects": [...]}
//   scenes/templates/NAME.json  one object
// Each file is parsed once. Nothing in them can run code or name a file outside scenes/ and
// assets/.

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

    int scene_count();
    // Throw DataError naming the file, the place in it and what was expected.
    const Prefab& scene(int index);
    Template find_template(const std::string& name);
    // Reads every scene (and so every template they name): a data check.
    void load_all();

    const std::filesystem::path& data_dir() const { return data_dir_; }

private:
    friend class FileLoader;
    void read_build_list();

    std::filesystem::path data_dir_;
    const Registry& registry_;
    std::vector<std::string> build_;
    bool build_read_ = false;
    std::map<int, std::unique_ptr<Prefab>> scenes_;
    std::map<std::string, std::unique_ptr<Prefab>, std::less<>> templates_;
};

}  // namespace engine
