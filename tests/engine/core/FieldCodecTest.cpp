// Field codecs through the registry, as the scene loader and the dump use them: what each kind
// of value accepts, what it refuses and with which message, and how it is written back.
#include <gtest/gtest.h>

#include "engine/core/JsonBridge.h"
#include "engine/core/Registration.h"

namespace hr {
namespace {

// Runs a table of JSON texts through the codec of one field at a time. Check finds the field of
// Probe by its registered name, reads the text into a new Probe and either compares the reported
// messages or writes the field back and compares the JSON. The registrations of Alarm and Probe
// supply the names that the tables and the expected messages use, so a rename there has to be
// matched in the rows.
enum class Alarm { Off = 0, Quiet = 1, Loud = 2 };
const EnumRegistration<Alarm> kAlarm("TestAlarm", {{"Off", Alarm::Off}, {"Quiet", Alarm::Quiet},
                                                   {"Loud", Alarm::Loud}});

// One field of every plain kind.
struct Probe {
  int count = 0;
  float speed = 0;
  Vec3 offset{0.0f};
  Color tint;
  LayerMask mask;
  Alarm alarm = Alarm::Off;
  std::vector<int> list;
};
// The strings are the keys that the rows of the tables give in Case::field; a field left out here
// would fail the lookup in Check.
const auto kProbe = RecordRegistration<Probe>("TestProbe")
                        .Field("count", &Probe::count)
                        .Field("speed", &Probe::speed)
                        .Field("offset", &Probe::offset)
                        .Field("tint", &Probe::tint)
                        .Field("mask", &Probe::mask)
                        .Field("alarm", &Probe::alarm)
                        .Field("list", &Probe::list);

// Keeps what a codec reports, in order; these fields name no objects or assets.
class ErrorList final : public FieldReadContext {
public:
  // A single read may report more than once: a bad list entry gives its own message and then one
  // for its position.
  std::vector<std::string> errors;

