// The execution model every graph shares, on a small graph of the same shape as the real ones:
// an event source on its owner, a chain of node relays, a latent move. The loop guard and its
// permanent stop, the debug break with its held relay and dropped events, the per-frame step,
// the variables' report to the debug host, and the wrapper's life cycle.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "platform/vscript/GraphComponent.h"
#include "platform/vscript/GraphDebugHost.h"
#include "platform/vscript/GraphScript.h"
#include "platform/vscript/MoveToLocationRelative.h"
#include "platform/vscript/ObjectNodes.h"
#include "platform/vscript/TriggerEventsListener.h"

namespace hr {
namespace {

using vscript::Continuation;
using vscript::GraphDebugHost;
using vscript::NodeInfo;
using vscript::TriggerEventArgs;
using vscript::TriggerEventsListener;

// Enter reports on the owner run a chain of `chainLength` step relays (each links to the next),
// then start a one-second move of the entered object to the owner's position.
class ChainGraph final : public vscript::GraphScript {
public:
  static constexpr NodeInfo kEvent{"0e0e0e0e-0000-4000-8000-000000000000", "Trigger Events (0)"};
  static constexpr NodeInfo kStep{"1a1a1a1a-1111-4111-8111-111111111111", "Step (1)"};
  static constexpr NodeInfo kMove{"2b2b2b2b-2222-4222-8222-222222222222", "Move (2)"};
  static constexpr std::string_view kOtherId = "3c3c3c3c-3333-4333-8333-333333333333";

  ChainGraph() : GraphScript("chain") {
    AddNode(move, kMove);
    DeclareVariable("other", kOtherId, other);
    DeclareVariable("offset", "4d4d4d4d-4444-4444-8444-444444444444", offset);
    DeclareVariable("label", "5e5e5e5e-5555-4555-8555-555555555555", label);
    DeclareVariable("names", "6f6f6f6f-6666-4666-8666-666666666666", names);
    DeclareVariable("key", "7a7a7a7a-7777-4777-8777-777777777777", key);
  }
  void Awake() override { move.SetFinishedHandler(Continue<&ChainGraph::Relay_Finished_2>()); }
  void SyncHooks() override {
    TriggerEventsListener::FetchOrAdd(*owner).onEnterTrigger.Add(
        this, [this](TriggerEventsListener& sender, const TriggerEventArgs& args) {
          Instance_OnEnterTrigger_0(sender, args);
        });
  }
  void UnregisterEventListeners() override {
    if (!owner) return;
    if (auto* listener = owner->GetComponent<TriggerEventsListener>()) listener->onEnterTrigger.Remove(this);
  }

  void Instance_OnEnterTrigger_0(TriggerEventsListener&, const TriggerEventArgs& args) {
    BeginEvent();
    eventObject = args.gameObject;
    Relay_OnEnterTrigger_0();
  }
  void Relay_OnEnterTrigger_0() {
    if (!EnterEventRelay(kEvent, Continue<&ChainGraph::Relay_OnEnterTrigger_0>())) return;
    ++eventRelays;
    other = eventObject;
    steps = 0;
    Relay_In_1();
  }
  void Relay_In_1() {
    if (!EnterNodeRelay(kStep, Continue<&ChainGraph::Relay_In_1>())) return;
    if (++steps < chainLength) {
      Relay_In_1();
    } else if (withMove) {
      Relay_In_2();
    }
  }
  void Relay_In_2() {
    if (!EnterNodeRelay(kMove, Continue<&ChainGraph::Relay_In_2>())) return;
    vscript::SetFirst(move.targets, other);
    move.source = owner;
    move.totalTime = 1.0f;
    move.In();
  }
  void Relay_Finished_2() {
    if (!EnterNodeRelay(kMove, Continue<&ChainGraph::Relay_Finished_2>())) return;
    ++finished;
  }

