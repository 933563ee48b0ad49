// The game in a browser tab: the game's session in an SDL window on the page's canvas, driven
// by the browser's frame callback.
// Real time decides how many game frames run: one per 1/60 s, whatever the display's rate, with
// a clamp so a stall (a hidden tab, a slow frame) never turns into a long fast-forward.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/board_link.hpp"
#include "app/console.hpp"
#include "app/session.hpp"
#include "engine/sqlite_store.hpp"
#include "platform/sdl/front_end.hpp"
#include "platform/web/draw_ratio.hpp"
#include "platform/web/frame_clock.hpp"

namespace {

constexpr const char* kSavedStore = "/save/progress.db";
// Without IndexedDB the store still works, on the browser's memory for this visit only.
constexpr const char* kMemoryStore = "/memory/progress.db";
constexpr const char* kNotKept = "Progress will not be kept in this browser";
// What the player does is recorded in the browser's memory, for window.bouncefire.recording().
constexpr const char* kRecording = "/recording.txt";

struct Page {
    std::unique_ptr<platform::SdlFrontEnd> front_end;
    std::unique_ptr<app::Session> session;
    platform::web::FrameClock clock;
    platform::web::DrawRatio draw_ratio{emscripten_get_device_pixel_ratio()};
    std::ostringstream answers;
    std::unique_ptr<app::Console> console;  // for window.bouncefire.query
    bool drawn = false;
    engine::SqliteStore* store = nullptr;  // the session's store, when it is a file
    bool handed_over = false;              // another tab owns the store now
    long long saved_changes = -1;
    // For the bench: each drawn callback's time in the game and the renderer, and frames run.
    std::vector<double> work_ms;
    long game_frames = 0;
    // The first menu opens once the online board has handed a ticket for the session (or is
    // out of reach), as the desktop waits for it, but without holding up the browser.
    bool begun = false;
    double begin_by_ms = 0;
    bool at_rest = false;  // as last told to the page
};
Page* page = nullptr;

// The store's file lives in memory, and IndexedDB keeps whole copies of it made between
// frames, so no copy ever holds half a write. A write-ahead log would only make each copy
// bigger (the log grows until a checkpoint), so the journal stays in memory. Nothing else
// opens the file in this tab, so the store keeps it locked: otherwise each write would first
// look for another's journal, a few file-system calls that cost the browser more than the
// write itself.
void tune_store_for_the_browser() {
    if (!page->store) return;
    sqlite3_exec(page->store->database(),
                 "PRAGMA journal_mode = MEMORY; PRAGMA locking_mode = EXCLUSIVE", nullptr, nullptr,
                 nullptr);
}

// The store's file changes in MEMFS; the page copies the folder to IndexedDB after each change.
void persist_if_written() {
    if (!page->store) return;
    long long changes = sqlite3_total_changes(page->store->database());
    if (changes == page->saved_changes) return;
    page->saved_changes = changes;
    EM_ASM(Module.bfPersist());
}

// The page offers a newer version of the site only when the game says a restart would
// interrupt nothing (web/update.js); it hears of each change.
void tell_page_when_at_rest() {
    const bool at_rest = page->session->game().at_rest();
    if (at_rest == page->at_rest) return;
    page->at_rest = at_rest;
    EM_ASM({ Module.bfAtRest($0 != 0); }, at_rest);
}

constexpr double kBoardWaitMs = 2500;

bool ready_to_begin() {
    app::BoardLink* board = page->session->game().board();
    return !board || board->ready_to_start() || emscripten_get_now() > page->begin_by_ms;
}

// The page's address may name a board (?board=http://HOST:PORT), over the settings' one.
std::optional<std::string> page_board() {
    const int size = EM_ASM_INT(return lengthBytesUTF8(Module.bfBoard || ""));
    if (size <= 0) return std::nullopt;
    std::string url(static_cast<std::size_t>(size), '\0');
    EM_ASM(stringToUTF8(Module.bfBoard, $0, $1), url.data(), size + 1);
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) return std::nullopt;
    return url;
}

void tick() {
    if (!page->begun) {
        if (!ready_to_begin()) return;
        page->begun = true;
        page->session->begin();
    }
    const int frames = page->clock.frames_due(emscripten_get_now() / 1000.0);
    if (frames == 0) return;
    const double start = emscripten_get_now();
    if (!page->session->advance(frames)) {
        emscripten_cancel_main_loop();
        return;
    }
    const double end = emscripten_get_now();
    page->work_ms.push_back(end - start);
    page->game_frames += frames;
    if (page->draw_ratio.drawn(end / 1000.0))
        EM_ASM({ Module.bfDrawRatio($0); }, page->draw_ratio.ratio());
    persist_if_written();
    tell_page_when_at_rest();
    if (!page->drawn) {
        page->drawn = true;
        EM_ASM(Module.bfFirstFrame());
    }
}

}  // namespace

