/*
 * Adds one row per power under this object, in list order, or none when no template is set.
 */
#include "menus/powertab.hpp"

#include "engine/scene.hpp"
#include "engine/ui.hpp"

namespace menus {

void powertab::start() {
    if (!powers) return;
    for (const powerinfo& p : powerinfos) {
        engine::GameObject& row = scene().instantiate_child(powers, object());
        // A row with fewer than two children stays in place unfilled.
        if (row.child_count() < 2) continue;
        if (auto* image = row.child(0)->get<engine::UiImage>()) image->image = p.img;
        if (auto* label = row.child(1)->get<engine::Label>()) label->text = p.info;
    }
}

}  // namespace menus