  Ref<GameObject> other;
  Vec3 offset{1, 2, 3};
  std::string label = "door";
  std::vector<std::string> names{"open", "close"};
  KeyCode key = KeyCode::UpArrow;
  Ref<GameObject> eventObject;
  vscript::MoveToLocationRelative move;
  int chainLength = 1;
  bool withMove = false;
  int steps = 0;
  int eventRelays = 0;
  int finished = 0;
};

class ChainGraphComponent final : public vscript::GraphComponent<ChainGraph> {};
const auto kRegistration = Registration<ChainGraphComponent>("VscriptTestChainGraph");

constexpr float kFrame = 1.0f / 50.0f;

class GraphScriptTest : public ::testing::Test {
protected:
  void SetUp() override {
    Log::SetEcho(false);
    Log::ClearHistory();
    scene = &runtime.CreateActiveScene("graphs");
    wrapper = scene->CreateObject("Door")->AddComponent<ChainGraphComponent>();
    visitor = scene->CreateObject("Visitor");
    visitor->GetTransform().SetPosition({0, 0, 5});
    runtime.Tick(kFrame);  // the wrapper's first frame: hooks attached
  }
  ChainGraph& Graph() { return *wrapper->ExposedVariables; }
  // An enter report of the visitor, as physics delivers it to the owner's listener.
  void Enter() {
    TriggerEventsListener& listener = *wrapper->GetGameObject().GetComponent<TriggerEventsListener>();
    listener.onEnterTrigger.Raise(listener, TriggerEventArgs{visitor});
  }
  static int LinesWith(const std::string& text) {
    int count = 0;
    for (const std::string& line : Log::History()) count += line.find(text) != std::string::npos;
    return count;
  }
  GraphDebugHost& Host() { return *GraphDebugHost::Current(runtime); }

  Runtime runtime;
  Scene* scene = nullptr;
  ChainGraphComponent* wrapper = nullptr;
  GameObject* visitor = nullptr;
};

constexpr const char* kLoopLine =
    "[error] vscript: chain.graph: Step (1): possible infinite loop detected (more than 1000 node "
    "relays in one event or frame); raise the maximum node recursion in the graph editor's "
    "preferences and regenerate the graph";

TEST_F(GraphScriptTest, AThousandNodeRelaysRunAndTheNextOneIsRefused) {
  Graph().chainLength = 1000;
  Enter();
  EXPECT_EQ(Graph().steps, 1000);
  EXPECT_EQ(LinesWith("possible infinite loop"), 0);
  // The counter now stands at the limit, and resets only below it: the next relay is refused.
  runtime.Tick(kFrame);
  Graph().chainLength = 1;
  Enter();
  EXPECT_EQ(Graph().steps, 0);
  EXPECT_EQ(LinesWith("possible infinite loop"), 1);
}

TEST_F(GraphScriptTest, TheThousandAndFirstRelayLogsAndDoesNothing) {
  Graph().chainLength = 1001;
  Enter();
  EXPECT_EQ(Graph().steps, 1000);
  EXPECT_TRUE(Log::Contains(kLoopLine));
  EXPECT_EQ(LinesWith("possible infinite loop"), 1);
  EXPECT_TRUE(Graph().IsStoppedByGuard());
}

TEST_F(GraphScriptTest, AGraphStoppedByItsGuardStaysStoppedAndTheSceneRunsOn) {
  // Another graph in the scene, hooked to its own owner.
  auto* other = scene->CreateObject("Other Door")->AddComponent<ChainGraphComponent>();
  runtime.Tick(kFrame);
  Graph().chainLength = 2000;
  Enter();
  ASSERT_TRUE(Graph().IsStoppedByGuard());

  // Neither frames nor events reset the counter now: every node relay logs and does nothing;
  // event relays still run, up to their first node relay.
  for (int frame = 0; frame < 3; ++frame) runtime.Tick(kFrame);
  Graph().chainLength = 1;
  const int eventRelays = Graph().eventRelays;
  Log::ClearHistory();
  Enter();
  Enter();
  EXPECT_EQ(Graph().eventRelays, eventRelays + 2);
  EXPECT_EQ(Graph().steps, 0);
  EXPECT_EQ(LinesWith("possible infinite loop"), 2);
  Graph().Relay_In_1();
  EXPECT_EQ(LinesWith("possible infinite loop"), 3);

  TriggerEventsListener& listener = *other->GetGameObject().GetComponent<TriggerEventsListener>();
  listener.onEnterTrigger.Raise(listener, TriggerEventArgs{visitor});
  EXPECT_EQ(other->ExposedVariables->steps, 1) << "the other graph is untouched";
}

TEST_F(GraphScriptTest, AHeldRelayDropsEventsAndResumesInTheNextFrameWithoutLatentSteps) {
  Graph().withMove = true;
  Enter();  // starts a move of the visitor towards the door at the origin, 1 s
  runtime.Tick(kFrame);
  const float before = visitor->GetTransform().GetPosition().z;
  ASSERT_LT(before, 5.0f);

  Host().SetBreakpoint(std::string(ChainGraph::kStep.id));
  Enter();
  EXPECT_TRUE(Graph().m_Breakpoint);
  EXPECT_EQ(Host().currentBreakpoint, ChainGraph::kStep.id);
  EXPECT_EQ(Graph().steps, 0);
  EXPECT_EQ(LinesWith("[info] vscript: Breakpoint hit: Step (1) ((Time: "), 1);
  EXPECT_TRUE(Log::Contains("[info] vscript: pause requested (breakpoint)"));
  // The break reported the variables: the event relay had set `other`.
  const vscript::DebugValue* other = Host().Find("chain.graph:other");
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->object.Get(), visitor);

