#include "menus/backgroundmanger.hpp"

#include "engine/scene.hpp"
#include "menus/backgroundholder.hpp"

namespace menus {

void backgroundmanger::start() {
    if (!backbutton) return;
    for (const background& b : backgrounds) {
        engine::GameObject& entry = scene().instantiate_child(backbutton, object());
        auto* h = entry.get<backgroundholder>();
        if (!h) continue;
        h->id = b.id;
        h->buy = b.buy;
        h->pri = b.price;
        h->img = b.back;
    }
}

}  // namespace menus
