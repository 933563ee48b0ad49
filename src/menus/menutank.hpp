#pragma once
// The main menu's picture of the tank: the one the player has selected in the shop, so the
// menu shows what the next run will drive.

#include <vector>

#include "engine/component.hpp"
#include "engine/describe.hpp"
#include "engine/ui.hpp"

namespace menus {

class menutank : public engine::Component {
public:
    engine::Ref<engine::UiImage> picture;
    std::vector<engine::Image> tanks;  // by tank id

    void start() override;

    static void describe(engine::Describe<menutank>& d) {
        d.field("picture", &menutank::picture).field("tanks", &menutank::tanks);
    }
};

}  // namespace menus
