// Loading scenes from the build list: references, template copies, persistence, loads by index
// and name, templates made from code, and the scene dump.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scenes/SceneDump.h"
#include "engine/scenes/SceneFiles.h"
#include "engine/scenes/Template.h"
#include "tests/engine/scenes/SampleComponents.h"

namespace hr {
namespace {

using test::SampleGuard;
using test::SampleGun;
using test::SampleKeeper;
using test::SampleNote;

// Looks for the text within single lines of everything logged since SetUp. The tests here do not
// clear the history in between, so an expected text must be distinct enough not to match an
// earlier line.
bool Logged(std::string_view part) {
  for (const std::string& line : Log::History()) {
    if (line.find(part) != std::string::npos) return true;
  }
  return false;
}

// Compares each axis with a small tolerance, because positions and directions that went through a
// rotation carry rounding errors.
void ExpectNear(const Vec3& actual, const Vec3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class SceneLoadTest : public ::testing::Test {
protected:
  void SetUp() override {
    Log::SetEcho(false);
    Log::ClearHistory();
    // The counter is static and outlives the runtime of each test, so it has to start from zero
    // here.
    SampleKeeper::created = 0;
    // The root must be there before the build list is installed, as the list is itself a content
    // file below it.
    runtime.GetAssets().AddRoot(test::kDataRoot);
    ASSERT_TRUE(InstallSceneFiles(runtime));
  }
  GameObject* Find(std::string_view path) const { return runtime.FindPath(path); }
  // Null when either the object or the component is missing. Tests that use the result directly
  // rely on the object being in the scene file.
  template <class T> T* Get(std::string_view path) const {
    GameObject* object = Find(path);
    return object ? object->GetComponent<T>() : nullptr;
  }
  // Needs an active scene, so a load must have succeeded before it is called.
  std::string ActiveName() const { return GetSceneName(*runtime.GetActiveScene()); }

  Runtime runtime;
};

// Loads the game scene and checks that values, references and assets from the file have reached
// the components. The guard's own record from OnCreate shows the order: references first, creation
// after.
TEST_F(SceneLoadTest, ReferencesResolveAcrossTheFileBeforeAnyComponentIsCreated) {
  ASSERT_TRUE(runtime.LoadNow(SceneRequest::ByName("game")));

  GameObject* hq = Find("HQ");
  ASSERT_NE(hq, nullptr);
  EXPECT_EQ(hq->GetTag(), "UI");
  EXPECT_EQ(hq->GetLayer(), 5);
  ExpectNear(hq->GetTransform().GetLocalPosition(), {1, 2, 3});
  ExpectNear(hq->GetTransform().GetLocalScale(), {2, 2, 2});
  ExpectNear(hq->GetTransform().Forward(), {1, 0, 0});  // yaw 90 turns +Z towards +X
  EXPECT_FALSE(Find("HQ/Armoury")->IsActiveSelf());

  auto* guard = hq->GetComponent<SampleGuard>();
  ASSERT_NE(guard, nullptr);
  EXPECT_FLOAT_EQ(guard->SightDistance, 12.5f);
  EXPECT_EQ(guard->Mood, test::SampleMood::Alert);
  EXPECT_EQ(guard->Target.Get(), Find("Exit"));  // an object later in the file
  EXPECT_EQ(guard->Gun.Get(), Get<SampleGun>("HQ/Armoury"));  // a component of an inactive child
  ASSERT_EQ(guard->Shots.size(), 2u);
  EXPECT_EQ(guard->Shots[0].anchor.Get(), hq);
  EXPECT_FLOAT_EQ(guard->Shots[0].delay, 0.5f);
  EXPECT_FALSE(guard->Shots[1].anchor);
  EXPECT_NE(guard->Shout, nullptr);
  EXPECT_EQ(guard->Callsign, "Overlord");
  // The guard and the gun point at each other, so no order of reading could settle both as it
  // goes; the references must wait until both components exist.
  EXPECT_EQ(Get<SampleGun>("HQ/Armoury")->Owner.Get(), guard);
  EXPECT_EQ(guard->creates, 1);
  // OnCreate would have stored "none" if Target had still been empty when it ran.
  EXPECT_EQ(guard->targetAtCreate, "Exit");
  // The part after '#' up to the first slash is an id, and the rest is a path of names below that
  // object. Here it leads into a template copy, so the copies must be built before the reference
  // is looked up.
  EXPECT_EQ(Get<SampleGuard>("Watcher")->Target.Get(), Find("Guard 2/Gun/Radio"));  // "#g2/Gun/Radio"
}

// Compares two copies of one template. The first has overrides on its guard, the second on objects
// below it, and neither may show in the other or in the template's shared data.
TEST_F(SceneLoadTest, TemplateCopiesKeepTheirOwnIdsAndTakeTheirOverrides) {
  ASSERT_TRUE(runtime.LoadNow(SceneRequest::ByName("game")));
  auto* first = Get<SampleGuard>("Guard 1");
  auto* second = Get<SampleGuard>("Guard 2");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Find("Guard 1")->GetTag(), "Enemy");
  ExpectNear(Find("Guard 1")->GetTransform().GetLocalPosition(), {4, 0, 12});
  ExpectNear(Find("Guard 1/Gun")->GetTransform().GetLocalPosition(), {0.3f, 1.5f, 0.4f});

  // Overrides of the first copy, set before its components were created.
  EXPECT_FLOAT_EQ(first->SightDistance, 25);
  EXPECT_EQ(first->Target.Get(), Find("Exit"));  // "#exit" of the scene file, not the template
  EXPECT_EQ(first->targetAtCreate, "Exit");
  // The second copy does not override these fields, so a value of 25 or a target here would mean
  // that the first copy's changes had leaked.
  EXPECT_FLOAT_EQ(second->SightDistance, 10);
  EXPECT_FALSE(second->Target);

  // "#gun" and "#self" inside each copy point at that copy's own objects.
  EXPECT_EQ(first->Gun.Get(), Get<SampleGun>("Guard 1/Gun"));
  EXPECT_EQ(second->Gun.Get(), Get<SampleGun>("Guard 2/Gun"));
  EXPECT_EQ(Get<SampleGun>("Guard 1/Gun")->Owner.Get(), first);
  EXPECT_EQ(Get<SampleGun>("Guard 2/Gun")->Owner.Get(), second);
  EXPECT_EQ(Get<SampleGun>("Guard 1/Gun")->ClipSize, 10);
  // Only the second copy sets the clip size, so 10 in the first and 99 here show that the path was
  // followed inside one copy.
  EXPECT_EQ(Get<SampleGun>("Guard 2/Gun")->ClipSize, 99);  // "./Gun": a path into the copy

  // The nested radio template, with an override two levels down in the second copy.
  EXPECT_EQ(Get<SampleNote>("Guard 1/Gun/Radio")->Text, "channel 7");
  EXPECT_EQ(Get<SampleNote>("Guard 2/Gun/Radio")->Text, "channel 9");

  // A template field names a template asset, loaded once and shared.
  ASSERT_NE(first->Drop, nullptr);
  EXPECT_EQ(first->Drop->GetPath(), "templates/radio.json");
  // Comparing the shared pointers checks that both fields hold the very same asset and not two
  // equal ones.
  EXPECT_EQ(first->Drop, second->Drop);
}

TEST_F(SceneLoadTest, ACopyNamesTheRootOfATemplateThatIsItselfACopy) {
  Scene& scene = runtime.CreateActiveScene("nested");
  // Loads straight into a scene by file path, without a request or an entry in the build list.
  ASSERT_TRUE(LoadSceneFile(runtime, "scenes/nested.json", scene));
  GameObject* captain = scene.FindPath("Captain");
  ASSERT_NE(captain, nullptr);
  EXPECT_EQ(captain->GetTag(), "Elite");
  EXPECT_NE(scene.FindPath("Captain/Gun"), nullptr);
}

// Follows one persistent object and one ordinary object through two loads, using the keeper's
// counter to tell an object that stayed from one that was made again.
TEST_F(SceneLoadTest, PersistentObjectsSurviveLoadsAndEverythingElseIsFresh) {
  ASSERT_TRUE(runtime.LoadNow(SceneRequest::ByIndex(0)));
  // Held as a Ref and not as a pointer, because the test asks about the object after a load may
  // have destroyed it; the Ref then turns false.
  const Ref<GameObject> language = Find("Language");
  const Ref<GameObject> menu = Find("Menu");
  ASSERT_TRUE(language);
  ASSERT_TRUE(menu);
  EXPECT_EQ(&language->GetScene(), &runtime.GetPersistentScene());
  EXPECT_EQ(&menu->GetScene(), runtime.GetActiveScene());
  EXPECT_EQ(SampleKeeper::created, 1);

  runtime.RequestLoad(SceneRequest::ByName("game"));
  EXPECT_TRUE(menu);  // loads happen at the end of the frame
  runtime.Tick(1.0f / 60);
  EXPECT_EQ(ActiveName(), "game");
  EXPECT_FALSE(menu);
  ASSERT_TRUE(language);
  EXPECT_NE(Find("Language/Table"), nullptr);
  EXPECT_EQ(language->GetComponent<SampleKeeper>()->Label, "language");
  // Still 1 after the change of scene: the object was carried over, and its OnCreate did not run a
  // second time.
  EXPECT_EQ(SampleKeeper::created, 1);

  // The main scene makes its persistent object again; a second copy is the component's business.
  ASSERT_TRUE(runtime.LoadNow(SceneRequest::ByIndex(0)));
  // The first Language object and the new one are both roots here. The loader does not look for an
  // object that is already there, so the count rises from 1 to 2.
  EXPECT_EQ(runtime.GetPersistentScene().GetRootTransforms().size(), 2u);
  EXPECT_EQ(SampleKeeper::created, 2);
  EXPECT_TRUE(language);
}

TEST_F(SceneLoadTest, ScenesLoadByIndexOrNameAndTheActiveOneReloadsByName) {
  EXPECT_EQ(SceneCount(runtime), 3);
  EXPECT_EQ(GetBuildList(runtime)->At(1)->path, "scenes/game.json");

  ASSERT_TRUE(runtime.LoadNow(SceneRequest::ByIndex(1)));
  EXPECT_EQ(ActiveName(), "game");
  EXPECT_EQ(GetSceneIndex(*runtime.GetActiveScene()), 1);

  // A handle to the old HQ tells a real reload from one that leaves the scene alone: it must be
  // dead after the tick, while a new HQ is found under the same name.
  const Ref<GameObject> hq = Find("HQ");
  ReloadActiveScene(runtime);
  runtime.Tick(1.0f / 60);
  EXPECT_FALSE(hq);
  ASSERT_NE(Find("HQ"), nullptr);
  // The new guard starts its own count, so 1 means that it was created once and is not the old
  // component.
  EXPECT_EQ(Get<SampleGuard>("HQ")->creates, 1);
  EXPECT_EQ(ActiveName(), "game");

  runtime.RequestLoad(SceneRequest::ByIndex(0));
  runtime.Tick(1.0f / 60);
  EXPECT_EQ(ActiveName(), "main");
  EXPECT_EQ(GetSceneIndex(*runtime.GetActiveScene()), 0);
  ASSERT_TRUE(runtime.LoadNow(SceneRequest::ByName("scenes/game.json")));  // the path works too
  EXPECT_EQ(GetSceneIndex(*runtime.GetActiveScene()), 1);
  EXPECT_EQ(ActiveName(), "game");
}

// Covers three points at which a load can fail: an index past the end, a name that is not listed,
// and a listed scene whose file is absent. With 3 scenes the valid indexes are 0 to 2, so 3 is the
// first bad one.
TEST_F(SceneLoadTest, AFailedLoadKeepsTheRunningScene) {
  ASSERT_TRUE(runtime.LoadNow(SceneRequest::ByName("main")));
  const Scene* running = runtime.GetActiveScene();
  const struct {
    SceneRequest request;
    const char* error;
  } cases[] = {
      {SceneRequest::ByIndex(3), "cannot load scene 3: the build list scenes/build.json has 3 scenes (main, game, missing)"},
      {SceneRequest::ByName("lobby"), "cannot load scene \"lobby\": it is not in the build list"},
      {SceneRequest::ByIndex(2), "scenes/missing.json: the scene file is missing"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(runtime.LoadNow(c.request)) << c.error;
    EXPECT_TRUE(Logged(c.error)) << c.error;
    EXPECT_EQ(runtime.GetActiveScene(), running);
  }
  // The same failure through a queued request, which is handled inside the tick and has no result
  // to return; the running scene must stay there too.
  runtime.RequestLoad(SceneRequest::ByIndex(2));
  runtime.Tick(1.0f / 60);
  EXPECT_EQ(runtime.GetActiveScene(), running);
  EXPECT_NE(Find("Menu"), nullptr);
}

TEST_F(SceneLoadTest, ABadBuildListIsRefusedAndTheLoaderStays) {
  EXPECT_FALSE(InstallSceneFiles(runtime, "scenes/absent.json"));
  EXPECT_TRUE(Logged("scenes/absent.json: the build list is missing"));
  EXPECT_FALSE(InstallSceneFiles(runtime, "scenes/main.json"));  // a scene is no build list
  EXPECT_TRUE(Logged("scenes/main.json:4: unknown key \"objects\" of a build list"));
  // The count is still that of the first list, so a refused list has not replaced it, and the load
  // below shows that the loader still works.
  EXPECT_EQ(SceneCount(runtime), 3);
  EXPECT_TRUE(runtime.LoadNow(SceneRequest::ByName("game")));
}

TEST_F(SceneLoadTest, TemplatesInstantiateFromCodeAtAWorldPoseUnderAParent) {
  Scene& scene = runtime.CreateActiveScene("code");
  GameObject* post = scene.CreateObject("Post");
  // The parent is moved and turned so that world and local poses differ. Taken as local, the
  // position (10, 0, 5) would end up at (15, 0, -10) in the world, and the check below would fail.
  post->GetTransform().SetPositionAndRotation({10, 0, 0}, QuatFromEuler({0, 90, 0}));

  const auto guard = runtime.GetAssets().Load<Template>("guard");  // a bare name finds templates/
  ASSERT_NE(guard, nullptr);
  const Quat facing = QuatFromEuler({0, 180, 0});
  GameObject* copy = guard->Instantiate(scene, {10, 0, 5}, facing, &post->GetTransform());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetTransform().GetParent(), &post->GetTransform());
  ExpectNear(copy->GetTransform().GetPosition(), {10, 0, 5});
  // The parent's turn of 90 degrees must not be added to the requested one: the copy faces -Z in
  // the world.
  ExpectNear(copy->GetTransform().Forward(), facing * Vec3(0, 0, 1));

  auto* copied = copy->GetComponent<SampleGuard>();
  EXPECT_EQ(copied->creates, 1);  // created when the copy was complete
  EXPECT_EQ(copied->Gun.Get(), Get<SampleGun>("Post/Guard/Gun"));

  // A template held in a field makes copies the same way.
  GameObject* radio = copied->Drop->Instantiate(scene, {1, 2, 3}, Quat(1, 0, 0, 0));
  ASSERT_NE(radio, nullptr);
  // Without a parent argument the copy becomes a root, although the template came from a component
  // on an object that has a parent.
  EXPECT_EQ(radio->GetTransform().GetParent(), nullptr);
  EXPECT_EQ(radio->GetComponent<SampleNote>()->Text, "channel 7");
}

// One wrong field must stop the whole copy. The two SampleKeeper components have nothing wrong
// with them, yet they must not be created either, so errors have to be known before any OnCreate
// runs.
TEST_F(SceneLoadTest, ABadTemplateInstantiatesNothingAndRunsNoHooks) {
  Scene& scene = runtime.CreateActiveScene("code");
  const std::uint32_t live = HandleTable::LiveCount();
  const auto broken = Template::Parse(R"({ "object": { "name": "Broken",
    "components": [ { "type": "SampleKeeper" }, { "type": "SampleGuard", "SightDistance": "far" } ],
    "children": [ { "name": "Child", "components": [ { "type": "SampleKeeper" } ] } ] } })",
                                      "templates/broken.json");
  // Parse accepts this text because it is good JSON with the right outer shape. The wrong field
  // value is reported only by Instantiate.
  ASSERT_NE(broken, nullptr);
  EXPECT_EQ(broken->Instantiate(scene, {}, Quat(1, 0, 0, 0)), nullptr);
  EXPECT_TRUE(Logged("templates/broken.json:2: Broken: SampleGuard.SightDistance: expected a number, got string"));
  EXPECT_TRUE(Logged("template templates/broken.json not instantiated: 1 error"));
  EXPECT_EQ(scene.FindByName("Broken"), nullptr);
  // A frame runs before the counts are checked, so a creation or removal left for the tick would
  // have taken place.
  runtime.Tick(1.0f / 60);
  EXPECT_EQ(SampleKeeper::created, 0);
  EXPECT_EQ(HandleTable::LiveCount(), live);
  EXPECT_EQ(scene.GetObjectCount(), 0u);

  // Here the JSON itself is cut off, so Parse fails. The text has 12 characters and the error is
  // placed one past them, at column 13.
  EXPECT_EQ(Template::Parse("{ \"object\": ", "templates/cut.json"), nullptr);
  EXPECT_TRUE(Logged("templates/cut.json:1:13: bad JSON: "));
}

