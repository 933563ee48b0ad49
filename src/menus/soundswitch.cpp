/*
 * Toggling changes only the store; the next update turns that into the caption.
 */
#include "menus/soundswitch.hpp"

#include "core/progress.hpp"
#include "menus/widgets.hpp"

namespace menus {

void soundswitch::update() {
    set_text(caption, core::sound_on(store()) ? "SOUND: ON" : "SOUND: OFF");
}

void soundswitch::toggle() {
    core::toggle_sound(store());
}

}  // namespace menus
