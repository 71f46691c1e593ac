// Components, a record, an enumeration and an asset type that the scene tests' files use.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/scenes/Template.h"

namespace hr::test {

// The test data folder, added as a content root.
inline const char* const kDataRoot = HR_SOURCE_DIR "/tests/engine/scenes/data";

enum class SampleMood { Calm, Alert };

struct SampleShot {
  Ref<GameObject> anchor;
  float delay = 0;
};

// A sound-like asset: its loader needs only the file to exist.
class SampleClip final : public Asset {};

class SampleGun;

class SampleGuard : public Component {
public:
  float SightDistance = 10;
  SampleMood Mood = SampleMood::Calm;
  Ref<GameObject> Target;
  Ref<SampleGun> Gun;
  std::vector<SampleShot> Shots;
  std::shared_ptr<Template> Drop;
  std::shared_ptr<SampleClip> Shout;
  std::string Callsign;

  // What it saw when created: its fields must be read, and its references resolved, by then.
  std::string targetAtCreate = "(not created)";
  int creates = 0;
  void OnCreate() override {
    ++creates;
    targetAtCreate = Target ? Target->GetName() : "none";
  }
};

class SampleGun : public Component {
public:
  int ClipSize = 10;
  Ref<SampleGuard> Owner;
};

class SampleNote : public Component {
public:
  std::string Text;
};

// Counts its live copies, as a persistent manager would before removing a second copy.
class SampleKeeper : public Component {
public:
  static inline int created = 0;
  std::string Label;
  void OnCreate() override { ++created; }
};

}  // namespace hr::test
