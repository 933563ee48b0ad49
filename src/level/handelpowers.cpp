/*
 * Keeps the button's count, its label and the stored stock in step, and passes the spent power's
 * id to the tank.
 */
#include "level/handelpowers.hpp"

#include <string>

#include "core/progress.hpp"
#include "engine/engine.hpp"
#include "engine/linked_writes.hpp"
#include "level/player.hpp"

namespace level {

void handelpowers::start() {
    qty = store().get_int(core::key(core::keys::powersqty, id));
    show();
}

void handelpowers::show() {
    engine::set_text(qtytext, std::to_string(qty));
}

void handelpowers::setpowers() {
    // With no stock left, a press changes nothing.
    if (qty < 1) return;
    --qty;
    store().set_int(core::key(core::keys::powersqty, id), qty);
    show();
    player* tank = player::p2(scene());
    if (!tank) return;
    tank->startpower(id);
}

}  // namespace level
