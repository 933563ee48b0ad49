#pragma once
// The information page: a picture and a description for each power.

#include <string>
#include <vector>

#include "engine/component.hpp"
#include "engine/describe.hpp"
#include "engine/visual.hpp"

namespace menus {

struct powerinfo {
    engine::Image img;
    std::string info;

    static void describe(engine::Describe<powerinfo>& d) {
        d.field("img", &powerinfo::img).field("info", &powerinfo::info);
    }
};

class powertab : public engine::Component {
public:
    std::vector<powerinfo> powerinfos;
    engine::Template powers;  // the row: child 0 an image, child 1 a label

    void start() override;

    static void describe(engine::Describe<powertab>& d) {
        d.field("powerinfos", &powertab::powerinfos).field("powers", &powertab::powers);
    }
};

}  // namespace menus
