// The registry: types, fields, operations (with overloads), statics, enums and messages by name.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"

namespace hr {
namespace {

// Registers a Guard component with fields, operations, statics and messages, then reaches them by
// name as data-driven callers would. InvokeOperation picks an operation and converts a Value to
// its parameter, while SendMessage offers a message to the components of an object. Guard keeps
// the outcome in its own members, which the tests read to see which method ran and with what.
enum class Mood { Calm = 0, Alert = 1, Angry = 2 };
const EnumRegistration<Mood> kMood("TestMood", {{"Calm", Mood::Calm}, {"Alert", Mood::Alert},
                                                {"Angry", Mood::Angry}});

struct Hit {
  float damage = 0;
};

// Used as the element of Guard::shots, to give the registry a field whose value is a list of
// records.
struct Shot {
  Ref<GameObject> anchor;
  float delay = 0;
};
const auto kShot = RecordRegistration<Shot>("TestShot").Field("anchor", &Shot::anchor).Field("delay", &Shot::delay);

class Guard : public Component {
public:
  // One counter for the whole process, which outlives each fixture; a test that counts has to
  // reset it first.
  static int alarms;
  Mood mood = Mood::Calm;
  float health = 100;
  std::vector<Shot> shots;
  // Holds what the latest call left, so a test can tell the two Success overloads apart: "none"
  // for the one without an argument, "true" or "false" for the other.
  std::string last;

