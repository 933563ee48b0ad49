#pragma once
// The game's side of the online leaderboard. A session (from the first menu to the end of the
// run of the program) is ranked when a ticket is at hand as it starts and the store holds what
// the board trusts: the random source takes the ticket's seed, the date is held, and every
// line of player input the console runs (the window's input arrives the same way) is kept with
// the frames between, as the script the board will replay. At each game-over screen that log
// goes out with its score; at the end it goes out once more to close the session. Anything else
// run on the console (store edits, spawns) makes the session unranked.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "services/board_client.hpp"

namespace app {

class Console;
class Game;

class BoardLink {
public:
    BoardLink(Game& game, const std::string& url);
    ~BoardLink();
    BoardLink(const BoardLink&) = delete;
    BoardLink& operator=(const BoardLink&) = delete;

    // Listens to the console's lines and adds `board status|top N|me`; a front end may attach
    // a second console (the page's, for tools) beside the session's.
    void attach(Console& console);
    // The session ends: its log is queued, and sent within `seconds` when the board answers.
    void finish(double seconds);

    services::BoardClient& client() { return *client_; }
    // Whether a session starting now would find its ticket, or the board is out of reach: a
    // front end that cannot wait on the network (a browser) opens the first menu only then,
    // or after a few seconds.
    bool ready_to_start();

private:
    void before_line(const std::string& line);
    void after_line(const std::string& line);
    void after_frame();
    void start_session();
    void unranked(const std::string& why);
    void keep(const std::string& line);
    void keep_frames();
    void check_game_over();
    std::string log_text() const;
    // Runs the client until `done` or the time is up.
    template <class Done>
    void pump(double seconds, Done done);
    double now() const;
    void command(Console& console, const std::vector<std::string>& words);

    Game& game_;
    std::vector<Console*> consoles_;
    std::unique_ptr<services::HttpTransport> transport_;
    std::unique_ptr<services::BoardClient> client_;
    std::chrono::steady_clock::time_point epoch_ = std::chrono::steady_clock::now();

    bool started_ = false, ranked_ = false;
    long frames_before_ = 0;
    std::string log_;
    long pending_frames_ = 0;
    bool line_counts_frames_ = false;
    int previous_scene_ = -1;
    int frames_in_scene_ = 0;
    bool reported_ = false;
};

}  // namespace app
