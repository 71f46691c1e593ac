// The autoplay bot (`highrise --autoplay`): plays the current level the way a person does, with
// the same taps on the UI and the same touch-control axes and buttons. From the title screen it
// continues the current level, watches the intro and taps play; then it fights every enemy it
// can see (turning the camera onto it at a wrist's pace, firing while the crosshair is red,
// reloading in a lull), and otherwise walks the level's route (BotRoute) leg by leg, going for
// what the objective still needs at the end of a leg. It ends on the success panel, retries
// from the fail panel, and gives up after a time limit.
//
// Lives on an object kept across scene loads, made by the program's start hook when the option
// is given. Its late step runs after the follow camera and the guns, so it reads the frame's
// aim and crosshair as the player saw them; what it sets is read by the next frame.
#pragma once

#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/physics/Physics.h"
#include "missions/bot/StuckWatch.h"
#include "missions/bot/TargetChoice.h"

namespace hr {
class CharacterHealth;
class CharacterMotor;
class GameObject;
class Runtime;
}
namespace bot {
struct TurnStyle;
}
class BotRoute;
class GameDialogs_QM5;
class GameManager_QM5;
class ObjectiveHandler;
class ThirdPersonCamera;

// Where the bot is in a run.
enum class AutopilotPhase : int {
  Title = 0,    // on the title screen: continue the current level
  Loading = 1,  // the game scene is on its way
  Starting = 2, // in the game scene before play: intro, play button
  Playing = 3,
  Dead = 4,     // the player fell: waiting for the fail panel
  Over = 5,     // won, lost or gave up: hands off
};

// What the bot does in play; a change is worth a log line.
enum class AutopilotActivity : int {
  Idle = 0,
  WalkingRoute = 1,
  SeekingEnemy = 2,
  SeekingCheckPoint = 3,
  Fighting = 4,
  BackingOff = 5,
  Waiting = 6,
  Shooting = 7,  // at a mission target (a "MissionObj" with health): a barrel to blow up
};

// How the run ends and how long it may take.
struct AutopilotSettings {
  bool headless = true;           // nobody watches: the run ends with the level (exit 0 on a
                                  // win, 1 otherwise) and a pause is resumed
  float giveUpSeconds = 600.0f;   // of game time at time scale 1 (unscaled), title screen included
  int maxRetries = 2;             // restarts from the fail panel
  bool playOn = false;            // a won level's Next is tapped and the next level played, to the
                                  // last level (whose success has no Next); each level has its
                                  // own giveUpSeconds and retries
};

class Autopilot : public hr::Component {
public:
  static constexpr int kMaxEnemies = 128;       // enemies looked at per scan; more are ignored
  static constexpr float kScanSeconds = 0.15f;  // between two looks around
  static constexpr float kArriveMetres = 1.0f;  // a route point counts as reached this close
  static constexpr float kMemorySeconds = 0.8f; // a target out of sight is fought this long
  static constexpr float kLowHealth = 0.3f;     // share of health below which it backs off

  // Makes the bot on an object kept across scene loads of `runtime`.
  static Autopilot& Install(hr::Runtime& runtime, const AutopilotSettings& settings);

  // [SECTION] State, for scenarios and the dump
  AutopilotPhase Phase = AutopilotPhase::Title;
  AutopilotActivity Activity = AutopilotActivity::Idle;
  int Retries = 0;       // restarts from the fail panel so far
  bool Won = false;
  float PlaySeconds = 0.0f;  // game seconds since play first started on the level

  void SetSettings(const AutopilotSettings& settings) { settings_ = settings; }

  void OnLateUpdate() override;
  void OnQuit() override;

private:
  // [SECTION] Around play (AutopilotPanels.cpp)
  void RunTitle();
  void RunGameScene(float seconds);
  // Answers what covers play (an advert, a result, rating, promotion or pause panel); true when
  // something did.
  bool AnswerPanel(const GameManager_QM5& game, const GameDialogs_QM5* dialogs);
  // Before play: watches the intro and taps play when the game waits for it.
  void WaitForPlay(const GameManager_QM5& game, bool controlsUp);
  bool CloseAdvert();
  // Taps `button` (an object with a Button) like a finger; false when it is not tappable now.
  bool Tap(const hr::GameObject* button, const char* what);
  // Taps the first shown button whose click runs `operation`; false when none can be tapped.
  bool TapButtonCalling(const char* operation, const char* what, const hr::GameObject* under = nullptr);
  // TapButtonCalling once the pause after the last tap is over; a miss is tried again shortly.
  void TapWhenDue(const char* operation, const char* what, const hr::GameObject* under = nullptr);
  bool IntroRunning() const;
  void OnWon();
  void OnFailedPanel();
  // The game scene changed (or was reloaded): every reference is looked up again.
  void Rebind();

