#pragma once
// An engine on the benchmarks' data folder (bench_data/) with a memory store: the setup the
// engine benchmarks share. The caller adds its components, may provide services, then loads.

#include <memory>
#include <string>

#include "engine/engine.hpp"
#include "engine/library.hpp"
#include "engine/memory_store.hpp"

class BenchRig {
public:
    template <class AddComponents>
    explicit BenchRig(AddComponents add) {
        registry_.add_engine_components();
        add(registry_);
        library_ = std::make_unique<engine::SceneLibrary>(BF_BENCH_DATA, registry_);
        engine_ = std::make_unique<engine::Engine>(store_, log_, registry_, *library_);
    }
    // The bench's one scene.
    void load() { engine_->load_scene(0); }

    engine::Engine& engine() { return *engine_; }
    engine::Scene& scene() { return engine_->scene(); }
    engine::Template find(const std::string& name) { return library_->find_template(name); }

private:
    engine::MemoryStore store_;
    engine::Log log_;
    engine::Registry registry_;
    std::unique_ptr<engine::SceneLibrary> library_;
    std::unique_ptr<engine::Engine> engine_;
};
