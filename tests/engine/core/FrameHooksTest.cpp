// Frame work registered through handles, and services the runtime owns.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"

namespace hr {
namespace {

// Ticks a Runtime by hand and counts or records what its frame hooks do, then follows the lifetime
// of services it owns. A hook's work is tied to its FrameHook handle: it ends when the handle is
// destroyed or reset, and moves along with it. The services record their own destruction, which
// makes the order visible.
constexpr float kFrame = 1.0f / 60.0f;

TEST(FrameHooksTest, WorkRunsUntilItsHandleGoes) {
  Runtime runtime;
  int runs = 0;
  {
    // The inner scope ends the handle's life after two ticks, so the third tick must leave the
    // count at 2.
    const FrameHook hook = runtime.AddFrameHook(FramePhase::EndFrame, [&] { ++runs; });
    runtime.Tick(kFrame);
    runtime.Tick(kFrame);
    EXPECT_TRUE(hook.IsRegistered());
  }
  runtime.Tick(kFrame);
  EXPECT_EQ(runs, 2);

  FrameHook moved = runtime.AddFrameHook(FramePhase::EndFrame, [&] { ++runs; });
  FrameHook target = std::move(moved);  // the work follows the handle
  runtime.Tick(kFrame);
  target.Reset();
  runtime.Tick(kFrame);
  // Two runs from the first hook and one from the tick while target held the work; the tick after
  // Reset adds none.
  EXPECT_EQ(runs, 3);
  EXPECT_FALSE(moved.IsRegistered());
}

TEST(FrameHooksTest, ChangesDuringAWalkAreSafe) {
  Runtime runtime;
  std::vector<std::string> order;
  // Declared outside the callbacks, which capture them by reference, and after the runtime, so
  // they are destroyed before it.
  FrameHook first, second, added;
  // The first removes itself and the second, and adds a third that waits for the next frame.
  first = runtime.AddFrameHook(FramePhase::AfterLateUpdate, [&] {
    order.push_back("first");
    // The callback goes on using its captures after this, so removing a hook must not destroy the
    // callable while it is running.
    first.Reset();
    second.Reset();
    added = runtime.AddFrameHook(FramePhase::AfterLateUpdate, [&] { order.push_back("added"); });
  });
  second = runtime.AddFrameHook(FramePhase::AfterLateUpdate, [&] { order.push_back("second"); });
  runtime.Tick(kFrame);
  EXPECT_EQ(order, (std::vector<std::string>{"first"}));
  runtime.Tick(kFrame);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "added"}));
}

TEST(FrameHooksTest, AHandleMayOutliveItsRuntime) {
  // Declared before the runtime's scope, so the handle is still there when the runtime has gone.
  FrameHook hook;
  {
    Runtime runtime;
    hook = runtime.AddFrameHook(FramePhase::BeginFrame, [] {});
  }
  EXPECT_FALSE(hook.IsRegistered());
  hook.Reset();  // nothing to remove, no dangling table
}

struct Recorder {
  std::string name;
  // Not owned: the vector has to outlive each recorder, so the test declares it outside the
  // runtime's scope.
  std::vector<std::string>* gone;
  Recorder(std::string n, std::vector<std::string>* g) : name(std::move(n)), gone(g) {}
  ~Recorder() { gone->push_back(name); }
};
// A type of its own, because services are looked up by type and a second Recorder would replace
// the first.
struct OtherRecorder : Recorder {
  using Recorder::Recorder;
};

TEST(FrameHooksTest, OwnedServicesGoInReverseOrderOrWhenRemoved) {
  std::vector<std::string> gone;
  {
    Runtime runtime;
    runtime.EmplaceService<Recorder>("first", &gone);
    runtime.EmplaceService<OtherRecorder>("second", &gone);
    EXPECT_EQ(runtime.GetService<Recorder>()->name, "first");

    runtime.EmplaceService<Recorder>("replacement", &gone);  // the old one goes at once
    EXPECT_EQ(gone, (std::vector<std::string>{"first"}));
    runtime.RemoveService<OtherRecorder>();
    EXPECT_EQ(runtime.GetService<OtherRecorder>(), nullptr);
    runtime.EmplaceService<OtherRecorder>("third", &gone);
  }
  // "first" went on replacement and "second" on removal. The runtime's end then takes the newest
  // first: "third" was added after "replacement", so it goes before it.
  EXPECT_EQ(gone, (std::vector<std::string>{"first", "second", "third", "replacement"}));
}

}  // namespace
}  // namespace hr
