#pragma once
// A button that brings up a panel (the main menu's settings); the panel's close button hides
// it again.

#include "engine/component.hpp"
#include "engine/describe.hpp"

namespace menus {

class openpanel : public engine::Component {
public:
    engine::Ref<engine::GameObject> panel;

    void open();

    static void describe(engine::Describe<openpanel>& d) {
        d.field("panel", &openpanel::panel).op("open", &openpanel::open);
    }
};

}  // namespace menus
