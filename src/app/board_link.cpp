#include "app/board_link.hpp"

#include <algorithm>
#include <charconv>
#include <thread>

#include "app/console.hpp"
#include "app/game.hpp"
#include "app/play_version.hpp"
#include "app/run_input.hpp"
#include "core/scenes.hpp"
#include "engine/sqlite_store.hpp"
#include "net/transport.hpp"

namespace app {

namespace {

// Lines that only ask: they change nothing a replay would need.
bool is_query(std::string_view cmd) {
    static constexpr std::string_view queries[] = {
        "get",    "position", "store", "count",  "scene", "timescale", "clock",
        "active", "names",    "shown", "format", "board", "version"};
    return std::find(std::begin(queries), std::end(queries), cmd) != std::end(queries);
}

std::optional<std::int64_t> game_over_score(engine::Scene& scene) {
    auto all = scene.components_of("gameover");
    if (all.empty()) return std::nullopt;
    engine::Component& c = *all[0];
    const engine::FieldInfo* f = c.type()->description->field("score");
    if (!f) return std::nullopt;
    const std::string text = f->codec->text(f->address(engine::self_of(c)));
    std::int64_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

std::string entries_text(const std::vector<services::BoardEntry>& entries, std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < entries.size() && i < n; ++i)
        s += (i ? ", " : "") + std::to_string(entries[i].rank) + ". " +
             std::to_string(entries[i].score);
    return s.empty() ? "none" : s;
}

}  // namespace

BoardLink::BoardLink(Game& game, const std::string& url)
    : game_(game), transport_(net::make_transport(url)) {
    auto* sqlite = dynamic_cast<engine::SqliteStore*>(&game.store());
    client_ = std::make_unique<services::BoardClient>(
        *transport_, sqlite ? sqlite->database() : nullptr, game.log(),
        play_version(game.library().data_dir()));
    game_.after_frame = [this] { after_frame(); };
    // Signs in (or up) at once, so a ticket is likely at hand when the menu opens.
    client_->update(now());
    client_->session_ticket();
}

// The console may be gone already (a window session drops it before the game); it runs no
// more lines by then.
BoardLink::~BoardLink() {
    game_.after_frame = nullptr;
}

double BoardLink::now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - epoch_).count();
}

bool BoardLink::ready_to_start() {
    client_->update(now());
    return client_->session_ticket().has_value() || client_->offline();
}

