// The desktop game: a window by default, the headless console with --headless.
#include "app/program.hpp"
#include "frontends/desktop/window_main.hpp"

int main(int argc, char** argv) {
    return app::run_program(argc, argv, desktop::run_window);
}
