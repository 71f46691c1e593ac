// Timed routines: C++20 coroutines that a component starts and that wait on game time.
//
//   Routine Blink() {
//     for (;;) { light->SetEnabled(!light->IsEnabled()); co_await Wait(0.5f); }
//   }
//   StartRoutine(Blink());
//
// A routine runs at once until its first co_await; then it resumes once per frame after the
// delayed calls, when what it waits for has come. It stops (its frame is destroyed) when its
// component's object is deactivated or destroyed, or its component is destroyed.
#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace hr {

enum class WaitKind { NextFrame, GameSeconds, RealSeconds };

class Routine {
public:
  struct promise_type {
    WaitKind waitKind = WaitKind::NextFrame;
    float waitSeconds = 0.0f;
    bool waitPending = false;  // set by an awaiter, read by the scheduler after each resume

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    // Exceptions do not cross the frame loop: the scheduler ends a routine that throws.
    void unhandled_exception() { failed = true; }
    bool failed = false;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  // Hands the coroutine frame to the scheduler.
  Handle Release() { return std::exchange(handle_, {}); }

private:
  explicit Routine(Handle handle) : handle_(handle) {}
  Handle handle_;
};

// co_await Wait(seconds): resume after `seconds` of game time (frozen while time scale is 0).
struct Wait {
  explicit Wait(float s) : seconds(s) {}  // clang 14 has no aggregate init from parentheses
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle handle) const noexcept {
    handle.promise().waitKind = WaitKind::GameSeconds;
    handle.promise().waitSeconds = seconds;
    handle.promise().waitPending = true;
  }
  void await_resume() const noexcept {}
};

// co_await WaitRealtime(seconds): resume after `seconds` of unscaled time.
struct WaitRealtime {
  explicit WaitRealtime(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle handle) const noexcept {
    handle.promise().waitKind = WaitKind::RealSeconds;
    handle.promise().waitSeconds = seconds;
    handle.promise().waitPending = true;
  }
  void await_resume() const noexcept {}
};

// co_await NextFrame(): resume in the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle handle) const noexcept {
    handle.promise().waitKind = WaitKind::NextFrame;
    handle.promise().waitPending = true;
  }
  void await_resume() const noexcept {}
};

}  // namespace hr
