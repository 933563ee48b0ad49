#pragma once
// Timed routines: C++20 coroutines that wait on scaled game time.
//
//   engine::Routine bullet::destoryerobj() {
//       co_await engine::wait_seconds(0.1f);
//       ...
//   }
//   start_routine(destoryerobj());   // runs at once up to the first wait
//
// A routine belongs to the component that started it. It is cancelled, never resumed, once
// that component or its object is gone, or when it is stopped.

#include <cstdint>
#include <exception>
#include <utility>

#include "engine/portable.hpp"

namespace engine {

class Scene;

class Routine {
public:
    struct promise_type {
        Scene* scene = nullptr;
        double wake_at = 0;  // game-clock seconds

        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle release() { return std::exchange(h_, {}); }

private:
    explicit Routine(Handle h) : h_(h) {}
    Handle h_;
};

// Identifies a started routine so its owner can stop it.
struct RoutineId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
};

struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

inline WaitSeconds wait_seconds(float seconds) {
    return {seconds};
}

}  // namespace engine
