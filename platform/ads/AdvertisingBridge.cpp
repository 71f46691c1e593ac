/*
 * Runs a simulated advert channel as a small state machine: showing_ says which advert is up, if
 * any, and showingSince_ holds its start in unscaled time. An advert ends through CloseAdvert or
 * when OnUpdate finds that its length has passed, and both paths meet in EndInterstitial or
 * FinishVideo. Rewards and failures are not called on the spot: RunLater queues them and OnUpdate
 * runs them. The live bridge is held in gInstance, and the settings are read afresh from
 * AdSettings at each use.
 */
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Str.h"
#include "platform/ads/AdOverlay.h"
#include "platform/ads/AdvertisingBridge.h"
#include "platform/host/Host.h"

#include <cmath>

namespace hr {
namespace {

Ref<AdvertisingBridge> gInstance;

// Real seconds between two interstitials, by advert mode.
double PacingSeconds(int mode) {
  // Mode 3 takes the default branch. Mode 0 does not get here, because ShowInterstitial returns
  // first.
  switch (mode) {
    case 1: return 60.0;
    case 2: return 20.0;
    default: return 1.0;
  }
}

}  // namespace

AdSettings& AdSettings::Current() {
  static AdSettings settings;
  return settings;
}

AdvertisingBridge* AdvertisingBridge::Instance() { return gInstance.Get(); }

AdOverlay* AdvertisingBridge::GetOverlay() const { return overlay_.Get(); }

// The new component becomes the live bridge in its own OnCreate, which sets gInstance.
AdvertisingBridge& AdvertisingBridge::Ensure(Runtime& runtime) {
  if (AdvertisingBridge* live = Instance()) return *live;
  GameObject* object = runtime.GetPersistentScene().CreateObject("AdvertisingBridge");
  return *object->AddComponent<AdvertisingBridge>();
}

void AdvertisingBridge::OnCreate() {
  AdvertisingBridge* live = Instance();
  if (live && live != this) {
    // One bridge for the whole run: the copy in a reloaded scene goes.
    duplicate_ = true;
    GetRuntime().Destroy(GetGameObject());
    return;
  }
  gInstance = this;
  GameObject& root = GetGameObject();
  if (!root.GetTransform().GetParent()) GetRuntime().KeepAcrossLoads(root);
  overlay_ = &AdOverlay::Build(root, *this);
}

void AdvertisingBridge::OnDestroy() {
  // A duplicate leaves gInstance alone, so its destruction does not unregister the live bridge.
  if (!duplicate_ && gInstance.Get() == this) gInstance.Reset();
}

bool AdvertisingBridge::IsDomestic() const {
  const int domestic = AdSettings::Current().domestic;
  // Only a negative setting asks the host; 0 means not domestic and any positive value means
  // domestic.
  if (domestic >= 0) return domestic != 0;
  return Host::GetLanguageCode() == 1;
}

int AdvertisingBridge::GetAdMode() const {
  // The region is tested before the mode, so a mode of 0 turns adverts off only in the domestic
  // region.
  if (!IsDomestic()) return 3;
  return std::clamp(AdSettings::Current().mode, 0, 3);
}

std::string AdvertisingBridge::Say(const char* chinese, const char* english) const {
  return IsDomestic() ? chinese : english;
}

// The two limits are answered without drawing a random number, so a rate of 0 or 1 leaves the
// runtime's random sequence untouched.
bool AdvertisingBridge::ChannelHasAdvert() {
  const float rate = AdSettings::Current().fillRate;
  if (rate >= 1.0f) return true;
  if (rate <= 0.0f) return false;
  return GetRuntime().GetRandom().Value() < rate;
}

void AdvertisingBridge::ShowInterstitial() {
  const int mode = GetAdMode();
  if (mode == 0 || showing_ != AdKind::None) return;
  const double now = GetRuntime().GetTime().unscaledTime;
  // The time starts at -1, which marks that none was shown yet, so the first interstitial is not
  // held back.
  if (lastInterstitial_ >= 0.0) {
    // In mode 1, with the last one at 100 s and now at 130.5 s, 29.5 s are left; the log rounds
    // that up to 30 and nothing is shown.
    const double left = PacingSeconds(mode) - (now - lastInterstitial_);
    if (left > 0.0) {
      Log::Game(Str("==插屏间隔未到==", static_cast<int>(std::ceil(left))));
      return;
    }
  }
  if (!ChannelHasAdvert()) {
    Log::Info("advert channel: no interstitial to show");
    return;
  }
  showing_ = AdKind::Interstitial;
  showingSince_ = now;
  // Pacing counts from the start of the last interstitial. A try that found no advert has already
  // returned, so it does not delay the next one.
  lastInterstitial_ = now;
  ++interstitialsShown_;
  Log::Info("advert channel: interstitial shown");
}

// The delayed call finds its method by this string, which has to follow any renaming.
void AdvertisingBridge::ShowInterstitialSoon() { CallLater("ShowInterstitial", 0.5f); }

void AdvertisingBridge::ShowRewardedVideo(Action reward, Action failure) {
  // With adverts off the reward is still given, but through the queue, so the caller does not get
  // its callback in the middle of this call.
  if (GetAdMode() == 0) {
    ShowToast(Say("成功获得奖励", "Reward for success"));
    RunLater(std::move(reward));
    return;
  }
  // Returning here before the callbacks are stored keeps those of a video that is already running.
  if (showing_ != AdKind::None || !ChannelHasAdvert()) {
    ShowToast(Say("暂时无广告", "No advertising for the time being"));
    RunLater(std::move(failure));
    return;
  }
  ShowToast(Say("观看完整视频可获得奖励", "Watch the full video for a reward"));
  videoReward_ = std::move(reward);
  videoFailure_ = std::move(failure);
  showing_ = AdKind::RewardedVideo;
  showingSince_ = GetRuntime().GetTime().unscaledTime;
  Log::Info("advert channel: rewarded video started");
}

void AdvertisingBridge::ShowToast(const std::string& text) {
  toast_ = text;
  // A new toast replaces the current one and starts the full time again.
  toastUntil_ = GetRuntime().GetTime().unscaledTime + AdSettings::Current().toastSeconds;
  Log::Info("toast: " + text);
}

void AdvertisingBridge::ExitThroughChannel() {
  ShowInterstitial();
  // The call above may show nothing, so the state decides. An interstitial that was already up
  // counts too: the exit then waits for its end. In any other state the program quits at once.
  if (showing_ == AdKind::Interstitial) {
    exitAfterAdvert_ = true;
  } else {
    Log::Info("advert channel: exit");
    GetRuntime().Quit(0);
  }
}

void AdvertisingBridge::OpenPrivacyPolicy() { Host::OpenUrl(AdSettings::Current().privacyPolicyUrl); }

void AdvertisingBridge::OpenMoreGames() { Host::OpenUrl(AdSettings::Current().moreGamesUrl); }

float AdvertisingBridge::GetShowingSeconds() const {
  if (showing_ == AdKind::None) return 0.0f;
  return static_cast<float>(GetRuntime().GetTime().unscaledTime - showingSince_);
}

float AdvertisingBridge::GetShowingLength() const {
  const AdSettings& settings = AdSettings::Current();
  switch (showing_) {
    case AdKind::Interstitial: return settings.interstitialSeconds;
    case AdKind::RewardedVideo: return settings.videoSeconds;
    default: return 0.0f;
  }
}

bool AdvertisingBridge::CanClose() const {
  if (showing_ == AdKind::Interstitial)
    return GetShowingSeconds() >= AdSettings::Current().interstitialCloseAfter;
  return showing_ == AdKind::RewardedVideo;  // a video can always be closed, at a price
}

void AdvertisingBridge::CloseAdvert() {
  if (!CanClose()) return;
  if (showing_ == AdKind::RewardedVideo) {
    // OnUpdate ends a video that reaches its length, so this is true only when the close arrives
    // between that moment and the next update. With a length of 15 s, closing at 14.9 s gives the
    // failure.
    FinishVideo(GetShowingSeconds() >= GetShowingLength());
    return;
  }
  EndInterstitial();
}

void AdvertisingBridge::EndInterstitial() {
  showing_ = AdKind::None;
  if (exitAfterAdvert_) {
    // Cleared before quitting, so one exit request is acted on once.
    exitAfterAdvert_ = false;
    Log::Info("advert channel: exit");
    GetRuntime().Quit(0);
  }
}

void AdvertisingBridge::FinishVideo(bool watched) {
  // The channel is free again before the result is queued, so the reward or failure may itself ask
  // for another video.
  showing_ = AdKind::None;
  Action reward = std::move(videoReward_);
  Action failure = std::move(videoFailure_);
  // A moved-from std::function has an unspecified value, so both are emptied explicitly.
  videoReward_ = nullptr;
  videoFailure_ = nullptr;
  if (watched) {
    ShowToast(Say("成功获得奖励", "Reward for success"));
    RunLater(std::move(reward));
  } else {
    ShowToast(Say("未观看完整视频无法获得奖励", "No reward for not watching full video"));
    RunLater(std::move(failure));
  }
}

void AdvertisingBridge::RunLater(Action action) {
  // The failure action may be null, and calling an empty std::function would throw, so empty ones
  // are not queued.
  if (action) pending_.push_back(std::move(action));
}

void AdvertisingBridge::OnUpdate() {
  // Actions run on the main thread in the frame after the result; each is taken out before it
  // runs, so one that throws, destroys its own panel or asks for another video runs only once.
  if (!pending_.empty()) {
    std::vector<Action> due;
    // An action that queues another one adds it to the emptied pending_, not to the list being
    // walked; it runs in the next update.
    due.swap(pending_);
    for (Action& action : due) {
      try {
        action();
      } catch (const std::exception& error) {
        Log::Error(std::string("an advert reward failed: ") + error.what());
      } catch (...) {
        Log::Error("an advert reward failed");
      }
    }
  }
  // This comes after the queue has run, so the result of a video that ends here waits for the next
  // update.
  if (showing_ != AdKind::None && GetShowingSeconds() >= GetShowingLength()) {
    if (showing_ == AdKind::RewardedVideo) {
      FinishVideo(true);
    } else {
      EndInterstitial();
    }
  }
  if (!toast_.empty() && GetRuntime().GetTime().unscaledTime >= toastUntil_) toast_.clear();
}

namespace {
const auto kRegistration = Registration<AdvertisingBridge>("AdvertisingBridge")
                               .Operation("ShowInterstitial", &AdvertisingBridge::ShowInterstitial)
                               .Operation("ShowInterstitialSoon", &AdvertisingBridge::ShowInterstitialSoon)
                               .Operation("ShowToast", &AdvertisingBridge::ShowToast)
                               .Operation("ExitThroughChannel", &AdvertisingBridge::ExitThroughChannel)
                               .Operation("OpenPrivacyPolicy", &AdvertisingBridge::OpenPrivacyPolicy)
                               .Operation("OpenMoreGames", &AdvertisingBridge::OpenMoreGames)
                               .Operation("CloseAdvert", &AdvertisingBridge::CloseAdvert);
}  // namespace

}  // namespace hr
