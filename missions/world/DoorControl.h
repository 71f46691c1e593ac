// A door that slides open while the player stands in its zone and closes when the player leaves.
// Each enter or leave lets the door move for 3 s; every physics step closes 90 % of the gap. The
// leaf is heard where it is as it starts to move.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace hr {
class Collider;
}

class DoorControl : public hr::Component {
public:
  // [SECTION] Set in the scene; missing ones are the children 0, 1 and 2 on start
  hr::Ref<hr::GameObject> Door;
  hr::Ref<hr::GameObject> OpenPosition;
  hr::Ref<hr::GameObject> ClosePosition;
  hr::AudioClipPtr MoveSound;  // heard at the leaf each time it starts to move; sounds/door.wav
                               // when the scene names none
  // [SECTION] State: both false is at rest
  bool Open = false;
  bool close = true;  // a door starts by closing

  void OpenDoor();
  void CloseDoor();
  // Ends the opening (3 s after an enter).
  void Checkforupdate();
  // Ends the closing (3 s after a leave).
  void Checkforupdate1();

  // The zone's trigger events.
  void OnBodyEnter(hr::GameObject* other);
  void OnBodyExit(hr::GameObject* other);
  void OnTriggerEnter(const hr::Collider& other);
  void OnTriggerExit(const hr::Collider& other);

  void OnStart() override;
  void OnFixedUpdate() override;

private:
  void PlayMoveSound() const;
};
