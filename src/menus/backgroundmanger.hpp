#pragma once
// The background page: one entry per background record, built as children of the manager.

#include <vector>

#include "engine/component.hpp"
#include "engine/describe.hpp"
#include "engine/visual.hpp"

namespace menus {

struct background {
    int id = 0;  // stored under `back` when selected; also the level's sprite pair
    engine::Image back;
    int price = 0;     // 0: free
    bool buy = false;  // owned from the start

    static void describe(engine::Describe<background>& d) {
        d.field("id", &background::id)
            .field("back", &background::back)
            .field("price", &background::price)
            .field("buy", &background::buy);
    }
};

class backgroundmanger : public engine::Component {
public:
    std::vector<background> backgrounds;
    engine::Template backbutton;  // carries a backgroundholder

    void start() override;

    static void describe(engine::Describe<backgroundmanger>& d) {
        d.field("backgrounds", &backgroundmanger::backgrounds)
            .field("backbutton", &backgroundmanger::backbutton);
    }
};

}  // namespace menus
