// Every scene file and every template it names loads and resolves with the game's own
// component table: a broken reference fails here, not in front of a player.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/components.hpp"
#include "app/game.hpp"
#include "engine/engine.hpp"
#include "engine/library.hpp"
#include "engine/registry.hpp"
#include "engine/scene.hpp"
#include "engine/ui.hpp"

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

namespace {

bool word_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The stand-in a placeholder link is made of, or "" for none: a stand-in domain, or an id of
// six zeros or more ("id=000000", "id000000000").
std::string placeholder_in(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* domain : {"example.com", "example.org", "example.net", "localhost"})
        if (text.find(domain) != std::string::npos) return domain;
    for (auto at = text.find("id"); at != std::string::npos; at = text.find("id", at + 1)) {
        if (at > 0 && word_char(text[at - 1])) continue;
        std::size_t end = at + 2;
        if (end < text.size() && text[end] == '=') ++end;
        const std::size_t zeros = end;
        while (end < text.size() && text[end] == '0')
            ++end;
        if (end - zeros >= 6 && (end == text.size() || !word_char(text[end])))
            return text.substr(at, end - at);
    }
    return "";
}

}  // namespace

TEST(GameData, PlaceholderLinksAreSeen) {
    struct Case {
        const char* text;
        const char* found;
    };
    for (Case c :
         {Case{"https://Example.COM/game", "example.com"},
          Case{"http://localhost:8080/", "localhost"},
          Case{"apps.apple.com/app/id000000000", "id000000000"},
          Case{"details?id=000000", "id=000000"}, Case{"details?id=00000", ""},
          Case{"valid=0000000", ""}, Case{"id=1000000", ""}, Case{"sprites/ui/id_card.svg", ""}})
        EXPECT_EQ(placeholder_in(c.text), c.found) << c.text;
}

// A link the game hands out must lead somewhere: no stand-in domain, no app id of zeros. A
// link that is not known yet stays empty in the settings, and its button hides.
TEST(GameData, NoDataFileHoldsAPlaceholderLink) {
    int files = 0;
    for (const char* folder : {"scenes", "assets"})
        for (auto& entry : std::filesystem::recursive_directory_iterator(
                 std::filesystem::path(BF_DATA_DIR) / folder)) {
            auto ext = entry.path().extension();
            if (ext != ".json" && ext != ".txt" && ext != ".svg") continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            EXPECT_EQ(placeholder_in(text.str()), "") << entry.path();
            ++files;
        }
    EXPECT_GT(files, 10);
}

// An outline of the letters' own colour fills the holes of a 0 or an 8: the game-over
// screen's best score once read as a blob.
TEST(GameData, NoLabelIsOutlinedInItsOwnColour) {
    app::Options options;
    options.headless = true;
    app::Game game(options);
    for (int scene = 0; scene < game.library().scene_count(); ++scene) {
        game.engine().load_scene(scene);
        game.engine().scene().for_each_object([&](const engine::GameObject& o) {
            const auto* l = o.get<engine::Label>();
            if (!l || l->outline_width <= 0 || l->outline.a == 0) return;
            EXPECT_FALSE(l->outline.r == l->color.r && l->outline.g == l->color.g &&
                         l->outline.b == l->color.b)
                << "scene " << scene << ": " << o.name;
        });
    }
}
