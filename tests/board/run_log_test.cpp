/*
 * Checks the filter that lets player input through, the limits on a run and the bounded gzip
 * inflation. Refusals arrive as BoardError, so the tests catch it and compare its code, status or
 * message; a call that returns normally is reported as a failure or as "accepted". The gzip helper
 * makes the compressed input, both sound and broken.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include "board/run_log.hpp"

namespace board {
namespace {

// Compresses the whole text in one call and returns it as a gzip stream.
std::string gzip(const std::string& text) {
    z_stream z{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
    deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst-case size for the settings just made, so it must follow
    // deflateInit2, and a single deflate call with Z_FINISH has room to end the stream.
    std::string out(deflateBound(&z, text.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    // The buffer was sized for the worst case; total_out is what was really written, and it has to
    // be read before the stream is ended.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

TEST(RunLog, PassesPlayerInputAndCountsItsFrames) {
    InputLog in = filter_input(
        "press 1.5 -3\nmove -0.25 -3\nframes 30\n\n# a note\nrelease\nclick play\nkey escape\n"
        "key m\ncall levelhandler.pushbutton\nframes 0\n",
        RunLimits{});
    // The frames lines add up to 30, so two more come from other commands: input that is not a
    // frames line can cost frames too.
    EXPECT_EQ(in.frames, 32);
    // The blank line and the note are not counted, which leaves nine of the eleven lines.
    EXPECT_EQ(in.count, 9u);
    ReplayScript s = replay_script("2026-12-25", in);
    // The header takes 23 characters, so the 24th is the p of the first press: the log follows
    // directly.
    EXPECT_EQ(s.text.substr(0, 24), "date 2026-12-25\nload 0\np");
    EXPECT_EQ(s.score_line, 13);
}

TEST(RunLog, RefusesEverythingThatIsNotPlayerInput) {
    struct Case {
        const char* line;
        const char* code;
    };
    const Case cases[] = {
        {"set int score 999999", "not_input"},
        {"set string coi 9000000000", "not_input"},
        {"spawn player.bullet.0 0 1", "not_input"},
        {"date 2027-01-01", "not_input"},
        {"load 1", "not_input"},
        {"call levelhandler.scoreincrement", "not_input"},
        {"call mainmenu.scorereport 5", "not_input"},
        {"ads event rewarded", "not_input"},
        {"signin on", "not_input"},
        {"key f11", "not_input"},
        {"press nan 0", "not_input"},
        {"press 1e9 0", "not_input"},
        {"press 1 2 3", "not_input"},
        {"frames -1", "not_input"},
        {"frames 1000000000", "not_input"},
        {"click ../etc", "not_input"},
        {"click play; set", "not_input"},
        {"frames 5 # a comment after input", "not_input"},
        {"press 0 0\x01", "bad_line"},
        {"release\x1b[2J", "bad_line"},
    };
    for (const Case& c : cases) {
        try {
            filter_input(std::string("frames 1\n") + c.line + "\n", RunLimits{});
            ADD_FAILURE() << "accepted: " << c.line;
        } catch (const BoardError& e) {
            EXPECT_EQ(e.code, c.code) << c.line;
            EXPECT_EQ(e.status, 422) << c.line;
            EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos) << e.what();
        }
    }
}

TEST(RunLog, HoldsRunsToTheirLimits) {
    RunLimits limits;
    limits.max_frames = 100;
    limits.max_lines = 3;
    limits.max_log = 64;
    // 60 and 40 frames make exactly the limit of 100, which still passes; one frame more, below,
    // does not.
    EXPECT_NO_THROW(filter_input("frames 60\nframes 40\n", limits));
    auto code = [&](const std::string& log) {
        try {
            filter_input(log, limits);
        } catch (const BoardError& e) {
            return e.code;
        }
        return std::string("accepted");
    };
    EXPECT_EQ(code("frames 60\nframes 41\n"), "too_many_frames");
    // Four lines of 8 bytes are 32 bytes, well under max_log, so the line limit is what refuses
    // them.
    EXPECT_EQ(code("release\nrelease\nrelease\nrelease\n"), "too_many_lines");
    EXPECT_EQ(code(std::string(65, '\n')), "log_too_large");
}

TEST(RunLog, InflatesGzipWithinItsBoundOnly) {
    const std::string log = "press 0 -3\nframes 60\nrelease\n";
    EXPECT_EQ(inflate_gzip(gzip(log), 1000), log);
    // A bomb: 64 MB of nothing in a few kilobytes.
    const std::string bomb = gzip(std::string(64 << 20, '\n'));
    ASSERT_LT(bomb.size(), 100'000u);
    try {
        // The bound is 8 MiB and the content 64 MiB, so the inflation has to be refused as too
        // large.
        inflate_gzip(bomb, 8 << 20);
        ADD_FAILURE() << "the bomb inflated";
    } catch (const BoardError& e) {
        EXPECT_EQ(e.status, 413);
    }
    // A gzip header without a file name is 10 bytes, so the first stream breaks off two bytes into
    // its data; the second has no gzip header at all.
    for (const std::string& broken : {gzip(log).substr(0, 12), std::string("not gzip at all")}) {
        try {
            inflate_gzip(broken, 1000);
            ADD_FAILURE() << "a broken stream inflated";
        } catch (const BoardError& e) {
            EXPECT_EQ(e.code, "bad_gzip");
        }
    }
}

}  // namespace
}  // namespace board
