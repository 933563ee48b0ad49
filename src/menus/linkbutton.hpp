#pragma once
// A button for one link of the settings file, named by its key there ("maker_page_link"):
// it opens that link, and hides itself while the link is not set, so no button leads nowhere.

#include <string>

#include "engine/component.hpp"
#include "engine/describe.hpp"

namespace menus {

class linkbutton : public engine::Component {
public:
    std::string link;  // a key of the settings file ending in "_link"

    void start() override;
    void open();

    static void describe(engine::Describe<linkbutton>& d) {
        d.field("link", &linkbutton::link).op("open", &linkbutton::open);
    }

private:
    const std::string* address() const;
};

}  // namespace menus
