#include "menus/powershop.hpp"

#include "engine/scene.hpp"
#include "menus/powerbuttons.hpp"

namespace menus {

void powershop::start() {
    if (!buttons) return;
    for (const powershopentity& p : powershopentities) {
        engine::GameObject& entry = scene().instantiate_child(buttons, object());
        auto* b = entry.get<powerbuttons>();
        if (!b) continue;
        b->id = p.id;
        b->powerimg = p.img;
        b->prices = p.price;
    }
}

}  // namespace menus
