/*
 * Turns scene text into a running engine that a test drives frame by frame. World::start() writes
 * the files, builds a library over them, creates the engine and loads scene 0; after that, tests
 * advance it through frames(). Probe and Target expose what the engine did to them through public
 * fields and the journal. The journal is shared by the whole process and emptied by each new
 * World, so two Worlds alive together would mix their entries.
 */
#pragma once
// A small game for engine tests: made-up components, scene files written to a temporary
// folder, and an engine on a memory store.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/engine.hpp"
#include "engine/library.hpp"
#include "engine/memory_store.hpp"

namespace testing_world {

namespace fs = std::filesystem;

// Every hook call, in order, as "name:hook".
inline std::vector<std::string>& journal() {
    // A static inside an inline function is one object for all translation units, created on first
    // use.
    static std::vector<std::string> j;
    return j;
}

// The fields named in describe() can be set from a scene file; the others only record what
// happened, for a test to read.
class Probe : public engine::Component {
public:
    std::string label;
    int value = 0;
    // Stays -1 until start() runs, then holds the value seen at that moment. This shows whether
    // the scene's value was already in place.
    int seen_at_start = -1;
    int updates = 0;
    std::vector<std::string> touched;
    engine::Template spawn;
    engine::Ref<engine::WorldLabel> text;

    void awake() override { journal().push_back(label + ":awake"); }
    void start() override {
        seen_at_start = value;
        journal().push_back(label + ":start");
    }
    void update() override { ++updates; }
    void on_trigger_enter(engine::Collider& other) override {
        // Contacts are kept per probe by the other side's tag, and stay out of the journal.
        touched.push_back("enter " + other.tag());
    }
    void on_trigger_exit(engine::Collider& other) override {
        touched.push_back("exit " + other.tag());
    }
    void poke() { ++value; }
    // Scene files refer to these strings, as in "op": "poke" on a button, so renaming one breaks
    // the scenes that use it.
    static void describe(engine::Describe<Probe>& d) {
        d.field("label", &Probe::label)
            .field("value", &Probe::value)
            .field("spawn", &Probe::spawn)
            .field("text", &Probe::text)
            .op("poke", &Probe::poke);
    }
};

// Destroys itself on its first contact with a "bullet".
class Target : public engine::Component {
public:
    int hits = 0;
    void on_trigger_enter(engine::Collider& other) override {
        // Other tags leave the target alive and uncounted.
        if (other.tag() != "bullet") return;
        ++hits;
        journal().push_back("hit");
        scene().destroy(object());
    }
    static void describe(engine::Describe<Target>& d) { d.field("hits", &Target::hits); }
};

class World {
public:
    // The process id separates test programs running in parallel, and the counter separates Worlds
    // within one, as in bf-engine-4711-0 and then bf-engine-4711-1.
    World()
        : dir_(fs::temp_directory_path() /
               ("bf-engine-" + std::to_string(getpid()) + "-" + std::to_string(counter()++))) {
        fs::create_directories(dir_ / "scenes" / "templates");
        fs::create_directories(dir_ / "assets" / "sprites");
        std::ofstream(dir_ / "assets" / "sprites" / "dot.svg") << "<svg/>";
        registry.add_engine_components();
        registry.add<Probe>("probe");
        registry.add<Target>("target");
        journal().clear();
    }
    ~World() {
        // The engine was built on the library, so it goes first, and both go before their folder
        // does. The error code overload keeps a failed removal from throwing out of the
        // destructor.
        engine_.reset();
        library_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Creates no folders: the path must lie in one the constructor made, such as scenes/templates.
    void file(const std::string& relative, const std::string& text) {
        std::ofstream(dir_ / relative) << text;
    }
    // Writes a one-scene build list with that scene and three collision layers, plus
    // templates by name.
    engine::SceneLibrary& write(const std::string& scene,
                                const std::map<std::string, std::string>& templates = {}) {
        file("scenes/build.json",
             R"({"scenes": ["main.json"], "layers": ["ball", "bullet", "floor"]})");
        file("scenes/main.json", scene);
        for (auto& [name, text] : templates)
            file("scenes/templates/" + name + ".json", text);
        // Comes after all the files are written. A test that needs only the library can stop here
        // without an engine.
        library_ = std::make_unique<engine::SceneLibrary>(dir_, registry);
        return *library_;
    }
    engine::Engine& start(const std::string& scene,
                          const std::map<std::string, std::string>& templates = {}) {
        write(scene, templates);
        engine_ = std::make_unique<engine::Engine>(store, log, registry, *library_);
        // Index 0 is main.json, the only scene in the build list.
        engine_->load_scene(0);
        return *engine_;
    }
    // Valid only after start(), as are scene(), first(), named() and frames(), because the engine
    // does not exist before it.
    engine::Engine& engine() { return *engine_; }
    engine::Scene& scene() { return engine_->scene(); }
    template <class T>
    T& first() {
        T* t = scene().find_first<T>();
        EXPECT_NE(t, nullptr);
        return *t;
    }
    engine::GameObject& named(const std::string& name) {
        engine::GameObject* o = scene().find(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine_->frame();
    }
    engine::SceneLibrary& library() { return *library_; }

    // Declared ahead of the engine that is built on them, so they are destroyed after it.
    engine::MemoryStore store;
    engine::Log log;
    engine::Registry registry;

private:
    static int& counter() {
        static int c = 0;
        return c;
    }
    fs::path dir_;
    std::unique_ptr<engine::SceneLibrary> library_;
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace testing_world