  void Success() { last = "none"; }
  void Success(bool noNext) { last = noNext ? "true" : "false"; }
  void Say(const std::string& text) { last = text; }
  // Tells a null target from a real one by writing "null" instead of following the pointer.
  void Follow(GameObject* target) { last = target ? target->GetName() : "null"; }
  void Feel(Mood value) { mood = value; }
  void OnHit(const Hit& hit) { health -= hit.damage; }
  void OnDead() { last = "dead"; }
  static void RaiseAlarm() { ++alarms; }
};
int Guard::alarms = 0;

// Success is overloaded, so its address alone is ambiguous; the explicit NoArg and bool select the
// overload, and both are stored under one name. The other operations deduce their parameter from
// the method.
const auto kGuard = Registration<Guard>("TestGuard")
                        .Field("mood", &Guard::mood)
                        .Field("health", &Guard::health)
                        .Field("shots", &Guard::shots)
                        .Operation<NoArg>("Success", &Guard::Success)
                        .Operation<bool>("Success", &Guard::Success)
                        .Operation("Say", &Guard::Say)
                        .Operation("Follow", &Guard::Follow)
                        .Operation("Feel", &Guard::Feel)
                        .StaticField("alarms", &Guard::alarms)
                        .StaticOperation("RaiseAlarm", &Guard::RaiseAlarm)
                        .Message<Hit>("OnHit", &Guard::OnHit)
                        .Message("OnDead", &Guard::OnDead);

class RegistryTest : public ::testing::Test {
protected:
  void SetUp() override {
    Log::SetEcho(false);
    scene = &runtime.CreateActiveScene("test");
    // The scene's object holds the guard, so this pointer is borrowed and valid only while that
    // object exists.
    guard = scene->CreateObject("Guard")->AddComponent<Guard>();
  }
  // Found by its registered name and dereferenced at once, so it relies on kGuard having been
  // registered with exactly this string.
  const TypeInfo& type() const { return *TypeRegistry::Get().FindType("TestGuard"); }
  Runtime runtime;
  Scene* scene = nullptr;
  Guard* guard = nullptr;
};

TEST_F(RegistryTest, OverloadsAreChosenByTheArgument) {
  struct Case {
    Value argument;
    std::string expected;
  };
  // An empty Value selects the overload without a parameter. The others go to the bool one after
  // conversion: the text "true" becomes true and the number 0 becomes false.
  const Case cases[] = {{Value(), "none"}, {Value(true), "true"}, {Value(false), "false"},
                        {Value("true"), "true"}, {Value(0), "false"}};
  for (const Case& c : cases) {
    ASSERT_TRUE(InvokeOperation(type(), guard, "Success", c.argument)) << c.argument.Describe();
    EXPECT_EQ(guard->last, c.expected) << c.argument.Describe();
  }
}

TEST_F(RegistryTest, ArgumentsConvertOrAreRefused) {
  // The number is turned into text for the string parameter, so Say receives "12".
  EXPECT_TRUE(InvokeOperation(type(), guard, "Say", Value(12)));
  EXPECT_EQ(guard->last, "12");
  // An enum parameter takes either an entry's name or its number: "Angry" sets Mood::Angry, and 1
  // below sets Mood::Alert.
  EXPECT_TRUE(InvokeOperation(type(), guard, "Feel", Value("Angry")));
  EXPECT_EQ(guard->mood, Mood::Angry);
  EXPECT_TRUE(InvokeOperation(type(), guard, "Feel", Value(1)));
  EXPECT_EQ(guard->mood, Mood::Alert);
  GameObject* target = scene->CreateObject("Target");
  // The object travels as a reference to the general Object type and is turned back into a
  // GameObject pointer for Follow.
  EXPECT_TRUE(InvokeOperation(type(), guard, "Follow", Value(Ref<Object>(target))));
  EXPECT_EQ(guard->last, "Target");

  EXPECT_FALSE(InvokeOperation(type(), guard, "Say", Value()));       // needs its argument
  EXPECT_FALSE(InvokeOperation(type(), guard, "Missing", Value()));   // no such operation
  EXPECT_FALSE(InvokeOperation(type(), guard, "Follow", Value(3)));   // not an object
}

TEST_F(RegistryTest, FieldsReadAsValuesAndEnumsByName) {
  const FieldInfo* mood = type().FindField("mood");
  ASSERT_NE(mood, nullptr);
  // A codec has enumInfo only for some kinds of field; it is a function, called below to get the
  // names, so it is checked for null first.
  ASSERT_NE(mood->codec->enumInfo, nullptr);
  guard->mood = Mood::Angry;
  Value value;
  // The component is passed as a pointer to its Component base, not as a Guard pointer.
  ASSERT_TRUE(mood->codec->toValue(mood->address(static_cast<Component*>(guard)), value));
  int number = -1;
  ASSERT_TRUE(value.ToInt(number));
  // The value carries the entry's number, here 2, and the enumeration's own table turns it back
  // into the name.
  EXPECT_EQ(mood->codec->enumInfo()->NameOf(number), "Angry");
  EXPECT_EQ(type().FindField("shots")->codec->toValue, nullptr);  // lists are not plain values
}

TEST_F(RegistryTest, StaticsAreReachableWithoutAnInstance) {
  // The counter may hold alarms from elsewhere in the process; without this reset the expected 1
  // would depend on what ran before.
  Guard::alarms = 0;
  // A static operation needs no object, so null is passed in place of the instance.
  EXPECT_TRUE(InvokeOperation(type(), nullptr, "RaiseAlarm", Value()));
  const StaticFieldInfo* alarms = type().FindStaticField("alarms");
  ASSERT_NE(alarms, nullptr);
  Value value;
  ASSERT_TRUE(alarms->codec->toValue(alarms->address, value));
  int count = 0;
  ASSERT_TRUE(value.ToInt(count));
  EXPECT_EQ(count, 1);
}

TEST_F(RegistryTest, MessagesReachHandlersAndCarryTheirPayload) {
  GameObject& object = guard->GetGameObject();
  object.AddComponent<Guard>();  // both components of the object take it
  EXPECT_TRUE(object.SendMessage("OnHit", Hit{30}));
  // Hit{30} takes 30 from the starting 100. The second Guard takes the same hit from its own
  // health, so this one loses it only once.
  EXPECT_FLOAT_EQ(guard->health, 70);
  EXPECT_FALSE(object.SendMessage("OnUnknown"));  // no handler: no error
  // OnHit was registered with a Hit payload, so an int does not reach the handler and the health
  // stays at 70.
  EXPECT_FALSE(object.SendMessage("OnHit", 5));   // wrong payload: skipped with one line
  EXPECT_TRUE(object.SendMessage("OnDead"));
  EXPECT_EQ(guard->last, "dead");

  // The object still exists until a tick ends, and none runs here, so the reference remains valid
  // for the checks below.
  runtime.Destroy(object);  // it goes at the end of the frame, and hears nothing until then
  EXPECT_TRUE(object.IsBeingDestroyed());
  EXPECT_FALSE(object.SendMessage("OnHit", Hit{30}));
  EXPECT_FLOAT_EQ(guard->health, 70);
}

// A type whose handler is registered only once objects with it exist.
class LateListener : public Component {
public:
  void OnLate() { ++heard; }
  int heard = 0;
};

TEST_F(RegistryTest, ObjectsKnowCheaplyWhatTheyCannotHandle) {
  GameObject& object = guard->GetGameObject();
  EXPECT_TRUE(object.MayHandle("OnHit"));
  EXPECT_TRUE(object.MayHandle("OnDead"));
  GameObject* plain = scene->CreateObject("Plain");
  // An object without components has no handlers, so the answer is no until a Guard is added; the
  // answer has to follow the object's components.
  EXPECT_FALSE(plain->MayHandle("OnHit"));
  EXPECT_FALSE(plain->SendMessage("OnDead"));
  plain->AddComponent<Guard>();  // a component added later brings its messages
  EXPECT_TRUE(plain->MayHandle("OnDead"));
  EXPECT_TRUE(plain->SendMessage("OnDead"));

  auto* late = scene->CreateObject("Late")->AddComponent<LateListener>();
  // Sent before the type has any handler, so it is refused. This also gives the object an occasion
  // to note that it cannot handle the message.
  EXPECT_FALSE(late->GetGameObject().SendMessage("OnLate"));
  // The handler is added to a type that already has a live component, so an earlier negative
  // answer must not be kept: the next send has to succeed.
  Registration<LateListener>("TestLateListener").Message("OnLate", &LateListener::OnLate);
  EXPECT_TRUE(late->GetGameObject().SendMessage("OnLate"));
  // Only the send after the registration was heard; the refused one was not stored and delivered
  // later.
  EXPECT_EQ(late->heard, 1);
}

}  // namespace
}  // namespace hr
