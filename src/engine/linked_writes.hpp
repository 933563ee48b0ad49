#pragma once
// Writes through a scene's links. A link may be empty (a scene that leaves a label out still
// works), so the game's screens write through these rather than through the raw pointers.

#include <string>
#include <utility>

#include "engine/object.hpp"
#include "engine/ref.hpp"
#include "engine/ui.hpp"

namespace engine {

inline void set_text(const Ref<Label>& label, std::string text) {
    if (auto* l = label.get()) l->text = std::move(text);
}

inline void set_shown(const Ref<GameObject>& object, bool shown) {
    if (auto* o = object.get()) o->set_active(shown);
}

}  // namespace engine