template <class Done>
void BoardLink::pump(double seconds, Done done) {
    const double until = now() + seconds;
    for (;;) {
        client_->update(now());
        // A browser answers only once the page hands it back its turn: no use waiting here.
        if (done() || now() >= until || !transport_->can_wait()) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void BoardLink::attach(Console& console) {
    consoles_.push_back(&console);
    console.before_line = [this](const std::string& l) { before_line(l); };
    console.after_line = [this](const std::string& l) { after_line(l); };
    console.add_command({"board", "board status|top N|me", 1, 2,
                         [this, &console](const Line& l) { command(console, l.words); }});
}

void BoardLink::command(Console& console, const std::vector<std::string>& w) {
    const std::string query = w.size() == 2 ? w[0] + " " + w[1] : w[0] + " " + w[1] + " " + w[2];
    if (w[1] == "status" && w.size() == 2) return console.print(query, client_->status());
    if ((w[1] == "top" && w.size() == 3) || (w[1] == "me" && w.size() == 2)) {
        std::size_t n = 10;
        if (w[1] == "top") {
            auto [end, ec] = std::from_chars(w[2].data(), w[2].data() + w[2].size(), n);
            if (ec != std::errc() || end != w[2].data() + w[2].size() || n < 1 || n > 10)
                throw ConsoleError("expected a count from 1 to 10, got \"" + w[2] + "\"");
        }
        // What the player would see once the runs sent so far are on the board.
        pump(20, [this] { return client_->idle(); });
        client_->refresh();
        pump(5, [this] { return client_->idle(); });
        const auto& all = client_->view("alltime");
        const auto& week = client_->view("weekly");
        // In a browser the views come between frames: the query is asked again later.
        if (!all.loaded)
            return console.print(
                query, transport_->can_wait() || client_->offline() ? "offline" : "waiting");
        if (w[1] == "top")
            return console.print(query, "alltime " + entries_text(all.top, n) + "; weekly " +
                                            entries_text(week.top, n));
        auto place = [](const services::BoardView& v) {
            return v.my_rank ? "#" + std::to_string(*v.my_rank) + " of " + std::to_string(v.players)
                             : std::string("not ranked");
        };
        return console.print(query, "alltime " + place(all) + ", weekly " + place(week));
    }
    throw ConsoleError("expected: board status|top N|me");
}

void BoardLink::unranked(const std::string& why) {
    if (ranked_) game_.log().write("board: this session is not ranked: " + why);
    ranked_ = false;
}

void BoardLink::start_session() {
    started_ = true;
    if (frames_before_ > 0) return unranked("frames ran before the first scene");
    auto ticket = client_->session_ticket();
    if (!ticket) {
        // Briefly, and not at all once the board is found unreachable: the menu is waiting.
        pump(2.5, [this, &ticket] {
            return (ticket = client_->session_ticket()).has_value() || client_->offline();
        });
    }
    if (!ticket) {
        game_.log().write("board: no ticket at hand; this session is not ranked");
        return;
    }
    engine::Engine& engine = game_.engine();
    const std::string today = engine.calendar().today().iso();
    if (today < ticket->date_from || today > ticket->date_to) {
        game_.log().write("board: today is outside the ticket's dates; this session is not ranked");
        return;
    }
    if (ticket->progress && *ticket->progress != game_.store().values()) {
        game_.log().write(
            "board: this device's progress differs from the board's; this session is not ranked");
        return;
    }
    ranked_ = true;
    engine.random().reseed(ticket->seed);
    engine.calendar().set_today(engine.calendar().today());
    client_->begin(*ticket, today);
}

void BoardLink::before_line(const std::string& line) {
    auto words = line_words(line);
    if (words.empty()) return;
    if (!started_ && words[0] == "load" && words.size() == 2 && words[1] == "0") start_session();
    line_counts_frames_ = words[0] == "frames" || words[0] == "seconds";
}

void BoardLink::keep_frames() {
    if (pending_frames_ > 0) log_ += "frames " + std::to_string(pending_frames_) + "\n";
    pending_frames_ = 0;
}

void BoardLink::keep(const std::string& line) {
    keep_frames();
    log_ += line;
    log_ += '\n';
}

std::string BoardLink::log_text() const {
    return pending_frames_ > 0 ? log_ + "frames " + std::to_string(pending_frames_) + "\n" : log_;
}

void BoardLink::after_line(const std::string& line) {
    line_counts_frames_ = false;
    if (!started_ || !ranked_) return;
    auto words = line_words(line);
    if (words.empty() || is_query(words[0]) || words[0] == "frames" || words[0] == "seconds")
        return;
    if (words[0] == "load" && log_.empty() && pending_frames_ == 0 && words.size() == 2 &&
        words[1] == "0")
        return;  // the board's replay opens the menu itself
    if (input_frames(words, 10'000'000) < 0)
        return unranked("the console ran \"" + std::string(words[0]) + "\"");
    keep(line);
    check_game_over();
}

void BoardLink::after_frame() {
    client_->update(now());
    if (!started_) {
        ++frames_before_;
        return;
    }
    if (!ranked_) return;
    // A click steps its own two frames, which its line replays; a frames line's are counted.
    const bool counted = std::none_of(consoles_.begin(), consoles_.end(),
                                      [](const Console* c) { return c->running_line(); }) ||
                         line_counts_frames_;
    if (counted) ++pending_frames_;
    const int scene = game_.engine().scene_index();
    if (scene != previous_scene_) {
        previous_scene_ = scene;
        frames_in_scene_ = 0;
        reported_ = false;
        // A session cut short is closed at the next launch with what was kept here.
        client_->checkpoint(log_text());
    } else {
        ++frames_in_scene_;
    }
    if (counted) check_game_over();
}

// The game-over screen shows the run's score from the frame after the one that loaded it.
void BoardLink::check_game_over() {
    if (game_.engine().scene_index() != core::scenes::game_over || reported_ ||
        frames_in_scene_ < 1)
        return;
    reported_ = true;
    auto score = game_over_score(game_.engine().scene());
    if (!score || *score <= 0) return;
    // The frames so far become a line of their own, so every later log begins with this one.
    keep_frames();
    client_->submit(log_, *score);
}

void BoardLink::finish(double seconds) {
    if (ranked_) client_->finish(log_text());
    ranked_ = false;
    pump(seconds, [this] { return client_->idle(); });
}

}  // namespace app
