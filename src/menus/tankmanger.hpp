#pragma once
// The tank page: one entry per tank record, built as children of the manager's object.

#include <string>
#include <vector>

#include "engine/component.hpp"
#include "engine/describe.hpp"
#include "engine/visual.hpp"

namespace menus {

struct tank {
    int id = 0;  // stored under `tank` when selected; also the skin's place in the level
    engine::Image img;
    int price = 0;     // 0: free
    bool buy = false;  // owned from the start
    int lvl = 0;       // locked while the stored level is below this
    int powers = 0;    // power kinds a gift ball may release with this tank
    std::string canoname;

    static void describe(engine::Describe<tank>& d) {
        d.field("id", &tank::id)
            .field("img", &tank::img)
            .field("price", &tank::price)
            .field("buy", &tank::buy)
            .field("lvl", &tank::lvl)
            .field("powers", &tank::powers)
            .field("canoname", &tank::canoname);
    }
};

class tankmanger : public engine::Component {
public:
    std::vector<tank> tanks;
    engine::Template tankbuuton;  // carries a tankholder

    void start() override;

    static void describe(engine::Describe<tankmanger>& d) {
        d.field("tanks", &tankmanger::tanks).field("tankbuuton", &tankmanger::tankbuuton);
    }
};

}  // namespace menus