  const int eventRelays = Graph().eventRelays;
  Enter();  // arrives while held: dropped, not queued
  EXPECT_EQ(Graph().eventRelays, eventRelays);

  runtime.Tick(kFrame);  // the held relay runs once; the move does not advance
  EXPECT_FALSE(Graph().m_Breakpoint);
  EXPECT_EQ(Host().currentBreakpoint, "");
  EXPECT_EQ(Graph().steps, 1);
  EXPECT_FLOAT_EQ(visitor->GetTransform().GetPosition().z, before);
  EXPECT_EQ(LinesWith("Breakpoint hit"), 1);

  runtime.Tick(kFrame);  // the restarted move advances again
  EXPECT_LT(visitor->GetTransform().GetPosition().z, before);
}

TEST_F(GraphScriptTest, TheFrameStepReportsEveryVariableTwiceAndRunsLatentNodes) {
  Graph().withMove = true;
  Enter();
  for (int frame = 0; frame < 60; ++frame) runtime.Tick(kFrame);
  EXPECT_NEAR(visitor->GetTransform().GetPosition().z, 0.0f, 1e-5f);
  EXPECT_EQ(Graph().finished, 1) << "finished is raised once";

  const GraphDebugHost& host = Host();
  EXPECT_EQ(host.GetValueCount(), 10u);
  const auto expectSame = [&](std::string_view key, std::string_view id) {
    const vscript::DebugValue* byKey = host.Find(key);
    const vscript::DebugValue* byId = host.Find(id);
    ASSERT_TRUE(byKey && byId) << key;
    EXPECT_EQ(byKey->Describe(), byId->Describe()) << key;
  };
  expectSame("chain.graph:other", ChainGraph::kOtherId);
  expectSame("chain.graph:label", "5e5e5e5e-5555-4555-8555-555555555555");
  EXPECT_EQ(host.Find("chain.graph:other")->Describe(), "Visitor");
  EXPECT_EQ(host.Find("chain.graph:offset")->Describe(), "(1, 2, 3)");
  EXPECT_EQ(host.Find("chain.graph:label")->Describe(), "\"door\"");
  EXPECT_EQ(host.Find("chain.graph:names")->Describe(), "[\"open\", \"close\"]");
  EXPECT_EQ(host.Find("chain.graph:key")->Describe(), "273");
}

TEST_F(GraphScriptTest, AWrapperWrittenForAnotherRuntimeVersionLogsOnceAndNeverRuns) {
  Host().version = "2.0";
  auto* late = scene->CreateObject("Late Door")->AddComponent<ChainGraphComponent>();
  EXPECT_EQ(late->ExposedVariables, nullptr);
  EXPECT_TRUE(Log::Contains("[error] vscript: chain.graph on Late Door: the graph code is not "
                            "compatible with the current runtime version 2.0; the graph is dropped"));
  EXPECT_TRUE(Log::Contains("[info] vscript: pause requested (graph version mismatch)"));
  for (int frame = 0; frame < 5; ++frame) runtime.Tick(kFrame);
  EXPECT_EQ(late->GetGameObject().GetComponent<TriggerEventsListener>(), nullptr) << "never hooked";
  EXPECT_EQ(LinesWith("not compatible"), 1);
  runtime.Destroy(late->GetGameObject());
  runtime.Tick(kFrame);
}

TEST_F(GraphScriptTest, DestroyingTheWrapperDetachesItsHandlers) {
  TriggerEventsListener& listener = *wrapper->GetGameObject().GetComponent<TriggerEventsListener>();
  ASSERT_EQ(listener.onEnterTrigger.Count(), 1u);
  runtime.Destroy(*wrapper);
  runtime.Tick(kFrame);
  EXPECT_EQ(listener.onEnterTrigger.Count(), 0u);
  listener.onEnterTrigger.Raise(listener, TriggerEventArgs{visitor});  // reaches nobody
}

}  // namespace
}  // namespace hr
