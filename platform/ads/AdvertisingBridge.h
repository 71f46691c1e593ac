// The distribution channel's advertising bridge: interstitial and rewarded-video adverts,
// toasts and channel pages. The channel is simulated in-process: adverts are overlays that run
// in real time and close by themselves or by the player.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace hr {

class AdOverlay;

// How the simulated channel behaves; set from the program options before the first scene.
struct AdSettings {
  int mode = 1;                 // 0 off, 1..3: interstitial pacing of 60, 20 or 1 s
  int domestic = -1;            // 1 or 0; -1: domestic when the host language is Chinese
  float fillRate = 1.0f;        // chance that the channel has an advert to show (0 to 1)
  float interstitialSeconds = 5.0f;   // an interstitial closes by itself after this
  float interstitialCloseAfter = 2.0f;  // the player may close it after this
  float videoSeconds = 15.0f;   // a rewarded video's length
  float toastSeconds = 2.5f;
  std::string privacyPolicyUrl = "https://highrise.example/privacy";
  std::string moreGamesUrl = "https://highrise.example/games";

  static AdSettings& Current();
};

enum class AdKind { None, Interstitial, RewardedVideo };

class AdvertisingBridge : public Component {
public:
  using Action = std::function<void()>;

  // The live bridge, or null when none exists yet.
  static AdvertisingBridge* Instance();
  // The live bridge, made on first use among the objects kept across loads.
  static AdvertisingBridge& Ensure(Runtime& runtime);

  // [SECTION] What the game calls
  // 0: adverts are off. Outside the domestic region the mode is always 3.
  int GetAdMode() const;
  bool IsDomestic() const;
  // Shows an interstitial unless adverts are off or the last one is too recent (real time).
  void ShowInterstitial();
  // ShowInterstitial by name after 0.5 s of game time.
  void ShowInterstitialSoon();
  // A rewarded video; `reward` runs later, once, only when the video was watched to the end
  // (at once when adverts are off); `failure`, when given, runs when there is no advert or the
  // video is closed early.
  void ShowRewardedVideo(Action reward, Action failure = nullptr);
  // A short system message.
  void ShowToast(const std::string& text);
  // Requests an interstitial, then the channel ends the program (after the advert, if any).
  void ExitThroughChannel();
  void OpenPrivacyPolicy();
  void OpenMoreGames();

  // [SECTION] The simulated channel's state (overlays, tests, the bot)
  AdKind GetShowing() const { return showing_; }
  // Seconds the current advert has run, and its length.
  float GetShowingSeconds() const;
  float GetShowingLength() const;
  bool CanClose() const;
  // The player closes the current advert (a video closed before its end gives no reward).
  void CloseAdvert();
  const std::string& GetToast() const { return toast_; }
  int GetInterstitialsShown() const { return interstitialsShown_; }
  // What the player sees of the channel (the advert card, the toasts).
  AdOverlay* GetOverlay() const;

  void OnCreate() override;
  void OnDestroy() override;
  void OnUpdate() override;

private:
  struct Pending {
    Action action;
  };
  std::string Say(const char* chinese, const char* english) const;
  bool ChannelHasAdvert();
  void RunLater(Action action);
  void FinishVideo(bool watched);
  void EndInterstitial();

  AdKind showing_ = AdKind::None;
  double showingSince_ = 0.0;  // unscaled time
  double lastInterstitial_ = -1.0;
  int interstitialsShown_ = 0;
  Action videoReward_;
  Action videoFailure_;
  std::vector<Action> pending_;   // rewards and failures run next frame
  std::string toast_;
  double toastUntil_ = 0.0;
  bool exitAfterAdvert_ = false;
  bool duplicate_ = false;
  Ref<AdOverlay> overlay_;  // what the player sees of the channel
};

}  // namespace hr
