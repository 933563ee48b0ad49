#pragma once
// The power page: one buy button per power record, built as children of the shop's object.

#include <vector>

#include "engine/component.hpp"
#include "engine/describe.hpp"
#include "engine/visual.hpp"

namespace menus {

struct powershopentity {
    int id = 0;     // power id (core/powers.hpp)
    int price = 0;  // handed on; the button charges the fire-rate upgrade's price instead
    engine::Image img;

    static void describe(engine::Describe<powershopentity>& d) {
        d.field("id", &powershopentity::id)
            .field("price", &powershopentity::price)
            .field("img", &powershopentity::img);
    }
};

class powershop : public engine::Component {
public:
    std::vector<powershopentity> powershopentities;
    engine::Template buttons;  // carries a powerbuttons

    void start() override;

    static void describe(engine::Describe<powershop>& d) {
        d.field("powershopentities", &powershop::powershopentities)
            .field("buttons", &powershop::buttons);
    }
};

}  // namespace menus
