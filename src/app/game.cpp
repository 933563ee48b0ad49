/*
 * Sets up one run of the game, routes pointer and key input, and steps frames. The constructor
 * builds from the bottom up: log, store, component table, scene files, engine, services and last
 * the optional online board, since later parts are handed references to earlier ones. A press or
 * the back key is offered to the services' overlay first and reaches the scene only when the
 * overlay declines it. Each frame steps the engine, then the services, then the caller's hook.
 */
#include "app/game.hpp"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <string_view>

#include "app/components.hpp"
#include "core/progress.hpp"
#include "core/scenes.hpp"
#include "engine/memory_store.hpp"
#include "engine/sqlite_store.hpp"

namespace app {

namespace {
constexpr std::string_view kSaveReset = "Your saved progress could not be read and was reset";
constexpr std::string_view kSaveMended =
    "Your saved progress was damaged; what could still be read is kept";
// Long enough to read a sentence about lost progress.
constexpr float kNoticeLength = 5;
}  // namespace

std::filesystem::path data_dir(const Options& options) {
    if (options.data) return *options.data;
    // An installed game finds its data beside its binary (bin/ and share/bouncefire/), wherever
    // the package put both; a build runs on the sources' data.
    std::error_code ec;
    // With an error code passed in, a failed lookup does not throw; it leads to the build's data
    // folder below.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // A binary at /usr/bin/bouncefire gives /usr/share/bouncefire; it counts as installed only
        // if a scenes folder is there.
        const auto installed = exe.parent_path().parent_path() / "share" / "bouncefire";
        if (std::filesystem::is_directory(installed / "scenes", ec)) return installed;
    }
    return BF_DATA_DIR;
}

std::filesystem::path icon_file(const Options& options) {
    return data_dir(options) / "assets" / "icon.svg";
}

Game::Game(const Options& options, services::Desktop* desktop) {
    if (options.log) {
        log_path_ = *options.log;
        log_file_.open(log_path_, std::ios::app);
        if (!log_file_) throw std::runtime_error(log_path_ + ": cannot open the log file");
        // The flush after each line makes a failed write show at once. The sink only keeps the
        // reason for the first failure; check_log is what turns it into an exception.
        log_.set_sink([this, verbose = options.verbose](std::string_view line) {
            log_file_ << line << '\n' << std::flush;
            if (!log_file_ && log_fault_.empty()) log_fault_ = std::strerror(errno);
            if (verbose) std::cerr << line << '\n';
        });
    } else {
        log_.set_sink([](std::string_view line) { std::cerr << line << '\n'; });
    }
    if (options.store)
        store_ = engine::SqliteStore::open(*options.store, log_);
    else
        store_ = std::make_unique<engine::MemoryStore>();
    register_components(registry_);
    library_ = std::make_unique<engine::SceneLibrary>(data_dir(options), registry_);
    engine_ = std::make_unique<engine::Engine>(*store_, log_, registry_, *library_);
    engine_->random().reseed(options.seed);
    // Null when the store is the in-memory one: the services then get no database and the notice
    // about a damaged save is skipped.
    auto* sqlite = dynamic_cast<engine::SqliteStore*>(store_.get());
    services_ = std::make_unique<services::Services>(
        services::Settings::load(data_dir(options) / "scenes" / "settings.json", log_), log_,
        desktop ? *desktop : headless_desktop_, engine_->calendar(),
        sqlite ? sqlite->database() : nullptr);
    if (sqlite && sqlite->set_aside())
        services_->overlay().show_toast(
            std::string(sqlite->recovered() > 0 ? kSaveMended : kSaveReset), kNoticeLength);
    // A save damaged or edited between runs, or changed by the console, is mended before the
    // next scene's components read it.
    auto mend = [this] {
        // Repaired counts are only logged, while a mended balance also shows the player a notice.
        for (const std::string& line : core::repair_counts(*store_))
            log_.write(line);
        if (auto balance = core::mend_balance(*store_)) {
            log_.write(balance->log);
            services_->overlay().show_toast(balance->notice, kNoticeLength);
        }
    };
    mend();
    // This takes the engine's single scene hook. Code that sets the hook later must call the one
    // it replaces, as Monkey does, or saves stop being mended between scenes.
    engine_->on_scene_changed = [mend](int) { mend(); };
    engine_->provide(*services_);

    // A --board value wins over the settings, and "off" becomes an empty address, which leaves
    // board_ null.
    const std::string board_url = options.board ? (*options.board == "off" ? "" : *options.board)
                                                : services_->settings().board_url;
    if (!board_url.empty()) {
        // A board that cannot start costs only a log line; the game goes on without it.
        try {
            board_ = std::make_unique<BoardLink>(*this, board_url);
            services_->games().set_online_board(&board_->client());
        } catch (const std::exception& e) {
            log_.write(std::string("board: ") + e.what());
        }
    }
}

