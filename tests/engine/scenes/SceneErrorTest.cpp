// Bad scene and template files: every error names its file, line, object path and field, the
// load fails without a crash, and the running scene stays.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Str.h"
#include "engine/scenes/SceneFiles.h"
#include "tests/engine/scenes/SampleComponents.h"

namespace hr {
namespace {

// A scratch content root in front of the test data, with one loader that reads
// "scenes/<name>.json" from it.
class SceneErrorTest : public ::testing::Test {
protected:
  // Builds the scratch folder, adds the two roots, installs the loader and starts the scene
  // "running". That scene is what every failed load in these tests must leave in place.
  void SetUp() override {
    Log::SetEcho(false);
    Log::ClearHistory();
    // The process id and test name keep test processes that run side by side from writing into the
    // same folder.
    root_ = std::filesystem::temp_directory_path() /
            Str("hr-scene-errors-", getpid(), "-",
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(root_);
    // The order of the two roots matters. A file written to the scratch folder must win over one
    // of the same path in the test data, which is how the mutation test swaps in its changed
    // copies; files not written there, such as templates/guard.json, still come from the test
    // data.
    runtime.GetAssets().AddRoot(root_);
    runtime.GetAssets().AddRoot(test::kDataRoot);
    // This loader uses the request's name alone and reads no build list, so a test can load a file
    // it has just written: the name "case" becomes "scenes/case.json".
    runtime.SetSceneLoader([](Runtime& r, const SceneRequest& request, Scene& into) {
      return LoadSceneFile(r, "scenes/" + request.name + ".json", into);
    });
    Write("scenes/running.json", R"({ "objects": [ { "name": "Running" } ] })");
    // Loaded through the same loader as the bad files, so a broken loader stops the test here and
    // not in the middle of a table.
    ASSERT_TRUE(runtime.LoadNow(SceneRequest::ByName("running")));
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  // Puts a file under the scratch root, making its folders and replacing any earlier text. The
  // binary mode keeps line endings as given, and the stream is closed on return, so a load may
  // follow at once.
  void Write(const std::string& path, std::string_view text) {
    const std::filesystem::path file = root_ / path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }

  // Loads "scenes/case.json" and expects it to fail, leaving the running scene and nothing else.
  void ExpectFailedLoad(const std::string& label) {
    // The scene and the number of live handles are noted before the load, as both must be the same
    // afterwards.
    Scene* running = runtime.GetActiveScene();
    const std::uint32_t live = HandleTable::LiveCount();
    EXPECT_FALSE(runtime.LoadNow(SceneRequest::ByName("case"))) << label;
    EXPECT_EQ(runtime.GetActiveScene(), running) << label;
    EXPECT_NE(runtime.FindPath("Running"), nullptr) << label;
    // One frame runs before the handles are counted again, so that anything the failed load put
    // off to the frame's end is done by then. A higher count afterwards means that objects or
    // components of the failed scene are still alive.
    runtime.Tick(1.0f / 60);
    EXPECT_EQ(HandleTable::LiveCount(), live) << label;
    runtime.GetAssets().Clear();  // the next case may write a template of the same name
  }

  // Both texts must be in the same line, with the message somewhere after the end of the location.
  // Text between them is allowed, so a case can quote only the middle of a message. Two lines that
  // hold one part each do not count.
  static bool Logged(std::string_view where, std::string_view message) {
    for (const std::string& line : Log::History()) {
      const std::size_t at = line.find(where);
      if (at != std::string::npos && line.find(message, at + where.size()) != std::string::npos)
        return true;
    }
    return false;
  }

  Runtime runtime;

private:
  // Set in SetUp and private to the fixture: tests put files there through Write, which takes
  // paths relative to it.
  std::filesystem::path root_;
};

// One bad scene with the error it must give. The scene and its extra files are written to the
// scratch root, and the last two fields are looked for together in one log line.
struct ErrorCase {
  const char* label;
  const char* scene;  // scenes/case.json
  // Path and text of further files the scene needs, here templates. Empty when the scene stands
  // alone or names a template from the test data.
  std::vector<std::pair<std::string, std::string>> files;
  std::string where;  // "file:line: object: field: ", exactly
  // A part of the text after the location; it need not start right there or reach the end of the
  // line.
  std::string message;
};

// Runs a table of bad scenes through the loader, one fault in each. An error inside a template
// copy is placed in the template's own file, and the message then adds where each copy was made,
// from the innermost outwards.
TEST_F(SceneErrorTest, EveryErrorNamesFileLineObjectAndField) {
  // A line break inside a raw string is a line of the file, so the expected line is found by
  // counting from the opening parenthesis. In the first case "NoSuchThing" stands on the third
  // line, under Child in Root, which gives "scenes/case.json:3: Root/Child". List entries count
  // from 0: "entry 1" in the Shots case is the second shot.
  const ErrorCase cases[] = {
      {"unknown component type",
       R"({ "objects": [
  { "name": "Root", "children": [
    { "name": "Child", "components": [ { "type": "NoSuchThing" } ] } ] } ] })",
       {}, "scenes/case.json:3: Root/Child: \"type\": ", "unknown component type \"NoSuchThing\""},
      {"unknown field",
       R"({ "objects": [
  { "name": "Root", "components": [
    { "type": "SampleGuard",
      "Helth": 3 } ] } ] })",
       {}, "scenes/case.json:4: Root: SampleGuard.Helth: ",
       "unknown field of SampleGuard; its fields: SightDistance, Mood, Target"},
      {"wrong value type",
       R"({ "objects": [ { "name": "Root",
  "components": [ { "type": "SampleGuard", "SightDistance": "far" } ] } ] })",
       {}, "scenes/case.json:2: Root: SampleGuard.SightDistance: ", "expected a number, got string"},
      {"wrong value inside a list of records",
       R"({ "objects": [ { "name": "Root", "components": [ { "type": "SampleGuard",
  "Shots": [ { "delay": 1 }, { "delay": "soon" } ] } ] } ] })",
       {}, "scenes/case.json:2: Root: SampleGuard.Shots: ",
       "expected a number, got string (in field \"delay\" of SampleShot, in entry 1 of the list)"},
      {"no such enumeration entry",
       R"({ "objects": [ { "name": "Root",
  "components": [ { "type": "SampleGuard", "Mood": "Furious" } ] } ] })",
       {}, "scenes/case.json:2: Root: SampleGuard.Mood: ", "no entry \"Furious\" in SampleMood"},
      {"dangling reference",
       R"({ "objects": [ { "name": "Root", "children": [ { "name": "Eye",
  "components": [ { "type": "SampleGuard", "Target": "#nobody" } ] } ] } ] })",
       {}, "scenes/case.json:2: Root/Eye: SampleGuard.Target: ",
       "dangling reference \"#nobody\": no object has the id \"nobody\" in scenes/case.json"},
      {"dangling path below an id",
       R"({ "objects": [ { "id": "root", "name": "Root",
  "components": [ { "type": "SampleGuard", "Target": "#root/Nope" } ] } ] })",
       {}, "scenes/case.json:2: Root: SampleGuard.Target: ", "has no descendant \"Nope\""},
      {"referenced object without the component",
       R"({ "objects": [ { "id": "root", "name": "Root",
  "components": [ { "type": "SampleGuard", "Gun": "#root" } ] } ] })",
       {}, "scenes/case.json:2: Root: SampleGuard.Gun: ", "object Root has no SampleGun component"},
      {"a name where a reference belongs",
       R"({ "objects": [ { "name": "Root",
  "components": [ { "type": "SampleGuard", "Target": "Root" } ] } ] })",
       {}, "scenes/case.json:2: Root: SampleGuard.Target: ",
       "expected a reference \"#id\" (or null), got \"Root\""},
      {"missing asset",
       R"({ "objects": [ { "name": "Root",
  "components": [ { "type": "SampleGuard", "Shout": "clips/none.clip" } ] } ] })",
       {}, "scenes/case.json:2: Root: SampleGuard.Shout: ", "missing clip \"clips/none.clip\""},
      {"missing template",
       R"({ "objects": [ { "name": "Root", "children": [
  { "template": "templates/none.json", "name": "Ghost" } ] } ] })",
       {}, "scenes/case.json:2: Root/Ghost: \"template\": ", "missing template \"templates/none.json\""},
      {"unreadable template",
       R"({ "objects": [ { "template": "templates/cut.json" } ] })",
       {{"templates/cut.json", "{ \"object\": {"}}, "scenes/case.json:1: \"template\": ",
       "unreadable template \"templates/cut.json\""},
      {"cyclic template",
       R"({ "objects": [ { "template": "templates/loop_a.json" } ] })",
       {{"templates/loop_a.json",
         R"({ "object": { "name": "A", "children": [ { "template": "templates/loop_b.json" } ] } })"},
        {"templates/loop_b.json", R"({ "object": { "name": "B",
  "children": [
    { "template": "templates/loop_a.json" } ] } })"}},
       "templates/loop_b.json:3: A/B: \"template\": ",
       "template cycle: templates/loop_a.json -> templates/loop_b.json -> templates/loop_a.json "
       "(in the copy of templates/loop_b.json made at templates/loop_a.json:1) "
       "(in the copy of templates/loop_a.json made at scenes/case.json:1)"},
      {"bad field inside a template copy",
       R"({ "objects": [
  { "template": "templates/bad_guard.json", "name": "Guard 7" } ] })",
       {{"templates/bad_guard.json", R"({ "object": { "name": "Guard",
  "components": [ { "type": "SampleGuard", "SightDistance": "far" } ] } })"}},
       "templates/bad_guard.json:2: Guard 7: SampleGuard.SightDistance: ",
       "expected a number, got string (in the copy of templates/bad_guard.json made at "
       "scenes/case.json:2)"},
      {"override of a component the copy lacks",
       R"({ "objects": [ { "template": "templates/guard.json",
  "set": { "SampleGun": { "ClipSize": 3 } } } ] })",
       {}, "scenes/case.json:2: Guard: set \"SampleGun\": ", "the object has no SampleGun component"},
      {"override of a child the copy lacks",
       R"({ "objects": [ { "template": "templates/guard.json", "name": "G",
  "set": { "Gun/Scope": { "SampleNote": { "Text": "x" } } } } ] })",
       {}, "scenes/case.json:2: G: set \"Gun/Scope\": ",
       "no component type or descendant object is named \"Gun/Scope\""},
      {"override with a wrong value",
       R"({ "objects": [ { "template": "templates/guard.json", "set": { "./Gun": {
  "SampleGun": {
    "ClipSize": 2.5 } } } } ] })",
       {}, "scenes/case.json:3: Guard/Gun: SampleGun.ClipSize: ", "expected an integer, got number"},
      {"unknown object key",
       R"({ "objects": [
  { "name": "Root", "positon": [1, 2, 3] } ] })",
       {}, "scenes/case.json:2: Root: \"positon\": ", "unknown key of an object"},
      {"layer out of range",
       R"({ "objects": [ { "name": "Root", "layer": 40 } ] })",
       {}, "scenes/case.json:1: Root: \"layer\": ", "expected a layer number 0 to 31, got 40"},
      {"short position",
       R"({ "objects": [ { "name": "Root", "position": [1, 2] } ] })",
       {}, "scenes/case.json:1: Root: \"position\": ", "expected [x, y, z], got array"},
      {"overrides on a plain object",
       R"({ "objects": [ { "name": "A",
  "set": { "SampleGun": { "ClipSize": 1 } } } ] })",
       {}, "scenes/case.json:2: A: \"set\": ", "overrides belong to a template copy"},
      {"id used twice",
       R"({ "objects": [ { "id": "a", "name": "A" },
  { "id": "a", "name": "B" } ] })",
       {}, "scenes/case.json:2: B: \"id\": ", "the id \"a\" is already used by A"},
      {"persistent child",
       R"({ "objects": [ { "name": "A", "children": [
  { "name": "B", "persistent": true } ] } ] })",
       {}, "scenes/case.json:2: A/B: \"persistent\": ", "only root objects are kept across loads"},
      {"enabled flag that is not a bool",
       R"({ "objects": [ { "name": "A",
  "components": [ { "type": "SampleGun", "enabled": "yes" } ] } ] })",
       {}, "scenes/case.json:2: A: SampleGun.enabled: ", "expected true or false, got string"},
      {"bad JSON",
       R"({ "objects": [
  { "name": "A" }
  { "name": "B" } ] })",
       {}, "scenes/case.json:3:3: bad JSON: ", "unexpected '{'; expected ']'"},
      {"scene that is not an object", "[]", {}, "scenes/case.json:1: ",
       "a scene file is an object { \"scene\": ..., \"objects\": [...] }, not array"},
      {"template without its object",
       R"({ "objects": [ { "template": "templates/empty.json" } ] })",
       {{"templates/empty.json", "{\n  \"objects\": [] }"}}, "templates/empty.json:2: \"objects\": ",
       "unknown key of a template file"},
  };
  for (const ErrorCase& c : cases) {
    Log::ClearHistory();
    Write("scenes/case.json", c.scene);
    // Files of earlier cases stay in the folder, so a new case needs template names of its own,
    // unless it means to replace one. The name templates/none.json must stay unwritten, because a
    // case relies on it being missing.
    for (const auto& [path, text] : c.files) Write(path, text);
    ExpectFailedLoad(c.label);
    // The level tag is joined to the location, so the location has to start the message. This
    // catches an error that names the right place only later in its text, such as in the note
    // about a template copy.
    EXPECT_TRUE(Logged("[error] " + c.where, c.message))
        << c.label << "\nexpected: " << c.where << c.message << "\nlog:\n"
        << [] {
             // Joins the whole log for the failure text. The streamed part is evaluated only when
             // the expectation fails, so passing cases do not pay for it.
             std::string all;
             for (const std::string& line : Log::History()) all += line + "\n";
             return all;
           }();
  }
}

