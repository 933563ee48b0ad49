#pragma once
// The engine: one scene at a time, the frame in its fixed order, and the context every
// component reaches through its object (store, random source, clock, input, log, date).

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/date.hpp"
#include "engine/events.hpp"
#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/random.hpp"
#include "engine/registry.hpp"
#include "engine/scene.hpp"
#include "engine/store.hpp"
#include "engine/time.hpp"
#include "engine/visual.hpp"

namespace engine {

class SceneLibrary;

class Engine {
public:
    static constexpr double kStep = 1.0 / 60.0;

    Engine(Store& store, Log& log, Registry& registry, SceneLibrary& library);
    ~Engine();

    Scene& scene() { return *scene_; }
    const Scene& scene() const { return *scene_; }
    Store& store() { return store_; }
    const Log& log() const { return log_; }
    Random& random() { return random_; }
    Calendar& calendar() { return calendar_; }
    Input& input() { return input_; }
    const Input& input() const { return input_; }
    // The front end's device events, waiting for the game to take them before a frame.
    EventQueue& events() { return events_; }
    Time& time() { return time_; }
    const Registry& registry() const { return registry_; }
    SceneLibrary& library() { return library_; }

    // Loads the scene with that build index at the end of the current frame (at once when no
    // frame is running). Throws DataError for a broken scene file.
    void load_scene(int index);
    int scene_index() const { return scene_index_; }
    bool load_pending() const { return pending_load_.has_value(); }

    // One frame of `dt` unscaled seconds.
    void frame(double dt = kStep);
    // What the last frame asked to play.
    std::vector<SoundRequest>& sounds() { return sounds_; }

    // Services the game provides to its components (ads, sharing, ...), by type. The engine
    // knows nothing of them.
    template <class T>
    void provide(T& service) {
        services_[std::type_index(typeid(T))] = &service;
    }
    template <class T>
    T* service() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second);
    }

    // Runs after the scene is replaced, before its first frame (the app flushes the store).
    std::function<void(int)> on_scene_changed;

private:
    void do_load(int index);

    Store& store_;
    Log& log_;
    Registry& registry_;
    SceneLibrary& library_;
    Random random_;
    Calendar calendar_;
    Input input_;
    EventQueue events_;
    Time time_;
    std::unique_ptr<Scene> scene_;
    int scene_index_ = -1;
    std::optional<int> pending_load_;
    bool in_frame_ = false;
    double physics_accumulator_ = 0;
    std::vector<SoundRequest> sounds_;
    std::unordered_map<std::type_index, void*> services_;
};

}  // namespace engine