  // [SECTION] Fighting (AutopilotFight.cpp)
  void Play(float seconds);
  // Takes up a weapon when the hands are empty (the game starts unarmed until one is chosen).
  void Arm();
  void Scan();
  // The nearest shown check point to `eye`, kept while it stays shown.
  void PickCheckPoint(const hr::Vec3& eye);
  // The nearest standing mission target (shown, tagged "MissionObj", health left), kept while it
  // stands, and whether the eyes see it within range at this look.
  void PickMissionTarget(const hr::Vec3& eye);
  // Stands and fires at the mission target while the aim is on it.
  void ShootMissionTarget();
  // One line when the enemy fought falls.
  void TellDown(const hr::CharacterMotor& enemy) const;
  bool InSight(const hr::Vec3& eye, const hr::GameObject& enemy, const hr::Vec3& chest);
  void Fight(int target);
  // Taps the slot of another loaded weapon that reaches `metres`; false when none is carried.
  bool SwitchFromEmptyClip(const hr::CharacterMotor& motor, float metres);
  // Takes up a loaded gun that reaches `metres` when the one in the hands does not.
  bool SwitchToWeaponThatReaches(const hr::CharacterMotor& motor, float metres);
  // Turns the camera towards `point`; true when it is already on it.
  bool Look(const hr::Vec3& point, float degreesPerSecond);

  // [SECTION] Walking (AutopilotRoute.cpp)
  void Navigate(float seconds);
  // In a lull: back to the weapon taken up first, else the clip topped up.
  void TendWeapons(hr::CharacterMotor& motor);
  // The point to go for now: the route's next point, else what the objective needs. False when
  // there is nothing to go for.
  bool NextGoal(hr::Vec3& goal);
  // The objective moved on to `objective`: its leg from the first point, the level's route.
  void StartLeg(int objective);
  void Steer(const hr::Vec3& goal, float seconds, float lookPitch);

  // [SECTION] Telling, sticks and buttons (Autopilot.cpp)
  void Finish(int exitCode);
  const char* ObjectiveName() const;
  // The type's name of objective `index` of the level being played, "?" without one.
  const char* ObjectiveName(int index) const;
  // One line for each objective finished since the last call (and at the level's end).
  void SumUpObjectives(bool levelWon);
  void SetActivity(AutopilotActivity activity, const hr::GameObject* subject = nullptr);
  // Works the camera stick to close `yawError` and `pitchError` (degrees) at `style`'s pace.
  void TurnCamera(float yawError, float pitchError, const bot::TurnStyle& style);
  void HandsOff();
  void Hold(const char* button, bool held);

  // [SECTION] Settings and time
  AutopilotSettings settings_;
  double startedAt_ = -1.0;        // unscaled time of the first frame
  float waitLeft_ = 0.0f;          // unscaled seconds before the next tap is tried
  bool playedOnce_ = false;
  int level_ = 0;                  // play position being played
  bool reportedNoRoute_ = false;
  const char* failingTap_ = nullptr;  // what the bot has been failing to tap, since when
  double failingSince_ = 0.0;
  bool reportedFailingTap_ = false;
  float idleSeconds_ = 0.0f;       // before play, with no intro and nothing to tap
  bool reportedIdle_ = false;

  // [SECTION] The game scene, looked up when it changes
  hr::Ref<GameManager_QM5> game_;
  hr::Ref<ObjectiveHandler> handler_;
  hr::Ref<BotRoute> route_;
  hr::Ref<ThirdPersonCamera> camera_;
  hr::Ref<hr::GameObject> player_;
  hr::Ref<hr::CharacterMotor> motor_;
  hr::Ref<hr::CharacterHealth> health_;

  // [SECTION] Enemies at the last look (preallocated: the play frame allocates nothing)
  std::vector<hr::Component*> found_;
  std::vector<hr::Ref<hr::CharacterMotor>> enemies_;
  std::vector<bot::Sighting> sightings_;
  std::array<hr::RaycastHit, 16> hits_;
  float scanLeft_ = 0.0f;
  int target_ = -1;
  float targetUnseen_ = 0.0f;      // seconds the fought enemy has been out of sight
  float blockedSeconds_ = 0.0f;    // aimed at it without the crosshair on it
  hr::Ref<hr::GameObject> checkPoint_;
  hr::Ref<hr::GameObject> missionTarget_;
  bool missionTargetSeen_ = false;

  // [SECTION] The route
  int legObjective_ = -1;          // the objective whose leg is being walked
  int point_ = 0;                  // next point of that leg
  bot::StuckWatch stuck_;
  hr::Vec3 stuckGoal_{0.0f};

  // [SECTION] What was said and held
  AutopilotActivity told_ = AutopilotActivity::Idle;
  int toldObjective_ = -1;
  int summedObjective_ = -1;       // the objective under way at the last summing up
  float objectiveSince_ = 0.0f;    // PlaySeconds when it started
  int toldPoint_ = -1;
  hr::Ref<hr::GameObject> toldSubject_;
  bool fireHeld_ = false;
  int preferredSlot_ = -1;         // the weapon taken up first; back to it in a lull
};