TEST_F(SceneLoadTest, TheDumpShowsTheLiveTreeWithEveryField) {
  ASSERT_TRUE(runtime.LoadNow(SceneRequest::ByName("game")));
  // The dump is constant, so looking up a key does not add it; the keys read below must therefore
  // be present.
  const nlohmann::json dump = DumpScene(*runtime.GetActiveScene());
  EXPECT_EQ(dump["scene"], "game");
  EXPECT_EQ(dump["buildIndex"], 1);
  ASSERT_EQ(dump["objects"].size(), 5u);

  const nlohmann::json& hq = dump["objects"][0];
  EXPECT_EQ(hq["name"], "HQ");
  EXPECT_EQ(hq["tag"], "UI");
  EXPECT_EQ(hq["layer"], 5);
  EXPECT_EQ(hq["active"], true);
  EXPECT_EQ(hq["position"], nlohmann::json::parse("[1, 2, 3]"));
  // The angle is worked back from the stored rotation, so it is compared with a tolerance, while
  // position and scale are compared exactly.
  EXPECT_NEAR(hq["rotation"][1].get<double>(), 90, 1e-3);
  EXPECT_EQ(hq["scale"], nlohmann::json::parse("[2, 2, 2]"));
  const nlohmann::json& guard = hq["components"][0];
  EXPECT_EQ(guard["type"], "SampleGuard");
  EXPECT_EQ(guard["enabled"], true);
  EXPECT_EQ(guard["SightDistance"], 12.5);
  EXPECT_EQ(guard["Mood"], "Alert");
  // A reference is written as the path of its object, not as the "#id" of the scene file. A
  // reference to a component, such as Gun, also gives the path of the object that holds it.
  EXPECT_EQ(guard["Target"], "Exit");
  EXPECT_EQ(guard["Gun"], "HQ/Armoury");
  EXPECT_EQ(guard["Shots"][0], nlohmann::json::parse(R"({ "anchor": "HQ", "delay": 0.5 })"));
  EXPECT_EQ(guard["Shout"], "clips/beep.clip");
  // A field without an asset is still listed, with null as its value.
  EXPECT_TRUE(guard["Drop"].is_null());
  EXPECT_EQ(hq["children"][0]["name"], "Armoury");
  EXPECT_EQ(hq["children"][0]["active"], false);

  // Floats print as written: 0.3, not 0.30000001192092896.
  const nlohmann::json& gun = dump["objects"][2]["children"][0];
  EXPECT_EQ(gun["name"], "Gun");
  EXPECT_EQ(gun["position"], nlohmann::json::parse("[0.3, 1.5, 0.4]"));
}

}  // namespace
}  // namespace hr
