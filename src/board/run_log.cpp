/*
 * Turns a client's log into a script the game can replay. inflate_gzip() unpacks the compressed
 * form within a size bound, filter_input() lets only player input through and counts its frames
 * and lines, and replay_script() sets the accepted lines between the board's own commands. The
 * line count fixes score_line, by which replay() tells a failed last query from a refused run.
 */
#include "board/run_log.hpp"

#include <zlib.h>

#include <string>
#include <vector>

#include "app/run_input.hpp"

namespace board {

namespace {

// Cuts a line to 60 bytes for an error message and shows each byte outside printable ASCII as a
// question mark.
std::string printable(std::string_view line) {
    std::string out;
    for (char c : line.substr(0, 60))
        out +=
            (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) ? '?' : c;
    return out;
}

}  // namespace

InputLog filter_input(std::string_view log, const RunLimits& limits) {
    if (log.size() > limits.max_log)
        throw BoardError(413, "log_too_large",
                         "the log holds " + std::to_string(log.size()) + " bytes, more than " +
                             std::to_string(limits.max_log));
    InputLog out;
    out.lines.reserve(log.size());
    std::size_t number = 0, at = 0;
    while (at < log.size()) {
        std::size_t end = log.find('\n', at);
        if (end == std::string_view::npos) end = log.size();
        std::string_view line = log.substr(at, end - at);
        at = end + 1;
        ++number;
        // Stripped before the control character test, so logs with CRLF endings pass while a
        // carriage return elsewhere is refused.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        for (char c : line)
            if (static_cast<unsigned char>(c) < 32 && c != '\t')
                throw BoardError(422, "bad_line",
                                 "line " + std::to_string(number) + " holds a control character");
        auto words = app::line_words(line);
        // Skipped lines still advance `number`, which names lines of the client's log, but not
        // `count`, which must match the script.
        if (words.empty() || words[0][0] == '#') continue;
        long frames = app::input_frames(words, limits.max_frames);
        if (frames < 0)
            throw BoardError(422, "not_input",
                             "line " + std::to_string(number) + " is not player input: \"" +
                                 printable(line) + "\"");
        out.frames += frames;
        if (out.frames > limits.max_frames)
            throw BoardError(
                422, "too_many_frames",
                "the run is longer than " + std::to_string(limits.max_frames) + " frames");
        if (++out.count > limits.max_lines)
            throw BoardError(
                422, "too_many_lines",
                "the run has more than " + std::to_string(limits.max_lines) + " lines");
        out.lines.append(line).push_back('\n');
    }
    return out;
}

std::string inflate_gzip(std::string_view data, std::size_t max) {
    z_stream z{};
    // Adding 16 makes zlib expect a gzip header and trailer.
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK)
        throw BoardError(500, "internal", "the inflater cannot start");
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    std::string out;
    char chunk[16384];
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = sizeof chunk;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            inflateEnd(&z);
            throw BoardError(400, "bad_gzip", "log_gzip is not a whole gzip stream");
        }
        out.append(chunk, sizeof chunk - z.avail_out);
        // Tested after every chunk, so the output passes the bound by at most 16384 bytes.
        if (out.size() > max) {
            inflateEnd(&z);
            throw BoardError(413, "log_too_large",
                             "the log inflates past " + std::to_string(max) + " bytes");
        }
        // Input is used up and the chunk has room left, so the stream was cut short. A full chunk
        // may have more output pending and gets another round.
        if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0) {
            inflateEnd(&z);
            throw BoardError(400, "bad_gzip", "log_gzip ends before its stream does");
        }
    }
    inflateEnd(&z);
    return out;
}

ReplayScript replay_script(const std::string& date, const InputLog& input) {
    ReplayScript s;
    s.text = "date " + date + "\nload 0\n" + input.lines + "scene\nget gameover.score\n";
    s.score_line = static_cast<int>(2 + input.count + 2);
    return s;
}

}  // namespace board
