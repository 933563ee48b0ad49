// The console's line parser on any text, line by line against one running game. Frames are
// held to one per command so that a fuzzed "frames 9999999" cannot stall the run.
#include <ostream>
#include <sstream>

#include "app/console.hpp"
#include "harness.hpp"

namespace {

app::Options options() {
    app::Options o;
    o.headless = true;
    o.data = BF_DATA_DIR;
    o.log = (fuzz::scratch() / "console.log").string();
    return o;
}

app::Game& game() {
    static app::Game g(options());
    return g;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::ostringstream out;
    static app::Console console(game(), out);
    std::istringstream lines{std::string(fuzz::as_text(data, size))};
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("frames", 0) == 0 || line.rfind("seconds", 0) == 0) line = "frames 1";
        try {
            console.execute(line);
        } catch (const std::exception&) {
            // A refused line: the console prints it as one error line.
        }
        out.str({});
    }
    return 0;
}
