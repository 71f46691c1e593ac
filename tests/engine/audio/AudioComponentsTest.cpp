// AudioSource and AudioListener on game objects, driven by the runtime's frames.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace hr {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// At 1000 samples a second in one channel, 0.5 s is 500 samples. The name is the key under which
// GetPlayCount finds the sound.
AudioClipPtr Blip(const std::string& name, double seconds) {
  return AudioClip::FromSamples(name, 1000, 1, std::vector<std::int16_t>(std::size_t(seconds * 1000), 1000));
}

// The audio system is declared before the runtime, so it is destroyed after it and outlives the
// components that play through it. It is attached before any object is created.
class AudioComponentsTest : public ::testing::Test {
protected:
  void SetUp() override {
    Log::SetEcho(false);
    Log::ClearHistory();
    audio.AttachTo(runtime);
    scene = &runtime.CreateActiveScene("test");
  }
  void TearDown() override { Log::SetEcho(true); }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) runtime.Tick(kFrame);
  }

  AudioSystem audio{AudioSystemOptions{.output = AudioOutput::Headless}};
  Runtime runtime;
  Scene* scene = nullptr;
};

TEST_F(AudioComponentsTest, HelloAudioSource) {
  GameObject* button = scene->CreateObject("ButtonClickSound");
  // Set up while inactive: playOnAwake is on by default, so it has to be turned off before the
  // object is enabled.
  button->SetActive(false);
  AudioSource* source = button->AddComponent<AudioSource>();
  source->clip = Blip("click", 0.5);
  source->playOnAwake = false;
  button->SetActive(true);
  EXPECT_FALSE(source->IsPlaying());

  source->Play();
  EXPECT_TRUE(source->IsPlaying());
  // 29 frames are about 0.483 s, just short of the clip's 0.5 s; the thirtieth reaches it.
  Frames(29);
  EXPECT_TRUE(source->IsPlaying());
  Frames(1);
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(audio.GetPlayCount("click"), 1);
}

TEST_F(AudioComponentsTest, PlayOnAwakePlaysEachTimeItIsEnabledAndDisablingStops) {
  GameObject* camera = scene->CreateObject("Main Camera");
  camera->SetActive(false);
  AudioSource* music = camera->AddComponent<AudioSource>();
  music->clip = Blip("theme", 30.0);
  music->loop = true;
  camera->SetActive(true);
  EXPECT_TRUE(music->IsPlaying());
  camera->SetActive(false);
  EXPECT_FALSE(music->IsPlaying());
  camera->SetActive(true);
  EXPECT_TRUE(music->IsPlaying());
  // One play for each time the camera was enabled. The loop flag and the 30 s length rule out the
  // clip ending by itself.
  EXPECT_EQ(audio.GetPlayCount("theme"), 2);
}

TEST_F(AudioComponentsTest, GameTimeFrozenStillLetsSoundsEnd) {
  GameObject* dialogs = scene->CreateObject("Dialogs");
  AudioSource* source = dialogs->AddComponent<AudioSource>();
  runtime.SetTimeScale(0.0f);  // the result panels freeze the game while the jingle plays
  source->PlayOneShot(Blip("complete", 0.25));
  // 15 frames are exactly the clip's 0.25 s. Voices advance by the length of the frame and not by
  // scaled game time.
  Frames(15);
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(audio.GetPlayCount("complete"), 1);
}

TEST_F(AudioComponentsTest, FieldsAndPositionReachTheSoundAtTheEndOfTheFrame) {
  GameObject* car = scene->CreateObject("Car");
  AudioSource* engine = car->AddComponent<AudioSource>();
  engine->clip = Blip("engine", 1.0);
  engine->playOnAwake = false;
  engine->Play();
  // At double pitch the 1 s clip lasts 0.5 s, which is 30 frames. The sound has ended by then only
  // if the new pitch already counts for the first frame.
  engine->pitch = 2.0f;  // a changed field is picked up at the end of this frame
  Frames(30);
  EXPECT_FALSE(engine->IsPlaying());

  GameObject* listenerObject = scene->CreateObject("Main Camera");
  listenerObject->AddComponent<AudioListener>();
  listenerObject->GetTransform().SetPosition({1.0f, 2.0f, 3.0f});
  // The listener's position is handed over during a frame, so one has to run before the audio
  // system is asked for it.
  Frames(1);
  EXPECT_EQ(audio.GetListener().position, glm::vec3(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(audio.GetListener().forward, glm::vec3(0.0f, 0.0f, 1.0f));
}

TEST_F(AudioComponentsTest, DestroyingTheObjectStopsItsSounds) {
  GameObject* guard = scene->CreateObject("Guard");
  AudioSource* voice = guard->AddComponent<AudioSource>();
  voice->PlayOneShot(Blip("shout", 5.0));
  voice->PlayOneShot(nullptr);  // no clip: one line, nothing played
  // The null clip adds no voice, so only the shout is counted.
  EXPECT_EQ(audio.GetActiveVoiceCount(), 1);
  runtime.Destroy(*guard);
  // The shout has nearly five seconds left, so the count can reach 0 only because its object was
  // destroyed.
  Frames(1);
  EXPECT_EQ(audio.GetActiveVoiceCount(), 0);
}

// A music file that is not there: the source plays silence, the scene plays on, and the file
// is named once however often it is played.
TEST_F(AudioComponentsTest, MissingMusicIsSilenceAndOneLine) {
  runtime.GetAssets().AddRoot(std::filesystem::temp_directory_path() / "hr_no_music_here");
  GameObject* camera = scene->CreateObject("Main Camera");
  camera->SetActive(false);
  AudioSource* music = camera->AddComponent<AudioSource>();
  // Loading gives a clip even without the file, so the source has something to play and needs no
  // special case.
  music->clip = runtime.GetAssets().Load<AudioClip>("music/play.ogg");
  music->loop = true;
  music->group = AudioGroup::Music;
  camera->SetActive(true);
  Frames(2);
  EXPECT_FALSE(music->IsPlaying());
  music->Play();
  music->Play();
  Frames(2);
  EXPECT_FALSE(music->IsPlaying());
  int lines = 0;
  for (const std::string& line : Log::History()) {
    // The comparison adds 1 for a matching line and 0 otherwise.
    lines += line.find("music/play.ogg") != std::string::npos;
  }
  EXPECT_EQ(lines, 1);
  // Nothing else may be logged either, so enabling the source and both Play calls stay quiet about
  // the silent clip.
  EXPECT_EQ(Log::History().size(), 1u);
}

// Uses no fixture, as that would attach an audio system. It therefore has to switch the log's echo
// back on itself at the end.
TEST(AudioComponentsWithoutSystemTest, PlayWithoutAnAudioSystemIsOneLineAndNothingElse) {
  Log::SetEcho(false);
  Log::ClearHistory();
  Runtime runtime;
  Scene& scene = runtime.CreateActiveScene("bare");
  AudioSource* source = scene.CreateObject("Speaker")->AddComponent<AudioSource>();
  source->clip = Blip("anything", 1.0);
  source->Play();
  source->Play();
  source->PlayOneShot(source->clip);
  EXPECT_FALSE(source->IsPlaying());
  // Three play calls share this one line; the missing system is not reported for each of them.
  EXPECT_EQ(Log::History().size(), 1u);
  // A frame must also get through with a source in the scene and no audio system behind it.
  runtime.Tick(kFrame);
  Log::SetEcho(true);
}

}  // namespace
}  // namespace hr
