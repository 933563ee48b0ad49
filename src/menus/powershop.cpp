/*
 * Makes one button per record from the template and copies the record into it; the button's own
 * start replaces the price with the stored one.
 */
#include "menus/powershop.hpp"

#include "engine/scene.hpp"
#include "menus/powerbuttons.hpp"
#include "menus/widgets.hpp"

namespace menus {

void powershop::start() {
    build_entries<powerbuttons>(*this, buttons, powershopentities,
                                [](powerbuttons& b, const powershopentity& p) {
                                    b.id = p.id;
                                    b.powerimg = p.img;
                                    b.prices = p.price;
                                });
}

}  // namespace menus