// The order matters. The services let go of the board's client before the board is freed, and the
// engine goes before the services it was given; plain member order would destroy the services
// first. The flush comes last, after everything that holds the store is gone.
Game::~Game() {
    if (board_) {
        // What is left waits in the database for the next launch; quitting waits on nothing.
        board_->finish(0.5);
        services_->games().set_online_board(nullptr);
        board_.reset();
    }
    engine_.reset();
    services_.reset();
    if (store_) store_->flush();
}

void Game::pointer(bool pressed, engine::Vec2 canvas) {
    engine::Input& input = engine_->input();
    if (overlay_has_press_) {
        // The release ends the overlay's hold but is itself swallowed, so the scene never sees a
        // release without its press.
        if (!pressed) overlay_has_press_ = false;
        return;
    }
    // Only a fresh press is offered to the overlay. A drag that began in the scene stays the
    // scene's, even when it passes over a card.
    if (pressed && !input.raw_pressed() && services_->overlay().press(canvas)) {
        overlay_has_press_ = true;
        return;
    }
    input.set_raw(pressed, canvas);
}

namespace {
constexpr std::pair<Key, std::string_view> kKeyNames[] = {
    {Key::back, "escape"}, {Key::mute, "m"}, {Key::fullscreen, "f11"}};
}  // namespace

// The match is exact, so "F11" in capitals names no key.
std::optional<Key> key_named(std::string_view name) {
    for (const auto& [key, named] : kKeyNames)
        if (named == name) return key;
    return std::nullopt;
}

std::string_view key_name(Key key) {
    for (const auto& [k, named] : kKeyNames)
        if (k == key) return named;
    return {};
}

void Game::key(Key key) {
    switch (key) {
        case Key::back:
            if (services_->overlay().back()) return;
            if (const engine::Button* b = engine_->scene().back_button()) b->onclick.invoke();
            return;
        case Key::mute:
            core::toggle_sound(*store_);
            return;
        case Key::fullscreen:
            if (toggle_fullscreen) toggle_fullscreen();
            return;
    }
}

bool Game::at_rest() const {
    const engine::Engine& engine = *engine_;
    return engine.scene_index() == core::scenes::main_menu && !engine.load_pending() &&
           !engine.scene().back_button() && !services_->overlay().modal() &&
           !engine.input().raw_pressed() && !overlay_has_press_;
}

void Game::check_log() {
    // Without a log file there is nothing to check. Once a fault is recorded it is not cleared, so
    // each later call throws as well.
    if (!log_file_.is_open()) return;
    log_file_.flush();
    if (!log_file_ && log_fault_.empty()) log_fault_ = std::strerror(errno);
    if (!log_fault_.empty())
        throw std::runtime_error(log_path_ + ": cannot write the log file (" + log_fault_ + ")");
}

bool Game::sound_on() const {
    return core::sound_on(*store_);
}

void Game::frame(double dt) {
    engine_->frame(dt);
    services_->update(static_cast<float>(dt));
    if (after_frame) after_frame();
}

}  // namespace app
