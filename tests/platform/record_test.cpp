// A session played in a window (offscreen, with synthetic mouse events) and recorded, then
// replayed by the headless console: both must leave the same store behind.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/game.hpp"
#include "app/session.hpp"
#include "engine/engine.hpp"
#include "platform/sdl/front_end.hpp"

namespace fs = std::filesystem;

namespace {

// Every row of the progress table, as text.
std::string store_rows(const fs::path& db_file) {
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2(db_file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return "cannot open " + db_file.string();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT key, kind, quote(value) FROM progress ORDER BY key", -1, &st,
                       nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < 3; ++c)
            out += std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, c))) + " ";
        out += '\n';
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

struct Player {
    app::Session& session;
    platform::SdlFrontEnd& front_end;
    float scale = 0.625f;  // the default 450 x 800 window over the 720 x 1280 canvas

    void mouse(Uint32 type, engine::Vec2 canvas) {
        SDL_Event e{};
        e.type = type;
        int x = static_cast<int>(canvas.x * scale), y = static_cast<int>(canvas.y * scale);
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = SDL_GetWindowID(front_end.window().sdl_window());
            e.motion.x = x;
            e.motion.y = y;
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.windowID = SDL_GetWindowID(front_end.window().sdl_window());
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(session.step());
    }
    engine::Vec2 world(float x, float y) {
        return session.game().engine().scene().world_to_screen({x, y});
    }
    void click(const char* name) {
        engine::Scene& scene = session.game().engine().scene();
        engine::GameObject* o = scene.find(name);
        if (!o || !o->active_in_hierarchy()) return;
        engine::Vec2 at = scene.rect_of(*o).center();
        mouse(SDL_MOUSEBUTTONDOWN, at);
        frames(2);
        mouse(SDL_MOUSEBUTTONUP, at);
        frames(30);
    }
};

TEST(Recording, ReplaysHeadlessToTheSameStore) {
    fs::path dir = fs::temp_directory_path() / ("bf_record_test_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("XDG_DATA_HOME", dir.c_str(), 1);

    app::Options played;
    played.store = (dir / "played.db").string();
    played.record = (dir / "session.txt").string();
    {
        platform::SdlFrontEnd front_end(
            {"Bouncefire", BF_DATA_DIR "/assets", {}, dir / "window.json"}, 0);
        app::Session session(played, front_end);
        session.begin();
        Player p{session, front_end};
        p.frames(30);
        p.click("dailyok");
        p.click("play");
        // Drag the tank to and fro, with quick taps between the drags.
        for (int round = 0; round < 4; ++round) {
            p.mouse(SDL_MOUSEBUTTONDOWN, p.world(0, -3));
            p.frames(5);
            for (int step = 0; step <= 40; ++step) {
                float x = (round % 2 ? 2.0f : -2.0f) * static_cast<float>(step) / 40;
                p.mouse(SDL_MOUSEMOTION, p.world(x, -3));
                p.mouse(SDL_MOUSEMOTION, p.world(x + 0.01f, -3));  // two moves in one frame
                p.frames(2);
            }
            p.mouse(SDL_MOUSEBUTTONUP, p.world(0, -3));
            p.mouse(SDL_MOUSEBUTTONDOWN, p.world(0.5f, -2.5f));  // down and up between frames
            p.mouse(SDL_MOUSEBUTTONUP, p.world(0.5f, -2.5f));
            p.frames(20);
        }
    }

    std::ifstream rec(dir / "session.txt");
    std::stringstream text;
    text << rec.rdbuf();
    const std::string script = text.str();
    ASSERT_EQ(script.rfind("# args: --seed ", 0), 0u) << script;
    EXPECT_NE(script.find("\nload 0\n"), std::string::npos);
    EXPECT_NE(script.find("\npress "), std::string::npos);
    EXPECT_NE(script.find("\nmove "), std::string::npos);
    EXPECT_NE(script.find("\nrelease\n"), std::string::npos);

    // The replay is the shipped executable's headless console, in its own process.
    std::string seed = script.substr(15, script.find('\n') - 15);
    std::string replay = std::string(BF_BINARY) + " --headless --seed " + seed + " --store " +
                         (dir / "replayed.db").string() + " --script " +
                         (dir / "session.txt").string() + " --log " + (dir / "log.txt").string() +
                         " > " + (dir / "out.txt").string() + " 2>&1";
    ASSERT_EQ(std::system(replay.c_str()), 0) << replay;
    std::string a = store_rows(dir / "played.db"), b = store_rows(dir / "replayed.db");
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);

    fs::remove_all(dir);
}

}  // namespace
