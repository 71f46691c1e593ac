// The level intro: a short camera sequence over the level, shot by shot on anchors placed in the
// level, at whose end the first objective is set up and play starts. `LevelIntroEdit` is the
// one-shot variant.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "gameflow/SceneLinks.h"
#include "gameflow/SmoothFollow.h"

// One shot of an intro: the anchor the intro camera follows and how long the shot lasts.
struct CamDummyDelay {
  hr::Ref<hr::GameObject> CamDummy;  // the anchor's object; its transform is followed
  float delay = 0.0f;                // seconds before the next anchor takes over
};

// The same record for `LevelIntroEdit`.
struct CamDummyDelay1 {
  hr::Ref<hr::GameObject> CamDummy;
  float delay = 0.0f;
};

// The fields both intros share; `Anchor` is their shot record.
template <class Anchor> class LevelIntroFields : public hr::Component {
public:
  // [SECTION] Set in the scene
  hr::Ref<hr::Camera> MainCam;      // the game camera; may be absent
  hr::LayerMask Before;             // MainCam's culling mask once the intro ends
  hr::LayerMask After;              // MainCam's culling mask while the intro runs
  hr::Ref<hr::Camera> Cam;          // the intro camera; its object carries a SmoothFollow
  hr::Ref<SmoothFollow> CamScript;  // looked up on Cam when the intro starts
  std::vector<hr::Ref<hr::GameObject>> ToEnable;  // shown while the intro runs
  std::vector<Anchor> CamDummies;   // the shots, in order
  bool DontRotate = false;          // each shot also copies its anchor's rotation to Cam
  float delay = 0.0f;               // seconds from the start to the end (raised to fit the shots)

  // [SECTION] Run-time state
  int index = 0;       // next shot to show
  float Cdelay = 0.0f; // running sum of the shot lengths while the shots are scheduled

  // From the intro's start until its end (or a skip).
  bool IsRunning() const { return running_; }

protected:
  // The end of both intros: anchors, intro camera and ToEnable hidden, the first objective set
  // up, play started, the intro's own object hidden.
  void FinishIntro();
  void SetAnchorsShown(bool shown);
  void ApplyMainCameraMask(hr::LayerMask mask);
  // Shows or hides a camera's object.
  void SetCameraShown(const hr::Ref<hr::Camera>& camera, const char* field, bool shown,
                      gameflow::Need need);
  // Delayed calls scheduled and not yet run, and how many of them a skip left to ignore (they
  // cannot be cancelled: a skipped intro lets them run out doing nothing).
  struct PendingCalls {
    int scheduled = 0;
    int ignored = 0;
    // One of these calls runs now: whether it is to do its work.
    bool Take() {
      if (scheduled > 0) --scheduled;
      if (ignored == 0) return true;
      --ignored;
      return false;
    }
    void IgnoreAll() { ignored = scheduled; }
  };
  PendingCalls pendingSwitches_;
  PendingCalls pendingEnds_;
  bool running_ = false;
};

class LevelIntro : public LevelIntroFields<CamDummyDelay> {
public:
  // Runs only as a delayed call: the next shot takes over.
  void SwitchDummy();
  // Runs only as a delayed call: the intro ends.
  void EndIt();
  // Ends a running intro now, exactly as its end does; its shots and end still pending are
  // then ignored when they come due. Nothing while it is not running.
  void Skip();
  // The running intro (either kind) of the runtime's scenes, or null.
  static hr::Component* FindRunning(hr::Runtime& runtime);
  // Skips whichever intro runs; false when none does.
  static bool SkipRunning(hr::Runtime& runtime);

  // The intro starts whenever its object is shown.
  void OnEnable() override;

private:
  void FollowAnchor(const CamDummyDelay& anchor);
};

class LevelIntroEdit : public LevelIntroFields<CamDummyDelay1> {
public:
  // Runs only as a delayed call: the intro ends and the game camera is shown again.
  void EndIt();
  // As LevelIntro::Skip.
  void Skip();

  void OnEnable() override;
};