  // Reports success with a null object, so a lookup here could not be the cause of a refusal.
  bool ResolveObject(JsonView, GameObject*& out) override {
    out = nullptr;
    return true;
  }
  std::shared_ptr<Asset> LoadAsset(std::type_index, const std::string&) override { return nullptr; }
  void Error(const std::string& message) override { errors.push_back(message); }
};

struct Case {
  const char* field;
  const char* json;
  // Also chooses the branch in Check: null expects the read to fail, and a text expects it to
  // succeed and write back this value.
  const char* written;  // the field as the dump writes it after the read, or null: refused
  const char* error;    // every message, joined by " | "
};

// Reads `c.json` into a fresh probe's field, then writes it back.
void Check(const Case& c) {
  // The lookup goes through the type registry instead of naming a codec directly, so the
  // registration is exercised along with the codec.
  const FieldInfo* field = TypeRegistry::Get().RecordOf(typeid(Probe)).FindField(c.field);
  ASSERT_NE(field, nullptr) << c.field;
  // A new probe for each row, so that no value is left over from an earlier one.
  Probe probe;
  ErrorList context;
  const bool read = field->codec->read(ViewOf(Json::parse(c.json)), field->address(&probe), context);
  std::string errors;
  // The separator goes only between messages, so one message stays as it is and no message gives
  // an empty string.
  for (const std::string& error : context.errors) errors += (errors.empty() ? "" : " | ") + error;
  const std::string label = std::string(c.field) + " = " + c.json;
  if (!c.written) {
    // A refusal needs both a false result and exactly the expected messages in their order; what
    // the probe then holds is not compared.
    EXPECT_FALSE(read) << label;
    EXPECT_EQ(errors, c.error) << label;
    return;
  }
  // Stops here when the read fails, since writing back would then only show the probe's default;
  // the messages go into the failure text.
  ASSERT_TRUE(read) << label << ": " << errors;
  Json written;
  field->codec->write(field->address(&probe), SlotOf(written));
  // Both sides are compared as parsed JSON, so spacing in the table does not matter.
  EXPECT_EQ(written, Json::parse(c.written)) << label << " wrote " << written.dump();
}

TEST(FieldCodecTest, PlainValuesReadAndWriteBack) {
  // An integer field takes 4.0 because it is whole but refuses 2.5, and 3000000000 is above the
  // largest 32-bit int, 2147483647. 1e39 is a valid double but exceeds the float maximum of about
  // 3.4e38. For a vector, a wrong shape or length is reported with the JSON type found, while
  // three entries with a bad one among them get the message about finite numbers.
  const Case cases[] = {
      {"count", "3", "3", ""},
      {"count", "4.0", "4", ""},
      {"count", "2.5", nullptr, "expected an integer, got number"},
      {"count", "3000000000", nullptr, "integer out of range"},
      {"count", "\"3\"", nullptr, "expected an integer, got string"},
      {"speed", "1.5", "1.5", ""},
      {"speed", "2", "2.0", ""},
      {"speed", "1e39", nullptr, "number out of range"},
      {"speed", "null", nullptr, "expected a number, got null"},
      {"offset", "[1, 2.5, -3]", "[1.0, 2.5, -3.0]", ""},
      {"offset", "[1, 2]", nullptr, "expected [x, y, z], got array"},
      {"offset", "[1, \"y\", 3]", nullptr, "expected [x, y, z] of finite numbers"},
      {"offset", "{}", nullptr, "expected [x, y, z], got object"},
  };
  for (const Case& c : cases) Check(c);
}

TEST(FieldCodecTest, ColoursAndLayerMasksTakeEachOfTheirForms) {
  // Six hex digits or three channels give an alpha of 1; eight digits or four channels set it, so
  // #00ff0000 is green with alpha 0. A mask list sets one bit for each layer: [0, 3, 31] is 1 + 8
  // + 2147483648 = 2147483657. As bits, -1 stands for all 32 set, 4294967295, while -2 and
  // 4294967296 are out of range. Layer numbers have to be JSON integers, so 1.0 is refused here
  // although a count accepts 4.0.
  const Case cases[] = {
      {"tint", "\"#ff00ff\"", "[1, 0, 1, 1]", ""},
      {"tint", "\"#00ff0000\"", "[0, 1, 0, 0]", ""},
      {"tint", "[0.5, 0.25, 0]", "[0.5, 0.25, 0, 1]", ""},
      {"tint", "[0.5, 0.25, 0, 0.5]", "[0.5, 0.25, 0, 0.5]", ""},
      {"tint", "\"#12345\"", nullptr, "expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"#12345\""},
      {"tint", "\"#ff00gg\"", nullptr, "expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"#ff00gg\""},
      {"tint", "[1, \"g\", 0]", nullptr, "expected colour channels as numbers"},
      {"tint", "[1, 0]", nullptr, "expected a colour [r, g, b(, a)] or \"#rrggbb\", got array"},
      {"mask", "5", "5", ""},
      {"mask", "-1", "4294967295", ""},
      {"mask", "[0, 3, 31]", "2147483657", ""},
      {"mask", "[]", "0", ""},
      {"mask", "4294967296", nullptr, "layer mask out of range"},
      {"mask", "-2", nullptr, "layer mask out of range"},
      {"mask", "[32]", nullptr, "expected layer numbers 0 to 31 in the mask"},
      {"mask", "[1.0]", nullptr, "expected layer numbers 0 to 31 in the mask"},
      {"mask", "\"all\"", nullptr, "expected a layer mask (bits, or a list of layers), got string"},
  };
  for (const Case& c : cases) Check(c);
}

TEST(FieldCodecTest, EnumerationsAndListsReportWhereTheyFail) {
  // An enumeration is read by name or number but written by name, so 1 comes back as "Quiet". List
  // positions count from 0: in [1, "two"] the entry's own error comes first, followed by "in entry
  // 1 of the list".
  const Case cases[] = {
      {"alarm", "\"Loud\"", "\"Loud\"", ""},
      {"alarm", "1", "\"Quiet\"", ""},
      {"alarm", "\"Shrill\"", nullptr, "no entry \"Shrill\" in TestAlarm"},
      {"alarm", "7", nullptr, "no entry with value 7 in TestAlarm"},
      {"alarm", "1.5", nullptr, "expected a name or number of TestAlarm, got number"},
      {"list", "[]", "[]", ""},
      {"list", "[1, 2, 3]", "[1, 2, 3]", ""},
      {"list", "[1, \"two\"]", nullptr, "expected an integer, got string | in entry 1 of the list"},
      {"list", "3", nullptr, "expected a list, got number"},
  };
  for (const Case& c : cases) Check(c);
}

}  // namespace
}  // namespace hr
