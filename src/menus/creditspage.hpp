#pragma once
// The credits and licences page: its text is the credits file shipped beside the assets, so
// the page and the file never tell different stories.

#include <string>

#include "engine/component.hpp"
#include "engine/describe.hpp"
#include "engine/ui.hpp"

namespace menus {

class creditspage : public engine::Component {
public:
    engine::Ref<engine::Label> text;
    std::string file = "assets/CREDITS.txt";  // under the data folder

    void start() override;

    static void describe(engine::Describe<creditspage>& d) {
        d.field("text", &creditspage::text).field("file", &creditspage::file);
    }
};

}  // namespace menus
