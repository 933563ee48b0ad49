/*
 * Copies each background record into an entry made from the template. The entry's start reads the
 * id, price and picture, so they must be filled in before it runs.
 */
#include "menus/backgroundmanger.hpp"

#include "engine/scene.hpp"
#include "menus/backgroundholder.hpp"
#include "menus/widgets.hpp"

namespace menus {

void backgroundmanger::start() {
    build_entries<backgroundholder>(*this, backbutton, backgrounds,
                                    [](backgroundholder& h, const background& b) {
                                        h.id = b.id;
                                        h.buy = b.buy;
                                        h.pri = b.price;
                                        h.img = b.back;
                                    });
}

}  // namespace menus
