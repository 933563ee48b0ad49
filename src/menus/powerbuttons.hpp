#pragma once
// One power on sale: every power costs the fire-rate upgrade's price, and a purchase adds one
// to its stock.

#include "engine/component.hpp"
#include "engine/describe.hpp"
#include "engine/ui.hpp"
#include "engine/visual.hpp"

namespace menus {

class powerbuttons : public engine::Component {
public:
    engine::Ref<engine::Label> price;
    engine::Ref<engine::UiImage> img;
    engine::Ref<engine::Label> qtys;  // the stock held
    int id = 0;
    int prices = 0;
    engine::Image powerimg;

    void start() override;
    void powerbuy();

    static void describe(engine::Describe<powerbuttons>& d) {
        d.field("price", &powerbuttons::price)
            .field("img", &powerbuttons::img)
            .field("qtys", &powerbuttons::qtys)
            .field("id", &powerbuttons::id)
            .field("prices", &powerbuttons::prices)
            .field("powerimg", &powerbuttons::powerimg)
            .op("powerbuy", &powerbuttons::powerbuy);
    }
};

}  // namespace menus
