#pragma once
// One background in the shop: bought once with coins, then selected for the level.

#include "engine/component.hpp"
#include "engine/describe.hpp"
#include "engine/ui.hpp"
#include "engine/visual.hpp"

namespace menus {

class backgroundholder : public engine::Component {
public:
    engine::Ref<engine::GameObject> border;  // shown on the selected background only
    engine::Ref<engine::Label> price;
    engine::Ref<engine::GameObject> coin;
    engine::Ref<engine::Button> bt;  // shows the picture
    int pri = 0;
    engine::Image img;
    bool buy = false;
    int id = 0;

    void start() override;
    void update() override;
    void clickforbuy();

    static void describe(engine::Describe<backgroundholder>& d) {
        d.field("border", &backgroundholder::border)
            .field("price", &backgroundholder::price)
            .field("coin", &backgroundholder::coin)
            .field("bt", &backgroundholder::bt)
            .field("pri", &backgroundholder::pri)
            .field("img", &backgroundholder::img)
            .field("buy", &backgroundholder::buy)
            .field("id", &backgroundholder::id)
            .op("clickforbuy", &backgroundholder::clickforbuy);
    }

private:
    void showowned();
};

}  // namespace menus
