/*
 * Shows one panel and never hides it; closing happens elsewhere.
 */
#include "menus/openpanel.hpp"

#include "menus/widgets.hpp"

namespace menus {

void openpanel::open() {
    set_shown(panel, true);
}

}  // namespace menus
