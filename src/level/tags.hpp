#pragma once
// The tags the level's contact handlers tell apart, interned once: a handler runs for every
// touch, and compares these numbers rather than strings.

#include <array>

#include "core/powers.hpp"
#include "engine/tag.hpp"

namespace level::tags {

inline const engine::TagId ball = engine::intern_tag("ball");
inline const engine::TagId gift_ball = engine::intern_tag("gball");
inline const engine::TagId bullet = engine::intern_tag("bullet");
inline const engine::TagId platform = engine::intern_tag("platform");
inline const engine::TagId border = engine::intern_tag("border");
inline const engine::TagId player = engine::intern_tag("Player");
inline const engine::TagId sky = engine::intern_tag("sky");
inline const engine::TagId coin = engine::intern_tag("coin");
inline const engine::TagId coin_ball = engine::intern_tag("coinball");

// The power id whose pickup carries the tag, or -1.
inline int power_of(engine::TagId tag) {
    static const auto pickups = [] {
        std::array<engine::TagId, core::power_count> ids{};
        for (int id = 0; id < core::power_count; ++id)
            ids[id] = engine::intern_tag(core::powers[id].pickup_tag);
        return ids;
    }();
    for (int id = 0; id < core::power_count; ++id)
        if (pickups[id] == tag) return id;
    return -1;
}

}  // namespace level::tags
