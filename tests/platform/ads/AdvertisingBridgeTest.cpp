// The advertising bridge over the simulated channel: modes, pacing, rewards and their messages.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "platform/ads/AdOverlay.h"
#include "platform/ads/AdvertisingBridge.h"

namespace hr {
namespace {

// Puts the advertising bridge through a simulated channel: a test sets AdSettings, asks for an
// advert, advances frames with Run and then reads callback counters, the log, the toast or the
// overlay. AdSettings and the log history outlive a test, so SetUp resets both before the scene
// and the bridge are made. Adverts last one second unless a test says otherwise, which is what the
// lengths given to Run are measured against.
class AdvertisingBridgeTest : public ::testing::Test {
protected:
  void SetUp() override {
    Log::SetEcho(false);
    Log::ClearHistory();
    AdSettings::Current() = AdSettings{};
    AdSettings::Current().domestic = 1;
    AdSettings::Current().videoSeconds = 1.0f;
    AdSettings::Current().interstitialSeconds = 1.0f;
    runtime.CreateActiveScene("t");
    bridge = &AdvertisingBridge::Ensure(runtime);
  }
  void Run(float seconds) {
    // The half rounds to the nearest whole frame, so 0.1 s is 6 ticks and 1.5 s is 90, even when
    // the product comes out slightly under.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) runtime.Tick(1.0f / 60);
  }

