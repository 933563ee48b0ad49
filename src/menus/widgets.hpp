#pragma once
// Small conveniences the menu screens share; like the engine's link writers, each one does
// nothing through an empty link.

#include <string>
#include <vector>

#include "engine/linked_writes.hpp"
#include "engine/object.hpp"
#include "engine/ref.hpp"
#include "engine/scene.hpp"
#include "engine/ui.hpp"
#include "engine/visual.hpp"

namespace menus {

using engine::set_shown;
using engine::set_text;

inline void set_hint(const engine::Ref<engine::Animator>& hint, bool on) {
    if (auto* a = hint.get()) a->set_bool("yes", on);
}

// The shop's list builders: one entry from `entry` per record, in list order, as children of
// the builder's object; `fill` copies the record into the entry's component before that
// component's creation hook fills its labels.
template <class Holder, class Record, class Fill>
void build_entries(engine::Component& builder, const engine::Template& entry,
                   const std::vector<Record>& records, Fill fill) {
    if (!entry) return;
    for (const Record& r : records) {
        engine::GameObject& made = builder.scene().instantiate_child(entry, builder.object());
        if (auto* holder = made.get<Holder>()) fill(*holder, r);
    }
}

}  // namespace menus
