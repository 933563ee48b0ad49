// The golden determinism check: a fixed level, seed and input script, with a hash of the
// game's state every half second compared with golden_level.txt, so a change names the first
// frame that differs. Set BF_UPDATE_GOLDEN=1 to write the file anew after a change that is
// meant to alter play.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "app/console.hpp"
#include "engine/fnv1a.hpp"

namespace {

constexpr int kSeconds = 40;
constexpr int kEvery = 30;  // frames between two hashes
const char* kGolden = BF_DATA_DIR "/tests/app/golden_level.txt";

struct Hash {
    // The golden file was recorded from this starting value, one digit short of the usual one.
    engine::Fnv1a fnv{1469598103934665603ULL};
    void text(const std::string& s) { fnv.bytes(s); }
    void number(float f) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        fnv.little_endian(bits, sizeof bits);
    }
};

std::uint64_t state_hash(app::Game& game) {
    Hash h;
    game.engine().scene().for_each_object([&](const engine::GameObject& o) {
        h.text(o.name);
        h.text(o.tag);
        h.number(o.position().x);
        h.number(o.position().y);
        h.number(o.active_in_hierarchy() ? 1.0f : 0.0f);
    });
    for (const char* key : {"score", "level", "levelvalue", "power0", "life", "once"})
        h.number(static_cast<float>(game.store().get_int(key)));
    h.text(game.store().get_string("coi"));
    h.number(game.store().get_float("comp"));
    h.number(game.engine().time().now());
    return h.fnv.value();
}

// The tank sweeps the field under the balls while the finger stays down, kept safe by the
// ghost power so the run lasts.
std::vector<std::string> play_level(std::uint64_t seed) {
    app::Options options;
    options.headless = true;
    options.seed = seed;
    app::Game game(options);
    std::ostringstream out;
    app::Console console(game, out);
    for (const char* line :
         {"set int power1 12", "set string coi 40", "load 1", "frames 2", "press 0 -3"})
        console.execute(line);
    std::vector<std::string> hashes;
    for (int f = 1; f <= kSeconds * 60; ++f) {
        if (f % 900 == 1) console.execute("call player.ghotpw");
        float x = 2.2f * std::sin(f / 70.0f);
        std::ostringstream move;
        move << "move " << x << " -3";
        console.execute(move.str());
        console.execute("frames 1");
        if (f % kEvery == 0) {
            std::ostringstream line;
            line << f << ' ' << std::hex << state_hash(game);
            hashes.push_back(line.str());
        }
    }
    return hashes;
}

TEST(Determinism, TheSameSeedAndInputReplayTheSameLevelFrameForFrame) {
    auto first = play_level(11);
    EXPECT_EQ(first, play_level(11));  // no state leaks from one game into the next
    EXPECT_NE(first, play_level(12));  // and the hash does see what happens

    if (std::getenv("BF_UPDATE_GOLDEN")) {
        std::ofstream out(kGolden);
        for (auto& l : first)
            out << l << '\n';
        GTEST_SKIP() << "wrote " << kGolden;
    }
    std::ifstream in(kGolden);
    ASSERT_TRUE(in) << kGolden << " is missing; run with BF_UPDATE_GOLDEN=1 to write it";
    std::vector<std::string> golden;
    for (std::string l; std::getline(in, l);)
        golden.push_back(l);
    ASSERT_EQ(golden.size(), first.size());
    for (std::size_t i = 0; i < golden.size(); ++i)
        ASSERT_EQ(first[i], golden[i]) << "the level first differs by frame " << (i + 1) * kEvery;
}

}  // namespace
