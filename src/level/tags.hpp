#pragma once
// The tags the level's contact handlers tell apart, interned once: a handler runs for every
// touch, and compares these numbers rather than strings.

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
inline const engine::TagId freeze = engine::intern_tag("freeze");
inline const engine::TagId ghost = engine::intern_tag("ghost");
inline const engine::TagId three_bullets = engine::intern_tag("bpower");
inline const engine::TagId round_bullets = engine::intern_tag("mbullets");

}  // namespace level::tags
