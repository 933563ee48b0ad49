#pragma once
// One upgrade on sale: its price and level live in the store under price<id> and power<id>;
// the scene gives the starting values a fresh store adopts.

#include <cstdint>

#include "engine/describe.hpp"
#include "engine/store.hpp"
#include "engine/ui.hpp"

namespace menus {

struct powerhandel {
    engine::Ref<engine::Label> pri;  // the price
    engine::Ref<engine::Label> pow;  // the level ("30%" for id 0)
    int id = 0;                      // 0 bullets per second, 1 fire rate
    int price = 0;
    int power = 0;

    // Stored values win over the scene's; the scene's seed an empty store. Refreshes both labels.
    void settext(engine::Store& store);
    // Buys one level when the balance covers the price; returns whether it did.
    bool powerincrese(engine::Store& store);

    static void describe(engine::Describe<powerhandel>& d) {
        d.field("pri", &powerhandel::pri)
            .field("pow", &powerhandel::pow)
            .field("id", &powerhandel::id)
            .field("price", &powerhandel::price)
            .field("power", &powerhandel::power);
    }
};

// The next price after a purchase: one eighth more, remainder dropped. Prices past the 32-bit
// range stay at the largest one instead of wrapping to a negative price.
std::int32_t next_price(std::int32_t price);

}  // namespace menus
