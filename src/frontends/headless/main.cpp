// The null front end: the game behind the same session as a window's, with no device at all.
// It plays a script (a recording, a level played out) through that session and draws nothing,
// so what a script does here it does in a window too. With --headless, --check or --monkey it
// is the same console as every other program's.
#include "app/program.hpp"
#include "app/session.hpp"
#include "engine/front_end.hpp"

namespace {

class NullFrontEnd : public engine::FrontEnd {
public:
    engine::Desktop* desktop() override { return nullptr; }
    void open(const engine::Log&) override {}
    bool poll(engine::EventQueue&) override { return true; }
    void present(const engine::Scene&, const engine::Sketch&) override {}
    void play(const std::vector<engine::SoundRequest>&, bool) override {}
    void toggle_fullscreen() override {}
    void pace() override {}
};

int play_script(app::Options options) {
    // Nothing here ever closes, so a run always follows a script: standard input without one.
    if (!options.script) options.script = "-";
    NullFrontEnd front_end;
    app::Session session(options, front_end);
    return session.run();
}

}  // namespace

int main(int argc, char** argv) {
    return app::run_program(argc, argv, play_script);
}
