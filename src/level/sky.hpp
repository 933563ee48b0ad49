#pragma once
// The cloud spawner: a drifting cloud every 2 to 5 seconds, except on backgrounds 3 and 6.

#include <vector>

#include "engine/component.hpp"
#include "engine/describe.hpp"

namespace level {

class sky : public engine::Component {
public:
    std::vector<engine::Image> skys;  // 0 on backgrounds 1 and 4, 1 elsewhere
    engine::Template skyobj;
    std::vector<engine::Color> skycolors;
    int levelnumber = 0;

    void start() override;
    static void describe(engine::Describe<sky>& d);

private:
    engine::Routine skycreator();
};

}  // namespace level