extern "C" {

// One console line in the running game; the answer as the headless console prints it.
EMSCRIPTEN_KEEPALIVE const char* bf_query(const char* line) {
    static std::string answer;
    if (page->handed_over) return "error: the game plays in another tab now";
    page->answers.str("");
    try {
        page->console->execute(line);
        page->session->note(line);
        answer = page->answers.str();
    } catch (const std::exception& e) {
        answer = page->answers.str() + "error: " + e.what() + "\n";
    }
    if (!answer.empty() && answer.back() == '\n') answer.pop_back();
    persist_if_written();
    return answer.c_str();
}

// The recording of this visit so far: a console script headed by what the visit started from,
// which replays to the same frames natively.
EMSCRIPTEN_KEEPALIVE const char* bf_recording() {
    static std::string text;
    text = page->session->recording();
    return text.c_str();
}

// The bench's readings since the last call:
// "draws=N frames=N p50=MS p99=MS max=MS ratio=R textures=MB", R the pixel ratio drawn at now
// and MB what the sprite and text textures hold now.
EMSCRIPTEN_KEEPALIVE const char* bf_frame_stats() {
    static char text[224];
    std::vector<double> v;
    v.swap(page->work_ms);
    std::sort(v.begin(), v.end());
    auto at = [&](double q) {
        return v.empty() ? 0.0 : v[static_cast<std::size_t>(q * (v.size() - 1))];
    };
    const double texture_mb =
        static_cast<double>(page->front_end->window().renderer().texture_bytes()) / 1e6;
    std::snprintf(text, sizeof text,
                  "draws=%zu frames=%ld p50=%.3f p99=%.3f max=%.3f ratio=%.3f textures=%.2f",
                  v.size(), page->game_frames, at(0.5), at(0.99), v.empty() ? 0.0 : v.back(),
                  page->draw_ratio.ratio(), texture_mb);
    page->game_frames = 0;
    return text;
}

// The screen's safe-area insets in CSS pixels (web/page.js), each time the page changes size:
// the canvas keeps clear of a notch, rounded corners and a home bar, while the backdrops still
// fill the screen.
EMSCRIPTEN_KEEPALIVE void bf_safe_area(float top, float right, float bottom, float left) {
    if (!page || !page->session) return;
    page->front_end->window().set_safe_area({top, right, bottom, left});
}

// The tab is hidden or the page is going away: as losing focus on the desktop.
EMSCRIPTEN_KEEPALIVE void bf_background() {
    if (!page || page->handed_over) return;
    page->session->background();
    persist_if_written();
}

// Another tab takes the store over (web/tab_owner.js), or the page restarts into a newer version
// (web/update.js): everything played here is saved as when the tab is hidden, and then this tab
// neither plays nor writes again, so its copy of the store can never overwrite what the other
// tab, or the page that follows, saves.
EMSCRIPTEN_KEEPALIVE void bf_hand_over() {
    if (!page || page->handed_over) return;
    bf_background();
    page->handed_over = true;
    emscripten_cancel_main_loop();
    if (page->at_rest) {
        page->at_rest = false;
        EM_ASM(Module.bfAtRest(false));
    }
}
}

int main() {
    try {
        const bool saved = EM_ASM_INT(return Module.bfPersistent ? 1 : 0);
        app::Options options;
        options.data = "/data";
        options.store = saved ? kSavedStore : kMemoryStore;
        options.record = kRecording;
        options.board = page_board();
        // The game's first diagnostics, before the page takes them below, stay off its console.
        const auto user_dir = platform::pref_dir("bouncefire");
        options.log = (user_dir / "bouncefire.log").string();
        page = new Page;
        // The browser's frame callback paces the frames.
        page->front_end = std::make_unique<platform::SdlFrontEnd>(
            platform::WindowSetup{"Bouncefire", app::data_dir(options) / "assets",
                                  app::icon_file(options), user_dir / "window.json"},
            0);
        page->session = std::make_unique<app::Session>(options, *page->front_end);
        if (page->front_end->take_old_mute() && page->session->game().sound_on())
            page->session->game().key(app::Key::mute);
        EM_ASM(Module.bfSafeArea());
        page->store = dynamic_cast<engine::SqliteStore*>(&page->session->game().store());
        tune_store_for_the_browser();
        // The game's diagnostic lines (a bare balance among them) would show as warnings in
        // the browser's console; they go to its verbose level, marked as the game's.
        page->session->game().log().set_sink([](std::string_view line) {
            const std::string text(line);
            EM_ASM({ console.debug("bouncefire log: " + UTF8ToString($0)); }, text.c_str());
        });
        // The page's style fills the screen with the canvas, and SDL sizes the canvas to it at
        // the pixel ratio on each resize; its own fullscreen mode would keep the first ratio.
        page->console = std::make_unique<app::Console>(page->session->game(), page->answers);
        if (app::BoardLink* board = page->session->game().board()) board->attach(*page->console);
        page->begin_by_ms = emscripten_get_now() + kBoardWaitMs;
        if (!saved) page->session->game().services().overlay().show_toast(kNotKept);
        emscripten_set_main_loop(tick, 0, 0);
    } catch (const std::exception& e) {
        std::cerr << "error: " << e.what() << '\n';
        EM_ASM({ Module.onAbort(UTF8ToString($0)); }, e.what());
        return 2;
    }
    return 0;
}
