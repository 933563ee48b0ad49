// Every scene file and every template it names loads and resolves with the game's own
// component table: a broken reference fails here, not in front of a player.
#include <gtest/gtest.h>

#include <filesystem>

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
