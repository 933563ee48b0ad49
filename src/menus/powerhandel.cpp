#include "menus/powerhandel.hpp"

#include <limits>

#include "core/amount.hpp"
#include "core/progress.hpp"
#include "menus/widgets.hpp"

namespace menus {

namespace {

// A stored 0 means "no value yet": the scene's value is written instead. A negative one
// only a damaged save holds, and it is treated the same.
void adopt(engine::Store& store, const std::string& key, int& value) {
    if (std::int32_t stored = store.get_int(key); stored > 0)
        value = stored;
    else
        store.set_int(key, value);
}

}  // namespace

std::int32_t next_price(std::int32_t price) {
    std::int64_t grown = std::int64_t{price} + price / 8;
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(grown, std::numeric_limits<std::int32_t>::max()));
}

void powerhandel::settext(engine::Store& store) {
    adopt(store, core::key(core::keys::price, id), price);
    adopt(store, core::key(core::keys::power, id), power);
    set_text(pri, core::upgrade_price(price));
    set_text(pow, std::to_string(power) + (id == 0 ? "%" : ""));
}

bool powerhandel::powerincrese(engine::Store& store) {
    return core::purchase(store, price, core::Afford::at_least, [&] {
        const std::int32_t grown = core::held(std::int64_t{power} + (id == 1 ? 1 : 10));
        // At the 32-bit limit the level cannot grow, and a purchase that cannot give takes nothing.
        if (grown == power) return false;
        price = next_price(price);
        power = grown;
        store.set_int(core::key(core::keys::price, id), price);
        store.set_int(core::key(core::keys::power, id), power);
        settext(store);
        return true;
    });
}

}  // namespace menus
