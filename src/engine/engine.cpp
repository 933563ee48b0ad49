/*
 * Runs one scene at a time: a frame samples the input, hands the pointer to the scene, catches the
 * physics up in fixed steps, then runs updates and routines. A load asked for during a frame waits
 * for its end, so the scene being stepped stays whole until then.
 */
#include "engine/engine.hpp"

#include "engine/library.hpp"

namespace engine {

Engine::Engine(Store& store, Log& log, Registry& registry, SceneLibrary& library)
    : store_(store),
      log_(log),
      registry_(registry),
      library_(library),
      scene_(std::make_unique<Scene>(*this, registry)) {}

Engine::~Engine() {
    scene_.reset();
    store_.flush();
}

void Engine::load_scene(int index) {
    if (in_frame_)
        pending_load_ = index;
    else
        do_load(index);
}

void Engine::do_load(int index) {
    // Fetched before anything is cleared: a scene file that throws leaves the running scene in
    // place.
    const Prefab& prefab = library_.scene(index);
    store_.flush();
    scene_->clear();
    physics_accumulator_ = 0;
    scene_index_ = index;
    scene_->instantiate_scene(prefab);
    if (on_scene_changed) on_scene_changed(index);
}

void Engine::frame(double dt) {
    in_frame_ = true;
    sounds_.clear();
    time_.unscaled_delta = static_cast<float>(dt);
    time_.delta = static_cast<float>(dt * time_.scale);
    time_.clock += dt * time_.scale;
    ++time_.frame;

    input_.sample();
    scene_->handle_pointer();
    scene_->flush_starts();

    // Fixed steps of scaled time; none at all while the time scale is 0.
    physics_accumulator_ += dt * time_.scale;
    // The margin absorbs rounding, so a frame of 1/60 s still gets its one step and 1/30 s gets
    // two.
    while (physics_accumulator_ >= kStep - 1e-9) {
        physics_accumulator_ -= kStep;
        scene_->step_physics(static_cast<float>(kStep));
        scene_->dispatch_contacts();
        scene_->flush_starts();
    }

    scene_->run_updates();
    scene_->run_routines();
    scene_->end_frame();
    in_frame_ = false;
    store_.flush();
    if (pending_load_) {
        int index = *pending_load_;
        pending_load_.reset();
        do_load(index);
    }
}

}  // namespace engine
