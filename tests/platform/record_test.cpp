// A session played in a window (offscreen, with synthetic mouse events) on a store with progress,
// and recorded, then replayed by the headless console on a store of its own: both must end in
// the same state, store and all.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/game.hpp"
#include "app/session.hpp"
#include "engine/engine.hpp"
#include "engine/state_hash.hpp"
#include "platform/sdl/front_end.hpp"

namespace fs = std::filesystem;

namespace {

std::string hex(std::uint64_t v) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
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
    std::string end_state;
    {
        platform::SdlFrontEnd front_end(
            {"Bouncefire", BF_DATA_DIR "/assets", {}, dir / "window.json"}, 0);
        app::Session session(played, front_end);
        // Progress the replay must start from too: a bought upgrade and a wider fan.
        session.game().store().set_int("power1", 40);
        session.game().store().set_int("power0", 30);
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
        end_state = "hash=" + hex(engine::state_hash(session.game().engine())) +
                    "\nstore score=" + std::to_string(session.game().store().get_int("score")) +
                    "\n";
    }

    std::ifstream rec(dir / "session.txt");
    std::stringstream text;
    text << rec.rdbuf();
    const std::string script = text.str();
    ASSERT_EQ(script.rfind("# bouncefire recording\n", 0), 0u) << script;
    EXPECT_NE(script.find("\n# store: int power1 40\n"), std::string::npos) << script;
    EXPECT_NE(script.find("\nload 0\n"), std::string::npos);
    EXPECT_NE(script.find("\npress "), std::string::npos);
    EXPECT_NE(script.find("\nmove "), std::string::npos);
    EXPECT_NE(script.find("\nrelease\n"), std::string::npos);

    // The replay is the shipped executable's headless console, in its own process, on a store
    // of its own, with two queries after the recording.
    std::string replay = "{ cat " + (dir / "session.txt").string() +
                         "; printf 'hash\\nstore score\\n'; } | " + std::string(BF_BINARY) +
                         " --headless --script - --log " + (dir / "log.txt").string() + " > " +
                         (dir / "out.txt").string();
    ASSERT_EQ(std::system(replay.c_str()), 0) << replay;
    std::ifstream out(dir / "out.txt");
    std::stringstream printed;
    printed << out.rdbuf();
    EXPECT_EQ(printed.str(), end_state);
    EXPECT_NE(end_state, "hash=0\nstore score=0\n");

    fs::remove_all(dir);
}

}  // namespace
