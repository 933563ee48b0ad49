#include "menus/menutank.hpp"

#include "core/progress.hpp"

namespace menus {

void menutank::start() {
    auto* p = picture.get();
    int id = store().get_int(core::keys::tank);
    // An id with no picture (a store from a newer build) keeps the scene's own.
    if (!p || id < 0 || static_cast<std::size_t>(id) >= tanks.size()) return;
    p->image = tanks[static_cast<std::size_t>(id)];
}

}  // namespace menus
