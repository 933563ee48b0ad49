/*
 * Writes a typed input as the console line that plays it, using only the fields its kind fills in;
 * coordinates go through shortest_text so that they read back unchanged.
 */
#include "app/input_record.hpp"

#include "engine/codecs.hpp"

namespace app {

std::string line_of(const InputRecord& input) {
    using Kind = InputRecord::Kind;
    // A press at world (1.5, -3) becomes "press 1.5 -3".
    auto point = [&](const char* command) {
        return std::string(command) + " " + engine::shortest_text(input.world.x) + " " +
               engine::shortest_text(input.world.y);
    };
    switch (input.kind) {
        case Kind::load:
            return "load " + std::to_string(input.count);
        case Kind::date:
            return "date " + input.date.iso();
        case Kind::press:
            return point("press");
        case Kind::move:
            return point("move");
        case Kind::release:
            return "release";
        case Kind::click:
            return "click " + input.name;
        case Kind::key:
            return "key " + std::string(key_name(input.key));
        case Kind::call:
            return "call " + input.name;
        case Kind::frames:
            return "frames " + std::to_string(input.count);
    }
    // Reached only by a value outside the enum, as the switch names each kind.
    return {};
}

}  // namespace app
