// The state that outlives scene loads, the --level option, and reaching the game flow by name.
#include "GameSceneFixture.h"
#include "engine/core/TypeRegistry.h"
#include "gameflow/GlobalScripts.h"

namespace gameflow_test {
namespace {

// The whole text must be a number from 0 to 4. Anything else returns false and leaves the play
// position as it was.
TEST(LevelOption, AcceptsOnlyAPlayPosition) {
  struct Case {
    const char* value;
    bool accepted;
    int level;
  };
  // No accepted case uses 3, the value set before each call, so a rejected option that still wrote
  // something would show. The last entry is too large for a 32-bit int.
  const Case cases[] = {{"0", true, 0}, {"4", true, 4}, {"2", true, 2}, {"5", false, 3},
                        {"-1", false, 3}, {"", false, 3}, {"two", false, 3}, {"2x", false, 3},
                        {"99999999999", false, 3}};
  Log::SetEcho(false);
  for (const Case& c : cases) {
    GlobalScripts::CurrLevelIndex = 3;
    EXPECT_EQ(ApplyLevelOption(c.value), c.accepted) << c.value;
    EXPECT_EQ(GlobalScripts::CurrLevelIndex, c.level) << c.value;
  }
}

using ByNameTest = GameSceneTest;

TEST_F(ByNameTest, ScenesAndScenariosReachTheGameFlowByName) {
  LoadGame();
  const TypeInfo* global = TypeRegistry::Get().FindType("GlobalScripts");
  ASSERT_NE(global, nullptr);
  const StaticFieldInfo* level = global->FindStaticField("CurrLevelIndex");
  ASSERT_NE(level, nullptr);
  // The codec writes through the field's address, so the ordinary C++ static changes with it.
  ASSERT_TRUE(level->codec->fromValue(Value(2), level->address));
  EXPECT_EQ(GlobalScripts::CurrLevelIndex, 2);

  // Both forms of OnSuccessAfter: the bool one steps the play position back.
  const TypeInfo& game = Game().GetType();
  // An empty Value selects the form without an argument, which leaves the position at 2; `true`
  // selects the bool form, which takes it from 2 to 1.
  EXPECT_TRUE(InvokeOperation(game, &Game(), "OnSuccessAfter", Value()));
  EXPECT_EQ(GlobalScripts::CurrLevelIndex, 2);
  EXPECT_TRUE(InvokeOperation(game, &Game(), "OnSuccessAfter", Value(true)));
  EXPECT_EQ(GlobalScripts::CurrLevelIndex, 1);
  EXPECT_TRUE(InvokeOperation(game, &Game(), "OnFailAfter", Value(0.5f)));

  const FieldInfo* state = game.FindField("State");
  ASSERT_NE(state, nullptr);
  Value read;
  ASSERT_TRUE(state->codec->toValue(state->address(&Game()), read));
  // The enum comes out of its codec as a number, not as a name.
  EXPECT_EQ(read.Describe(), "2");  // Paused

  // Scene data names these types as text, so each must be registered under exactly this name and
  // be creatable.
  for (const char* type : {"GameManager_QM5", "GameDialogs_QM5", "MissionController", "LevelIntro",
                           "LevelIntroEdit", "SmoothFollow"}) {
    const TypeInfo* info = TypeRegistry::Get().FindType(type);
    ASSERT_NE(info, nullptr) << type;
    EXPECT_TRUE(info->CanCreate()) << type;
  }
  EXPECT_NE(TypeRegistry::Get().FindEnum("GameStates"), nullptr);
  EXPECT_NE(TypeRegistry::Get().FindEnum("SmoothFollowUpdateMode"), nullptr);
}

}  // namespace
}  // namespace gameflow_test
