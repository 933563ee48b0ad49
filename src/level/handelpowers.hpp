#pragma once
// A stock button of the level: spends one stocked power and starts it on the tank.

#include "engine/component.hpp"
#include "engine/describe.hpp"
#include "engine/ui.hpp"

namespace level {

class handelpowers : public engine::Component {
public:
    int id = 0;  // power id (core/powers.hpp)
    engine::Ref<engine::Label> qtytext;
    int qty = 0;  // stock as last read or written

    void start() override;
    void setpowers();
    static void describe(engine::Describe<handelpowers>& d) {
        d.field("id", &handelpowers::id)
            .field("qtytext", &handelpowers::qtytext)
            .field("qty", &handelpowers::qty)
            .op("setpowers", &handelpowers::setpowers);
    }

private:
    void show();
};

}  // namespace level
