// Routines: "wait N seconds of game time, then go on".
//
//   Routine CharacterStatus::Revive() {
//       co_await WaitSeconds{2.0f};   // scaled time; paused while timeScale is 0
//       HP = 100;
//   }
//   ... StartRoutine(Revive());
//
// Write routines as member functions (or free functions taking what they need
// by value): a lambda's captures die with the lambda, before the routine ends.
// A routine runs at once up to its first wait, then resumes after the Update
// phase of the frame in which its wait is over.
#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace wh {

struct WaitSeconds {
    float seconds;
};
struct NextFrame {};

class Routine {
  public:
    struct promise_type {
        float waitSeconds = 0;  // seconds still to wait; < 0 means "next frame"
        bool waiting = false;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
        std::suspend_always await_transform(WaitSeconds w) {
            waitSeconds = w.seconds;
            waiting = true;
            return {};
        }
        std::suspend_always await_transform(NextFrame) {
            waitSeconds = -1;
            waiting = true;
            return {};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle release() { return std::exchange(h_, {}); }

  private:
    Handle h_;
};

}  // namespace wh
