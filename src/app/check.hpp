#pragma once
// bouncefire --check: reads every scene and template of the data folder and lists each fault.

#include <ostream>

#include "app/options.hpp"

namespace app {

// One line per fault on `err` and 1; a short all-clear on `out` and 0.
int check_data(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace app
