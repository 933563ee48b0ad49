/*
 * Loads the whole credits file into one label when the page starts. If the file cannot be opened,
 * the log gets the full path and the label only the configured name.
 */
#include "menus/creditspage.hpp"

#include <fstream>
#include <sstream>

#include "engine/engine.hpp"
#include "engine/library.hpp"
#include "menus/widgets.hpp"

namespace menus {

void creditspage::start() {
    const auto path = engine().library().data_dir() / file;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log().write(path.string() + ": cannot be read; the credits page is empty");
        set_text(text, "The credits file " + file + " is missing.");
        return;
    }
    std::stringstream all;
    all << in.rdbuf();
    set_text(text, all.str());
}

}  // namespace menus
