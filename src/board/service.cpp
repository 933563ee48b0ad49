/*
 * Takes a player from sign-up to a ranked score. Tokens identify the player, a ticket fixes a
 * run's seed and build, and submit_run() replays the log against that ticket before it records the
 * run. Tickets form chains through `follows`, each starting from the progress its predecessor
 * ended with. Work on a player's tickets happens under that player's lock, which stays held during
 * the replay. The store is written first, then the ranks with the rows it returned; load_ranks()
 * feeds stored scores to the ranks, and top() and around() read the ranks alone.
 */
#include "board/service.hpp"

#include <sodium.h>

#include <chrono>
#include <cstdio>
#include <functional>

namespace board {

namespace {

using nlohmann::json;

[[noreturn]] void bad(const std::string& message) {
    throw BoardError(400, "bad_request", message);
}

// The reference points into `body`, so it is valid only while the body stays unchanged.
const json& field(const json& body, const char* name) {
    if (!body.is_object()) bad("the body must be a JSON object");
    auto it = body.find(name);
    if (it == body.end()) bad(std::string("\"") + name + "\" is missing");
    return *it;
}

// `max` counts bytes, not characters.
std::string text_field(const json& body, const char* name, std::size_t max) {
    const json& v = field(body, name);
    if (!v.is_string()) bad(std::string("\"") + name + "\" must be a string");
    const std::string& s = v.get_ref<const std::string&>();
    if (s.size() > max) bad(std::string("\"") + name + "\" is too long");
    return s;
}

// Accepts lower case only, so an id has one spelling and can be compared as text.
bool is_hex_id(const std::string& s) {
    if (s.size() != 32) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string id_field(const json& body, const char* name) {
    std::string s = text_field(body, name, 64);
    if (!is_hex_id(s)) bad(std::string("\"") + name + "\" must be 32 hex digits");
    return s;
}

bool known_board(const std::string& b) {
    return b == "alltime" || b == "weekly";
}

std::string sha256_hex(std::string_view data) {
    unsigned char h[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(h, reinterpret_cast<const unsigned char*>(data.data()), data.size());
    char out[2 * sizeof h + 1];
    sodium_bin2hex(out, sizeof out, h, sizeof h);
    return out;
}

std::string from_base64(const std::string& text, std::size_t max) {
    // Four base64 characters carry three bytes; the extra 3 makes up for the division rounding
    // down.
    std::string out(text.size() / 4 * 3 + 3, '\0');
    std::size_t n = 0;
    // Line breaks and spaces are skipped. With a null end pointer, libsodium refuses trailing
    // characters instead of reporting where it stopped.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                          text.size(), "\n\r ", &n, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0)
        bad("\"log_gzip\" is not base64");
    out.resize(n);
    if (out.size() > max) throw BoardError(413, "log_too_large", "the compressed log is too large");
    return out;
}

// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's algorithm).
std::int64_t days_from_civil(int y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day last. 1970-01-01 becomes year 1969
    // with era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 is 0.
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return std::int64_t{era} * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

std::optional<std::int64_t> day_number(const std::string& iso) {
    int y = 0;
    unsigned m = 0, d = 0;
    char tail = 0;
    // The final %c catches trailing text: "2024-1-5xx" has 10 characters but fills four fields, so
    // it is refused. The length test stops short forms such as "2024-1-5".
    if (iso.size() != 10 || std::sscanf(iso.c_str(), "%4d-%2u-%2u%c", &y, &m, &d, &tail) != 3)
        return std::nullopt;
    if (y < 2000 || y > 9999 || m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
    return days_from_civil(y, m, d);
}

json entry_json(const Ranked& r) {
    return {{"rank", r.rank},
            {"player", r.key.player},
            {"score", r.key.score},
            {"achieved", r.key.achieved}};
}

// Joins the whole sort key with dots; parse_cursor() reads the same form back.
std::string cursor_of(const RankKey& k) {
    return std::to_string(k.score) + "." + std::to_string(k.achieved) + "." + k.player;
}

std::optional<RankKey> parse_cursor(const std::string& text) {
    // No cursor means the first page.
    if (text.empty()) return std::nullopt;
    long long score = 0, achieved = 0;
    char player[33] = {};
    int used = 0;
    // The longest cursor has 20 + 1 + 20 + 1 + 32 = 74 characters. %n records how far the scan
    // came without counting as a field, so comparing it with the size refuses trailing text, and
    // %32 leaves room for the terminator in player[33].
    if (text.size() > 80 ||
        std::sscanf(text.c_str(), "%lld.%lld.%32[0-9a-f]%n", &score, &achieved, player, &used) !=
            3 ||
        used != static_cast<int>(text.size()) || !is_hex_id(player))
        throw BoardError(400, "bad_cursor", "the cursor is not one this board gave");
    return RankKey{score, achieved, player};
}

}  // namespace

// Gives the Monday 00:00 UTC that ends the week. Day 10, a Sunday, is 6 days past Monday and
// yields day 11, or 950400; day 11 itself starts a new week and yields day 18.
std::int64_t week_end(std::int64_t unix_seconds) {
    std::int64_t day = unix_seconds / 86400;
    // 1970-01-05 was a Monday.
    std::int64_t since_monday = ((day - 4) % 7 + 7) % 7;
    return (day - since_monday + 7) * 86400;
}

std::int64_t week_end_of_now() {
    return week_end(std::chrono::duration_cast<std::chrono::seconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count());
}

std::string utc_date(std::int64_t unix_seconds) {
    // Reverses days_from_civil() with the same March-based years and 400-year eras of 146097 days.
    std::int64_t z = unix_seconds / 86400 + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out first, so that dividing by 365 gives the year within the era.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    // Month 0 is March, so 10 and 11 are January and February, which belong to the next calendar
    // year; hence the extra 1 in y.
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
    char out[48];
    std::snprintf(out, sizeof out, "%04lld-%02u-%02u", static_cast<long long>(y), m, d);
    return out;
}

BoardService::BoardService(BoardStore& store, const Tokens& tokens, Verifier& verifier,
                           ServiceConfig config, RankStore* ranks)
    : store_(store),
      tokens_(tokens),
      verifier_(verifier),
      config_(std::move(config)),
      ranks_(ranks ? *ranks : own_ranks_) {}

// The result counts the rows handed to the ranks, not those that changed them.
std::size_t BoardService::load_ranks(std::int64_t now) {
    std::size_t n = 0;
    const std::int64_t week = week_end(now);
    store_.for_each_score(week, [&](const ScoreRow& r) {
        ranks_.put(r.board, r.period, r.player, r.score, r.achieved);
        ++n;
    });
    return n;
}

// Players are hashed onto a fixed set of mutexes, so two players may share one. A thread holding
// one must not ask for another, since it could be the same mutex.
std::mutex& BoardService::lock_for(const std::string& player) {
    return player_locks_[std::hash<std::string>{}(player) % player_locks_.size()];
}

// The all-time board has period 0, which RedisRanks::put() takes as a set that does not expire.
std::int64_t BoardService::period_of(const std::string& board, std::int64_t now) const {
    return board == "weekly" ? week_end(now) : 0;
}

json BoardService::sign_up(std::int64_t now) {
    Player p;
    p.id = random_hex(16);
    // The plain secret appears only in this reply; the store receives its hash.
    const std::string secret = random_hex(32);
    p.secret_hash = secret_hash(secret);
    p.created = now;
    store_.add_player(p);
    return {{"player", p.id},
            {"secret", secret},
            {"token", tokens_.issue(p.id, now)},
            {"token_expires", now + tokens_.lifetime()}};
}

json BoardService::renew(const json& body, std::int64_t now) {
    const std::string id = id_field(body, "player");
    const std::string secret = text_field(body, "secret", 128);
    auto p = store_.player(id);
    // An unknown id and a wrong secret get the same answer, so the reply does not tell which ids
    // exist.
    if (!p || !same_hash(p->secret_hash, secret_hash(secret)))
        throw BoardError(401, "bad_secret", "no player with that id and secret");
    return {{"token", tokens_.issue(id, now)}, {"token_expires", now + tokens_.lifetime()}};
}

std::string BoardService::authenticate(const std::string& authorization, std::int64_t now) const {
    const std::string prefix = "Bearer ";
    if (authorization.rfind(prefix, 0) != 0)
        throw BoardError(401, "no_token", "send the session token as Authorization: Bearer TOKEN");
    auto player = tokens_.verify(authorization.substr(prefix.size()), now);
    if (!player)
        throw BoardError(401, "bad_token", "the session token is not valid or has expired");
    return *player;
}

json BoardService::issue_ticket(const std::string& player, const json& body, std::int64_t now) {
    const std::string build = text_field(body, "build", 64);
    if (!config_.builds.count(build))
        throw BoardError(422, "unknown_build",
                         "this board does not replay build \"" + build + "\"");
    std::string follows;
    // A null `follows` counts as absent and asks for the first ticket of a chain.
    if (body.contains("follows") && !body["follows"].is_null()) follows = id_field(body, "follows");

    // Held from the lookup to add_ticket(), so two requests at once cannot both find no open
    // ticket and create one each.
    std::lock_guard lock(lock_for(player));
    auto p = store_.player(player);
    if (!p) throw BoardError(401, "bad_token", "the player of this token is gone");
    Ticket t;
    if (!follows.empty()) {
        auto f = store_.ticket(follows);
        if (!f || f->player != player)
            throw BoardError(403, "not_your_ticket", "\"follows\" names no ticket of yours");
        if (f->status == "rejected")
            throw BoardError(409, "chain_broken", "the ticket it follows was refused");
        // Asking again for the same successor returns the ticket already issued, with its seed and
        // build, so repeating the request draws no new seed.
        if (auto next = store_.ticket_following(follows)) {
            t = *store_.ticket(*next);
        } else {
            // No start is set here, because the earlier ticket may still be open. The reply then
            // shows null progress, and submit_run() takes the start from that ticket's end.
            t.follows = follows;
        }
    } else if (auto open = store_.open_ticket(player, now)) {
        throw BoardError(409, "session_open",
                         "ticket " + *open + " is still open: send its final log first");
    } else {
        // Copies the progress as it stands at issue; later changes to the player do not alter this
        // run's start.
        t.start = p->progress;
    }
    // Only a ticket found above has an id already; a fresh one is filled in and stored.
    if (t.id.empty()) {
        t.id = random_hex(16);
        t.player = player;
        t.build = build;
        t.seed = random_u32();
        t.issued = now;
        t.expires = now + config_.ticket_seconds;
        store_.add_ticket(t);
    }
    // A day's margin on both sides leaves room for local dates ahead of or behind UTC.
    // submit_run() tests the same bounds.
    json out = {{"ticket", t.id},
                {"seed", t.seed},
                {"build", t.build},
                {"issued", t.issued},
                {"expires", t.expires},
                {"follows", t.follows},
                {"date_from", utc_date(t.issued - 86400)},
                {"date_to", utc_date(t.expires + 86400)}};
    out["progress"] = t.start ? progress_json(*t.start) : json(nullptr);
    return out;
}

ReplayResult BoardService::verify(const Ticket& ticket, const Build& build, const Progress& start,
                                  const std::string& date, const InputLog& input) {
    ReplayScript script = replay_script(date, input);
    // The job refers to the caller's build, ticket and start, so this method must wait for its
    // result before returning. The script is moved into the job.
    auto future = verifier_.submit([&build, &ticket, &start, script = std::move(script), this] {
        return replay(build, ticket.seed, start, script, config_.replay);
    });
    // Thrown without rejecting the ticket, so the client can send the same log again.
    if (!future)
        throw BoardError(503, "busy", "too many runs wait for their replay; try again shortly");
    return future->get();
}

// Refusals come in two kinds: a plain throw leaves the ticket as it was, so the request can be
// corrected or repeated, while refuse() also rejects the ticket and thereby breaks any chain built
// on it.
json BoardService::submit_run(const std::string& player, const json& body, std::int64_t now_ms) {
    // Tickets are timed in seconds; the scores keep the milliseconds.
    const std::int64_t now = now_ms / 1000;
    const std::string ticket_id = id_field(body, "ticket");
    const std::string date = text_field(body, "date", 16);
    std::optional<std::int64_t> claim;
    if (body.contains("score") && !body["score"].is_null()) {
        const json& s = body["score"];
        // The type test comes first because get() would convert a fraction. An unsigned value past
        // the signed range turns negative, so 18446744073709551615 reads as -1 and is refused as
        // well.
        if (!s.is_number_integer() || s.get<std::int64_t>() < 0 ||
            s.get<std::int64_t>() > 2147483647)
            bad("\"score\" must be a whole number from 0 to 2147483647");
        claim = s.get<std::int64_t>();
    }
    bool final = false;
    if (body.contains("final")) {
        if (!body["final"].is_boolean()) bad("\"final\" must be true or false");
        final = body["final"].get<bool>();
    }
    if (!claim && !final) bad("a log that does not end the session must claim its score");
    std::string log;
    // Unpacking happens before the lock, so it does not hold up the player's other requests. Twice
    // max_body leaves room for base64, which grows data by a third.
    if (body.contains("log_gzip"))
        log = inflate_gzip(from_base64(text_field(body, "log_gzip", config_.run.max_body * 2),
                                       config_.run.max_body),
                           config_.run.max_log);
    else
        log = text_field(body, "log", config_.run.max_log);

    // Held through the replay, so a second log for the same ticket waits and is then compared with
    // the updated length and hash.
    std::lock_guard lock(lock_for(player));
    auto ticket = store_.ticket(ticket_id);
    if (!ticket) throw BoardError(404, "unknown_ticket", "no such ticket");
    // Another player's ticket is refused without touching it.
    if (ticket->player != player)
        throw BoardError(403, "not_your_ticket", "this ticket was issued to another player");
    if (ticket->status == "closed" || ticket->status == "rejected")
        throw BoardError(409, "ticket_used", "this ticket's session has ended");
    if (now > ticket->expires) throw BoardError(410, "ticket_expired", "this ticket has expired");
    // Changes go to this copy and reach the store only through record_run().
    Ticket t = *ticket;
    // Every call ends in a throw, and the code after the calls relies on that, for instance when
    // it dereferences `f` or `build`.
    auto refuse = [&](int status, const std::string& code, const std::string& message) {
        store_.reject_ticket(t.id);
        throw BoardError(status, code, message);
    };

    // Each log is the whole session so far, so it must begin with the one accepted before.
    const auto prior = static_cast<std::size_t>(t.log_bytes);
    if (prior > 0) {
        // The stored length and hash stand in for the earlier log. After 300 accepted bytes, a log
        // of 450 must have the same hash over its first 300.
        if (log.size() < prior || sha256_hex(std::string_view(log).substr(0, prior)) != t.log_hash)
            refuse(409, "log_not_extending", "the log does not continue the one accepted before");
        // The same length and hash mean a repeated submission, answered without another replay.
        // With `final` set it goes on, so that the session can close.
        if (log.size() == prior && !final) return {{"status", "accepted"}, {"repeat", true}};
    }
    // The first accepted log fixes the date for the whole session.
    if (!t.date.empty() && date != t.date)
        refuse(422, "bad_date", "the session's date was " + t.date);

    Progress start;
    std::string earliest;
    if (!t.follows.empty()) {
        auto f = store_.ticket(t.follows);
        if (!f || f->status == "rejected")
            refuse(409, "chain_broken", "the ticket this one follows was refused");
        // A predecessor that is merely open can still be closed, so this throws without rejecting
        // the ticket.
        if (f->status != "closed" || !f->end)
            throw BoardError(409, "previous_open",
                             "send the final log of ticket " + t.follows + " first");
        start = *f->end;
        earliest = f->date;
    } else {
        start = t.start.value_or(Progress{});
        if (auto p = store_.player(player)) earliest = p->progress_date;
    }
    auto day = day_number(date);
    // Order matters: `day` is tested before it is dereferenced, and only a well-formed date
    // reaches the text comparison, where YYYY-MM-DD sorts by time. A ticket issued and expiring on
    // day 100 accepts days 99 to 101.
    if (!day || *day < *day_number(utc_date(t.issued - 86400)) ||
        *day > *day_number(utc_date(t.expires + 86400)) || (!earliest.empty() && date < earliest))
        refuse(422, "bad_date", "the date \"" + date.substr(0, 16) + "\" is outside the ticket's");

    const auto build = config_.builds.find(t.build);
    if (build == config_.builds.end())
        refuse(422, "unknown_build", "build \"" + t.build + "\" is no longer replayed here");
    InputLog input;
    try {
        // A bad line or an exceeded limit costs the ticket; the original status and code are
        // passed on.
        input = filter_input(log, config_.run);
    } catch (const BoardError& e) {
        refuse(e.status, e.code, e.what());
    }
    ReplayResult r = verify(t, build->second, start, date, input);
    if (r.outcome == ReplayResult::Outcome::refused)
        refuse(422, "replay_refused", "the replay refused the run: " + r.detail);
    if (r.outcome != ReplayResult::Outcome::finished)
        refuse(422, "replay_failed", "the run could not be replayed: " + r.detail);
    // A claim holds only if the run ended in scene 2, the game-over screen. An empty score never
    // equals a claim, so it counts as a mismatch.
    if (claim && (r.scene != 2 || r.score != claim))
        refuse(422, "score_mismatch",
               "the replay " +
                   (r.score ? "scored " + std::to_string(*r.score)
                            : std::string("did not end on the game-over screen")) +
                   ", not " + std::to_string(*claim));

    t.status = final ? "closed" : "active";
    t.date = date;
    t.log_bytes = static_cast<std::int64_t>(log.size());
    t.log_hash = sha256_hex(log);
    std::vector<ScoreRow> scores;
    // One run enters both boards. The week is that of the submission, not of the date played.
    if (claim)
        for (const char* b : {"alltime", "weekly"})
            scores.push_back({b, period_of(b, now), player, *claim, now_ms});
    std::optional<Player> progress;
    // Progress moves on only when the session ends; before that, record_run() gets a null pointer.
    if (final) {
        t.end = r.end;
        progress = Player{player, "", 0, r.end, date};
    }
    // Comes before the ranks change, so a throw here leaves them untouched.
    auto raised = store_.record_run(t, scores, progress ? &*progress : nullptr);
    if (claim) ranks_.forget_before("weekly", period_of("weekly", now));
    for (const ScoreRow& s : raised)
        ranks_.put(s.board, s.period, s.player, s.score, s.achieved);
    json out = {{"status", "accepted"}, {"final", final}, {"cpu_seconds", r.cpu_seconds}};
    if (claim) {
        out["score"] = *claim;
        // Read after the update, so this run is included. The rank belongs to the player's best
        // score, which may come from an earlier run.
        for (const char* b : {"alltime", "weekly"})
            if (auto me = ranks_.find(b, period_of(b, now), player))
                out["ranks"][b] = me->rank;
            else
                out["ranks"][b] = nullptr;
    }
    return out;
}

json BoardService::top(const std::string& board, std::size_t limit, const std::string& cursor,
                       std::int64_t now) const {
    if (!known_board(board)) throw BoardError(404, "unknown_board", "boards: alltime, weekly");
    if (limit < 1 || limit > 100) bad("limit runs from 1 to 100");
    const std::int64_t period = period_of(board, now);
    auto after = parse_cursor(cursor);
    auto rows = ranks_.page(board, period, after, limit);
    json out = {{"board", board}, {"period_end", period}, {"players", ranks_.size(board, period)}};
    out["entries"] = json::array();
    for (const auto& r : rows)
        out["entries"].push_back(entry_json(r));
    // A full page gives a cursor even when it is the last: 20 players at limit 10 give one after
    // the second page, and the third comes back empty with null. The limit of at least 1 keeps
    // back() valid.
    out["next_cursor"] = rows.size() == limit ? json(cursor_of(rows.back().key)) : json(nullptr);
    return out;
}

json BoardService::around(const std::string& board, const std::string& player, std::size_t n,
                          std::int64_t now) const {
    if (!known_board(board)) throw BoardError(404, "unknown_board", "boards: alltime, weekly");
    if (!is_hex_id(player)) bad("a player id is 32 hex digits");
    if (n > 25) bad("n runs from 0 to 25");
    const std::int64_t period = period_of(board, now);
    json out = {{"board", board}, {"period_end", period}, {"players", ranks_.size(board, period)}};
    auto me = ranks_.find(board, period, player);
    // A player without a score on this board gets a null rank, not an error.
    out["rank"] = me ? json(me->rank) : json(nullptr);
    out["entries"] = json::array();
    for (const auto& r : ranks_.around(board, period, player, n))
        out["entries"].push_back(entry_json(r));
    return out;
}

json BoardService::health() const {
    json builds = json::array();
    for (const auto& [version, build] : config_.builds)
        builds.push_back(version);
    return {{"status", "ok"},
            {"store", store_.kind()},
            {"waiting_replays", verifier_.waiting()},
            {"builds", builds}};
}

}  // namespace board
