// A seeded mutation loop for builds without libFuzzer: every corpus file once as it is, then
// inputs made by mutating corpus files (bytes flipped, set, inserted, removed or repeated, and
// tokens that have broken parsers before), each handed to the harness. A crash or sanitizer
// report ends the process like libFuzzer's would.
//   fuzz_NAME [--runs N] [--seed S] CORPUS_DIR...
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

const char* const kTokens[] = {
    "1e38", "1e300", "-1",      "nan", "inf", "2147483647", "-2147483648", "9223372036854775808",
    "0",    "{",     "}",       "[",   "]",   "\"",         ",",           ":",
    "null", "true",  "\\u0000", "..",  "/",   "#",          " ",           "\n",
    "-"};

void mutate(std::string& s, std::mt19937_64& rng, const std::vector<std::string>& corpus) {
    auto upto = [&](std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(rng() % n); };
    for (int k = 0, n = 1 + static_cast<int>(upto(4)); k < n; ++k) {
        std::size_t at = upto(s.size() + 1);
        switch (upto(7)) {
            case 0:
                if (!s.empty()) s[upto(s.size())] ^= static_cast<char>(1u << upto(8));
                break;
            case 1:
                if (!s.empty()) s[upto(s.size())] = static_cast<char>(rng());
                break;
            case 2:
                s.insert(at, 1, static_cast<char>(rng()));
                break;
            case 3:
                s.erase(at, upto(8) + 1);
                break;
            case 4:
                s.insert(at, s.substr(upto(s.size() + 1), upto(16)));
                break;
            case 5:
                s.insert(at, kTokens[upto(std::size(kTokens))]);
                break;
            case 6: {
                const std::string& other = corpus[upto(corpus.size())];
                s.insert(at, other.substr(upto(other.size() + 1), upto(32)));
                break;
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    long runs = 1000;
    std::uint64_t seed = 1;
    std::vector<std::string> corpus;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc) {
            runs = std::stol(argv[++i]);
        } else if (a == "--seed" && i + 1 < argc) {
            seed = std::stoull(argv[++i]);
        } else {
            for (const auto& e : std::filesystem::directory_iterator(a)) {
                std::ifstream in(e.path(), std::ios::binary);
                corpus.emplace_back(std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>());
            }
        }
    }
    if (corpus.empty()) {
        std::fprintf(stderr, "usage: %s [--runs N] [--seed S] CORPUS_DIR...\n", argv[0]);
        return 2;
    }
    std::sort(corpus.begin(), corpus.end());  // the same seed plays the same inputs
    std::mt19937_64 rng(seed);
    long done = 0;
    auto feed = [&](const std::string& s) {
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
        ++done;
    };
    for (const std::string& s : corpus)
        feed(s);
    while (done < runs) {
        std::string s = corpus[rng() % corpus.size()];
        mutate(s, rng, corpus);
        feed(s);
    }
    std::printf("%ld inputs, no crash\n", done);
    return 0;
}
