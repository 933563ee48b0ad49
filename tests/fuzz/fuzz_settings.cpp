// The settings file on any text: every problem is a log line and a default, never a crash.
#include "harness.hpp"
#include "services/settings.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = fuzz::scratch() / "settings.json";
    fuzz::write_file(file, fuzz::as_text(data, size));
    engine::Log log;
    (void)services::Settings::load(file, log);
    return 0;
}
