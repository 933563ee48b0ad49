// Every scene file and every template it names loads and resolves with the game's own
// component table: a broken reference fails here, not in front of a player.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "app/components.hpp"
#include "engine/library.hpp"
#include "engine/registry.hpp"

TEST(GameData, EverySceneAndTemplateLoads) {
    engine::Registry registry;
    app::register_components(registry);
    engine::SceneLibrary library(BF_DATA_DIR, registry);
    ASSERT_EQ(library.scene_count(), 4);
    EXPECT_NO_THROW(library.load_all());
    auto templates = std::filesystem::path(BF_DATA_DIR) / "scenes" / "templates";
    if (!std::filesystem::is_directory(templates)) return;
    for (auto& entry : std::filesystem::directory_iterator(templates))
        EXPECT_NO_THROW(library.find_template(entry.path().stem().string())) << entry.path();
}

// A link the game hands out must lead somewhere: no stand-in domain, no app id of zeros. A
// link that is not known yet stays empty in the settings, and its button hides.
TEST(GameData, NoDataFileHoldsAPlaceholderLink) {
    const std::regex placeholder(R"(example\.(com|org|net)|\bid=?0{6,}\b|localhost)",
                                 std::regex::icase);
    int files = 0;
    for (const char* folder : {"scenes", "assets"})
        for (auto& entry : std::filesystem::recursive_directory_iterator(
                 std::filesystem::path(BF_DATA_DIR) / folder)) {
            auto ext = entry.path().extension();
            if (ext != ".json" && ext != ".txt" && ext != ".svg") continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            std::smatch found;
            const std::string all = text.str();
            EXPECT_FALSE(std::regex_search(all, found, placeholder))
                << entry.path() << " holds \"" << found.str() << "\"";
            ++files;
        }
    EXPECT_GT(files, 10);
}
