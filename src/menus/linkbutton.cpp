/*
 * Looks its key up in the settings at start and again at each press, and opens nothing without an
 * address.
 */
#include "menus/linkbutton.hpp"

#include "engine/engine.hpp"
#include "services/services.hpp"

namespace menus {

const std::string* linkbutton::address() const {
    auto* s = engine().service<services::Services>();
    return s ? s->settings().link(link) : nullptr;
}

void linkbutton::start() {
    const std::string* at = address();
    // Logged only when services exist, since without them a null says nothing about the key.
    if (!at && engine().service<services::Services>())
        log().write(object().name + ": \"" + link + "\" names no link of the settings; hidden");
    if (!at || at->empty()) object().set_active(false);
}

void linkbutton::open() {
    if (const std::string* at = address(); at && !at->empty())
        engine().service<services::Services>()->links().open(*at);
}

}  // namespace menus
