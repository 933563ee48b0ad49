/*
 * Copies each tank record by hand into its shop entry, so a field not copied here stays as the
 * template made it.
 */
#include "menus/tankmanger.hpp"

#include "engine/scene.hpp"
#include "menus/tankholder.hpp"
#include "menus/widgets.hpp"

namespace menus {

void tankmanger::start() {
    build_entries<tankholder>(*this, tankbuuton, tanks, [](tankholder& h, const tank& t) {
        h.id = t.id;
        h.img = t.img;
        h.pri = t.price;
        h.buy = t.buy;
        h.lvl = t.lvl;
        h.powersno = t.powers;
        h.cnoname = t.canoname;
    });
}

}  // namespace menus