// One mistake must not hide the next. The unknown type in A does not stop the loader from reading
// B, and B's wrong ClipSize does not stop its Owner reference from being checked.
TEST_F(SceneErrorTest, EveryErrorOfAFileIsReportedAtOnce) {
  Write("scenes/case.json", R"({ "objects": [
  { "name": "A", "components": [ { "type": "Nope" } ] },
  { "name": "B", "components": [ { "type": "SampleGun", "ClipSize": true, "Owner": "#x" } ] } ] })");
  ExpectFailedLoad("three errors");
  EXPECT_TRUE(Logged("scenes/case.json:2: A: \"type\": ", "unknown component type"));
  EXPECT_TRUE(Logged("scenes/case.json:3: B: SampleGun.ClipSize: ", "expected an integer"));
  EXPECT_TRUE(Logged("scenes/case.json:3: B: SampleGun.Owner: ", "dangling reference"));
  // The closing line carries the total: one error from A and two from B make 3.
  EXPECT_TRUE(Logged("[error] scene scenes/case.json not loaded: ", "3 errors"));
}

// Every value of a good scene and of its template, replaced in turn by values of other kinds:
// the loader must report or accept each one, never crash or throw.
TEST_F(SceneErrorTest, MutatedFilesNeverCrashTheLoader) {
  // Reads from the test data and not from the scratch folder, so it returns the unchanged file
  // even while a mutated copy is in front of it. Comments in the file are skipped, and bad JSON
  // throws, which fails the test.
  const auto read = [](const std::string& path) {
    std::ifstream in(std::string(test::kDataRoot) + "/" + path);
    return nlohmann::json::parse(in, nullptr, true, /*ignore_comments=*/true);
  };
  // One value of each JSON kind, with two strings and two numbers: "#hq" has the form of a
  // reference while "x" does not, and -1.5 is neither whole nor positive.
  const nlohmann::json replacements[] = {nullptr, "#hq", "x", 7, -1.5, true,
                                         nlohmann::json::array(), nlohmann::json::object()};
  int loads = 0;
  for (const std::string file : {"scenes/game.json", "templates/guard.json"}) {
    const nlohmann::json original = read(file);
    // Flattening gives one entry per leaf, keyed by its path. An object list with one named entry
    // becomes "/objects/0/name"; walking up from there adds "/objects/0" and "/objects". The walk
    // ends before the empty pointer, so the document as a whole is not replaced.
    const nlohmann::json flat = original.flatten();
    std::vector<nlohmann::json::json_pointer> pointers;
    for (const auto& [key, value] : flat.items()) {
      // Every leaf and every container above it.
      for (auto pointer = nlohmann::json::json_pointer(key); !pointer.empty(); pointer = pointer.parent_pointer()) {
        // Leaves in the same container share their parents, so a pointer already in the list is
        // skipped; otherwise the same mutation would run once per leaf.
        if (std::find(pointers.begin(), pointers.end(), pointer) == pointers.end()) pointers.push_back(pointer);
      }
    }
    for (const auto& pointer : pointers) {
      for (const nlohmann::json& replacement : replacements) {
        // Starting from the original each time keeps it to one changed value per load.
        nlohmann::json mutated = original;
        mutated[pointer] = replacement;
        Write(file, mutated.dump());
        // The template is reached through the game scene, so that scene is put beside it
        // unchanged.
        if (file != "scenes/game.json") Write("scenes/game.json", read("scenes/game.json").dump());
        // Without this, a template kept from the previous round could be used again and the
        // changed file would not be read.
        runtime.GetAssets().Clear();
        // The result is ignored on purpose: some replacements are valid values and load. The test
        // asks only that the call returns.
        runtime.LoadNow(SceneRequest::ByName("game"));
        // A mutation that was accepted is now the active scene, so a frame is run with it as well.
        runtime.Tick(1.0f / 60);
        ++loads;
      }
    }
    // Puts the good text back, so the last mutation of this file cannot affect the loads for the
    // next one.
    Write(file, original.dump());
  }
  // Guards against a walk that finds too little. With 8 replacements per pointer, more than 500
  // loads needs at least 63 pointers, since 62 * 8 = 496.
  EXPECT_GT(loads, 500);
}

}  // namespace
}  // namespace hr
