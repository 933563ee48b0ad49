#include "menus/tankmanger.hpp"

#include "engine/scene.hpp"
#include "menus/tankholder.hpp"

namespace menus {

void tankmanger::start() {
    if (!tankbuuton) return;
    for (const tank& t : tanks) {
        engine::GameObject& entry = scene().instantiate_child(tankbuuton, object());
        auto* h = entry.get<tankholder>();
        if (!h) continue;
        h->id = t.id;
        h->img = t.img;
        h->pri = t.price;
        h->buy = t.buy;
        h->lvl = t.lvl;
        h->powersno = t.powers;
        h->cnoname = t.canoname;
    }
}

}  // namespace menus
