#pragma once
// The settings panel's sound switch. It shows the switch kept in the store every frame, so
// the M key, which flips the same switch, shows here at once.

#include "engine/component.hpp"
#include "engine/describe.hpp"
#include "engine/ui.hpp"

namespace menus {

class soundswitch : public engine::Component {
public:
    engine::Ref<engine::Label> caption;  // "SOUND: ON" or "SOUND: OFF"

    void update() override;
    void toggle();

    static void describe(engine::Describe<soundswitch>& d) {
        d.field("caption", &soundswitch::caption).op("toggle", &soundswitch::toggle);
    }
};

}  // namespace menus
