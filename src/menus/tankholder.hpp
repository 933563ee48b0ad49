#pragma once
// One tank in the shop: locked until its level, bought once with coins, then selectable.

#include <string>

#include "engine/component.hpp"
#include "engine/describe.hpp"
#include "engine/ui.hpp"
#include "engine/visual.hpp"

namespace menus {

class tankholder : public engine::Component {
public:
    engine::Ref<engine::GameObject> border;  // its image turns red on the selected tank
    engine::Ref<engine::Label> price;
    engine::Ref<engine::Button> bt;
    engine::Ref<engine::GameObject> coin;
    engine::Ref<engine::UiImage> tankimg;
    engine::Ref<engine::Label> cannname;
    engine::Ref<engine::UiImage> locakimg;
    engine::Ref<engine::Label> levelcomplete;  // the unlock condition, or "Powers"
    engine::Ref<engine::GameObject> powers;    // hidden icons; the first powersno show
    int pri = 0;
    engine::Image img;
    bool buy = false;
    int id = 0;
    std::string cnoname;
    int lvl = 0;
    int powersno = 0;
    bool readyforbuy = false;

    void start() override;
    void update() override;
    void clickforbuy();

    static void describe(engine::Describe<tankholder>& d) {
        d.field("border", &tankholder::border)
            .field("price", &tankholder::price)
            .field("bt", &tankholder::bt)
            .field("coin", &tankholder::coin)
            .field("tankimg", &tankholder::tankimg)
            .field("cannname", &tankholder::cannname)
            .field("locakimg", &tankholder::locakimg)
            .field("levelcomplete", &tankholder::levelcomplete)
            .field("powers", &tankholder::powers)
            .field("pri", &tankholder::pri)
            .field("img", &tankholder::img)
            .field("buy", &tankholder::buy)
            .field("id", &tankholder::id)
            .field("cnoname", &tankholder::cnoname)
            .field("lvl", &tankholder::lvl)
            .field("powersno", &tankholder::powersno)
            .field("readyforbuy", &tankholder::readyforbuy)
            .op("clickforbuy", &tankholder::clickforbuy);
    }

private:
    void loadpowers();
    std::string unlock_condition() const;  // "Complete 5 lvl"
    // Owned: no price, no coin icon.
    void showowned();
};

}  // namespace menus
