#pragma once
// The one-shot powers, one row each in power id order: the table every part that stocks,
// sells, gives or starts a power reads. The id indexes the stocks (powersqty + id), the
// level's stock buttons, the level-complete gift and the shop's records. A new power is a row
// here, its effect on the tank (level/player.cpp, which starts a power by its id), and its art
// and records in the scene files.

#include <iterator>
#include <string_view>

namespace core {

struct PowerKind {
    std::string_view name;
    std::string_view pickup_tag;  // the tag of its pickup in the level
};

inline constexpr PowerKind powers[] = {
    {"three-bullet", "bpower"},
    {"ghost", "ghost"},
    {"freeze", "freeze"},
    {"round-bullet", "mbullets"},
};
inline constexpr int power_count = static_cast<int>(std::size(powers));

}  // namespace core
