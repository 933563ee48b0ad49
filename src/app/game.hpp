#pragma once
// Everything one run of the game owns, shared by the window and the headless console: the
// store, the log, the component table, the scene files and the engine.

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/board_link.hpp"
#include "app/options.hpp"
#include "engine/engine.hpp"
#include "engine/library.hpp"
#include "engine/log.hpp"
#include "engine/registry.hpp"
#include "engine/store.hpp"
#include "services/recording_desktop.hpp"
#include "services/services.hpp"

namespace app {

// The folder with scenes/ and assets/: --data, else the installed one beside the binary, else
// the one the build was made from.
std::filesystem::path data_dir(const Options& options);
// The game's icon, drawn from its own sprites, for the window and the desktop.
std::filesystem::path icon_file(const Options& options);

// The keys that act on the game, whatever sends them: the window's keyboard or the console.
enum class Key { back, mute, fullscreen };
// "escape", "m", "f11" (the keys the window answers), or nothing.
std::optional<Key> key_named(std::string_view name);
// The key's name as key_named reads it.
std::string_view key_name(Key key);

class Game {
public:
    // Throws std::runtime_error with one plain message when the store or log cannot be opened.
    // Without a desktop (headless runs) clipboard and browser calls are only recorded.
    explicit Game(const Options& options, services::Desktop* desktop = nullptr);
    ~Game();

    engine::Engine& engine() { return *engine_; }
    engine::Store& store() { return *store_; }
    engine::Log& log() { return log_; }
    engine::SceneLibrary& library() { return *library_; }
    services::Services& services() { return *services_; }
    // The online leaderboard, when one is set (--board, or board_url in the settings).
    BoardLink* board() { return board_.get(); }

    // One frame, then the services and the store catch up, then after_frame.
    void frame(double dt = engine::Engine::kStep);
    std::function<void()> after_frame;

    // The primary pointer at a canvas point. The services' cards and panels take a press
    // first; a press they take, through its release, never reaches the scene. The window
    // and the console both come this way, so a recorded session replays the same.
    void pointer(bool pressed, engine::Vec2 canvas);

    // Back closes or declines what is on top: a card or panel of the services first, else the
    // scene's back button (a panel's close, decline or OK button, the level's resume or pause
    // button beneath them all). Mute flips the sound switch kept in the store. Fullscreen asks
    // the window, when there is one.
    void key(Key key);
    bool sound_on() const;
    std::function<void()> toggle_fullscreen;

    // The player is between plays with nothing open: the main menu up, no panel of its own or
    // card of the services over it, no finger down and no scene on its way. Restarting the
    // whole game now (into a newer version of it) interrupts nothing.
    bool at_rest() const;

    // Throws std::runtime_error naming the log file when a line could not be written to it
    // (a full disk): the run ends with an error instead of a log that quietly lost lines.
    void check_log();

private:
    engine::Log log_;
    std::ofstream log_file_;
    std::string log_path_;
    std::string log_fault_;  // why the first line was lost, empty while none was
    std::unique_ptr<engine::Store> store_;
    engine::Registry registry_;
    std::unique_ptr<engine::SceneLibrary> library_;
    std::unique_ptr<engine::Engine> engine_;
    services::RecordingDesktop headless_desktop_;
    std::unique_ptr<services::Services> services_;
    bool overlay_has_press_ = false;
    std::unique_ptr<BoardLink> board_;
};

}  // namespace app