  Runtime runtime;
  AdvertisingBridge* bridge = nullptr;
};

TEST_F(AdvertisingBridgeTest, ModeZeroGrantsAtOnceAndShowsNothing) {
  AdSettings::Current().mode = 0;
  int rewards = 0;
  bridge->ShowRewardedVideo([&] { ++rewards; });
  bridge->ShowInterstitial();
  // Read before any frame has run, so an advert that opened and closed again at once would not
  // hide here.
  EXPECT_EQ(bridge->GetShowing(), AdKind::None);
  Run(0.1f);
  EXPECT_EQ(rewards, 1);
  EXPECT_TRUE(Log::Contains("[info] toast: 成功获得奖励"));
}

TEST_F(AdvertisingBridgeTest, TwoRequestsWithinThePacingIntervalShowOneAdvert) {
  AdSettings::Current().mode = 2;  // 20 s apart
  bridge->ShowInterstitial();
  Run(1.5f);  // closes by itself after a second
  bridge->ShowInterstitial();
  EXPECT_EQ(bridge->GetInterstitialsShown(), 1);
  // The second request comes 1.5 s after the first, so 18.5 s of the 20 are left and the line
  // reports 19.
  EXPECT_TRUE(Log::Contains("==插屏间隔未到==19"));
  // The pacing counts real time: a frozen game does not stop it.
  runtime.SetTimeScale(0.0f);
  // Now 20.5 s have passed since the first advert opened. Counted from its close at one second it
  // would be 19.5 s, and the request below would be refused.
  Run(19.0f);
  bridge->ShowInterstitial();
  EXPECT_EQ(bridge->GetInterstitialsShown(), 2);
}

TEST_F(AdvertisingBridgeTest, ARewardRunsOnceLaterAndNotAtAllWhenClosedEarly) {
  int rewards = 0;
  int failures = 0;
  bridge->ShowRewardedVideo([&] { ++rewards; }, [&] { ++failures; });
  EXPECT_EQ(bridge->GetShowing(), AdKind::RewardedVideo);
  Run(0.5f);
  // Half a second into a one-second video, so it cannot have finished by itself.
  bridge->CloseAdvert();
  Run(0.1f);
  EXPECT_EQ(rewards, 0);
  EXPECT_EQ(failures, 1);
  EXPECT_TRUE(Log::Contains("[info] toast: 未观看完整视频无法获得奖励"));

  bridge->ShowRewardedVideo([&] { ++rewards; });
  EXPECT_EQ(rewards, 0);  // never at once
  Run(1.2f);
  // The video is already over after 1.2 s; the extra second would bring out a reward that is paid
  // twice.
  Run(1.0f);
  EXPECT_EQ(rewards, 1);
}

TEST_F(AdvertisingBridgeTest, AThrowingRewardRunsOnceAndTheBridgeGoesOn) {
  int calls = 0;
  bridge->ShowRewardedVideo([&] {
    // Counted before the throw, so a reward that is run again after its exception would show up as
    // 2.
    ++calls;
    throw std::runtime_error("panel gone");
  });
  Run(2.0f);
  EXPECT_EQ(calls, 1);
  // A bridge that still thought the first video was showing, or still held its callback, would
  // fail this second round.
  bridge->ShowRewardedVideo([&] { ++calls; });
  Run(2.0f);
  EXPECT_EQ(calls, 2);
}

TEST_F(AdvertisingBridgeTest, NoFillAndRegionDecideTheMessagesAndTheMode) {
  // With a fill rate of zero no advert is available, so the request goes to the failure callback.
  // The toast is in English here because the region is not domestic; the tests that keep domestic
  // at 1 expect Chinese texts.
  AdSettings::Current().fillRate = 0.0f;
  AdSettings::Current().domestic = 0;
  EXPECT_EQ(bridge->GetAdMode(), 3);  // always 3 outside the domestic region
  int failures = 0;
  bridge->ShowRewardedVideo([] {}, [&] { ++failures; });
  Run(0.1f);
  EXPECT_EQ(failures, 1);
  EXPECT_TRUE(Log::Contains("[info] toast: No advertising for the time being"));
}

TEST_F(AdvertisingBridgeTest, ASecondCopyRemovesItselfAndTheFirstSurvivesLoads) {
  GameObject* copy = runtime.GetActiveScene()->CreateObject("Bridge copy");
  // The handle turns false when the object is destroyed, where the raw pointer would dangle.
  Ref<GameObject> copyHandle(copy);
  copy->AddComponent<AdvertisingBridge>();
  // The loader builds nothing and reports success, so a bridge that is present after the load has
  // survived it.
  runtime.SetSceneLoader([](Runtime&, const SceneRequest&, Scene&) { return true; });
  runtime.RequestLoad(SceneRequest::ByIndex(0));
  Run(0.1f);
  EXPECT_FALSE(copyHandle);
  EXPECT_EQ(AdvertisingBridge::Instance(), bridge);
}

TEST_F(AdvertisingBridgeTest, TheOverlayShowsTheAdvertItsCloseButtonAndTheToasts) {
  AdSettings::Current().interstitialSeconds = 5.0f;
  // Closable from 2 s and over at 5 s. The button is hidden at 0.5 s and active at 2.5 s, and the
  // press comes well before the end, so it is the press that takes the advert away.
  AdSettings::Current().interstitialCloseAfter = 2.0f;
  AdOverlay* overlay = bridge->GetOverlay();
  ASSERT_NE(overlay, nullptr);
  Run(0.1f);
  EXPECT_FALSE(overlay->IsShowingAdvert());

  bridge->ShowInterstitial();
  Run(0.5f);
  EXPECT_TRUE(overlay->IsShowingAdvert());
  Button* close = overlay->GetCloseButton();
  ASSERT_NE(close, nullptr);
  EXPECT_FALSE(close->GetGameObject().IsActiveInHierarchy());  // not closable yet
  Run(2.0f);
  EXPECT_TRUE(close->GetGameObject().IsActiveInHierarchy());
  close->Press();
  Run(0.1f);
  EXPECT_FALSE(overlay->IsShowingAdvert());

  bridge->ShowRewardedVideo([] {});
  Run(0.1f);
  EXPECT_TRUE(overlay->IsShowingAdvert());
  EXPECT_TRUE(overlay->IsShowingToast());  // "watch the full video"
  overlay->GetCloseButton()->Press();      // closed early: no reward, and the toast says so
  Run(0.1f);
  EXPECT_FALSE(overlay->IsShowingAdvert());
  EXPECT_TRUE(overlay->IsShowingToast());
  EXPECT_EQ(bridge->GetToast(), "未观看完整视频无法获得奖励");
}

TEST_F(AdvertisingBridgeTest, ExitThroughChannelQuitsAfterTheAdvert) {
  AdSettings::Current().mode = 3;
  bridge->ExitThroughChannel();
  EXPECT_FALSE(runtime.IsQuitRequested());
  // Outlasts the one-second advert set in SetUp; the quit may not be requested before that.
  Run(1.5f);
  EXPECT_TRUE(runtime.IsQuitRequested());
}

}  // namespace
}  // namespace hr
