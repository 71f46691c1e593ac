// The lift's hum: silent while the car stands (whatever playOnAwake says), sounding while a ride
// carries the car, not for a floor call's jump, and stopped again shortly after the ride ends.
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "graphs/LiftHum.h"
#include "graphs/lift_module.h"
#include "tests/graphs/GraphsFixture.h"

namespace hr::test {
namespace {

class LiftHumTest : public GraphsTest {
protected:
  void SetUp() override {
    GraphsTest::SetUp();
    audio.AttachTo(runtime);
    player = Object("First Person Controller", {0, 0, 0});
    root = Object("Lift Module", {0, 0, 0});
    car = Object("lift_active", {0, 0, 0}, root);
    call = Volume("detect_01", {0, 0, 2.5f}, root);
    Volume("detect_02", {0, 3.2f, 2.5f}, root);
    ride = Volume("detect_lift_01", {0, 0, 0}, root);
    Volume("detect_lift_02", {0, 3.2f, 0}, root);
    root->AddComponent<lift_module_Component>();
  }
  // The scene would outlive this fixture's audio: its sources go first.
  void TearDown() override {
    runtime.Destroy(*root);
    Frames(1);
  }
  AudioSource* HumSource(GameObject* heard) {
    GameObject* object = Object("Lift Hum", {0, 1.5f, 0}, root);
    auto* source = object->AddComponent<AudioSource>();
    source->clip = AudioClip::FromSamples("hum", 1000, 1, std::vector<std::int16_t>(500, 1000));
    source->loop = true;
    source->playOnAwake = true;
    hum = object->AddComponent<LiftHum>();
    if (heard) hum->Cars.emplace_back(heard);
    return source;
  }

  AudioSystem audio{AudioSystemOptions{.output = AudioOutput::Headless}};
  GameObject* player = nullptr;
  GameObject* root = nullptr;
  GameObject* car = nullptr;
  GameObject* call = nullptr;
  GameObject* ride = nullptr;
  LiftHum* hum = nullptr;
};

TEST_F(LiftHumTest, SoundsOnlyWhileARideCarriesTheCar) {
  AudioSource* source = HumSource(car);
  Frames(2);
  EXPECT_FALSE(source->IsPlaying()) << "a standing lift is silent, awake or not";

  car->GetTransform().SetPosition({0, 3.2f, 0});  // a floor call's jump
  Frames(2);
  EXPECT_FALSE(hum->IsHumming());
  car->GetTransform().SetPosition({0, 0, 0});
  Frames(2);

  Tap(KeyCode::Mouse0);
  Stay(*player, *ride);
  Frames(30);
  EXPECT_TRUE(hum->IsHumming());
  EXPECT_TRUE(source->IsPlaying()) << "looped through the ride, longer than the clip";
  Seconds(1.6f);  // the ride ends at 2 s, and the hum a little after
  EXPECT_FALSE(hum->IsHumming());
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(LiftHumTest, WithoutCarsTheHumNeverSounds) {
  AudioSource* source = HumSource(nullptr);
  Frames(1);
  Tap(KeyCode::Mouse0);
  Stay(*player, *ride);
  Frames(30);
  EXPECT_FALSE(source->IsPlaying());
}

}  // namespace
}  // namespace hr::test
