#pragma once
// The shop's frame (scene 3): four tabs with one page shown at a time, the coin label every
// purchase refreshes, and the way back to the screen the shop was opened from.

#include <vector>

#include "engine/component.hpp"
#include "engine/describe.hpp"
#include "engine/ui.hpp"

namespace menus {

class shopmenubuttons : public engine::Component {
public:
    // 0 tanks, 1 backgrounds, 2 information, 3 powers.
    std::vector<engine::Ref<engine::GameObject>> submenus;
    engine::Ref<engine::Label> coin;

    static engine::CachedInstance<shopmenubuttons> shp1;
    static shopmenubuttons* shp2(const engine::Scene& s) { return shp1.get(s); }

    void start() override;
    void settrext();
    void tankbuutton();
    void backgroundbutton();
    void informationbutton();
    void powershop();
    void closebutton();

    static void describe(engine::Describe<shopmenubuttons>& d) {
        d.field("submenus", &shopmenubuttons::submenus)
            .field("coin", &shopmenubuttons::coin)
            .op("settrext", &shopmenubuttons::settrext)
            .op("tankbuutton", &shopmenubuttons::tankbuutton)
            .op("backgroundbutton", &shopmenubuttons::backgroundbutton)
            .op("informationbutton", &shopmenubuttons::informationbutton)
            .op("powershop", &shopmenubuttons::powershop)
            .op("closebutton", &shopmenubuttons::closebutton);
    }

private:
    void showpage(std::size_t page);
};

// Refreshes the shop's coin label after a purchase, when the scene has a shop frame.
void refresh_shop_coins(const engine::Scene& scene);

}  // namespace menus
