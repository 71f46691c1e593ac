// What the four wrappers share: a wrapper made while the runtime reports another version logs
// once and its graph never runs; each graph reports its variables to the debug host under its
// source file's name and under their identifiers.
#include <functional>
#include <string>

#include "graphs/active_anim.h"
#include "graphs/lift_make_your_lift.h"
#include "graphs/lift_module.h"
#include "graphs/push.h"
#include "platform/vscript/GraphDebugHost.h"
#include "tests/graphs/GraphsFixture.h"

namespace hr::test {
namespace {

struct Kind {
  const char* sourceFile;
  std::function<bool(GameObject&)> addWrapper;  // true when the graph is still there
  std::size_t variables;
};

template <class W> std::function<bool(GameObject&)> Adder() {
  return [](GameObject& object) { return object.AddComponent<W>()->ExposedVariables != nullptr; };
}

const Kind kKinds[] = {
    {"push.graph", Adder<push_Component>(), 2},
    {"lift_make_your_lift.graph", Adder<lift_make_your_lift_Component>(), 12},
    {"lift_module.graph", Adder<lift_module_Component>(), 9},
    {"active_anim.graph", Adder<active_anim_Component>(), 3},
};

using GraphsCommonTest = GraphsTest;

TEST_F(GraphsCommonTest, AWrapperForAnotherRuntimeVersionLogsOnceAndNeverRuns) {
  vscript::GraphDebugHost::Obtain(*scene).version = "1.CMQ";
  Object("First Person Controller", {0, 0, 0});
  for (const Kind& kind : kKinds) {
    Log::ClearHistory();
    GameObject* object = Object(std::string("Graph of ") + kind.sourceFile, {0, 0, 0});
    EXPECT_FALSE(kind.addWrapper(*object)) << kind.sourceFile;
    Frames(3);
    EXPECT_EQ(LinesWith(std::string("[error] vscript: ") + kind.sourceFile + " on " + object->GetName() +
                        ": the graph code is not compatible with the current runtime version 1.CMQ"),
              1);
    EXPECT_EQ(LinesWith("pause requested (graph version mismatch)"), 1);
    EXPECT_EQ(object->GetComponent<vscript::TriggerEventsListener>(), nullptr) << "nothing hooked";
  }
  EXPECT_EQ(vscript::GraphDebugHost::Current(runtime)->GetValueCount(), 0u) << "nothing reported";
}

TEST_F(GraphsCommonTest, EachGraphReportsEveryVariableUnderTwoKeys) {
  for (const Kind& kind : kKinds) {
    Runtime own;
    GameObject* object = own.CreateActiveScene("one graph").CreateObject("Graph");
    ASSERT_TRUE(kind.addWrapper(*object));
    own.Tick(kFrame);
    const vscript::GraphDebugHost* host = vscript::GraphDebugHost::Current(own);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->GetValueCount(), 2 * kind.variables) << kind.sourceFile;
  }
}

}  // namespace
}  // namespace hr::test
