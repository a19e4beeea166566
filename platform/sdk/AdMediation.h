// AdMediation: stand-in for the advertisement-mediation SDK (rewarded videos and interstitials
// from one initialisation). A real run shows a short full-screen card that the window backend
// draws (CurrentCard) and pays when it ends; tests script availability and outcomes. Every event
// arrives on a later frame; card time runs on engine::Clock::RealSeconds, checked by Poll().
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/sdk/SdkEvent.h"
#include "platform/sdk/StandIn.h"

namespace engine::sdk {

enum class AdUnit { RewardedVideo, Interstitial };
enum class AdFormat { None, RewardedVideo, Interstitial };

struct AdPlacementInfo {
    std::string placementName;
    std::string rewardName;
    int rewardAmount = 0;
};

struct AdError {
    int code = 0;
    std::string description;
};

// What a rewarded show or an interstitial show will do.
enum class AdShowOutcome {
    Completed,    // the card runs its time; a rewarded video pays
    ClosedEarly,  // opened, then closed on the next poll without a reward
    Failed,       // show failed with the scripted error
};

struct AdCard {
    bool showing = false;
    AdFormat format = AdFormat::None;
    std::string placement;
    std::string text;
    double remainingSeconds = 0;
};

class AdMediation : public StandIn {
public:
    static AdMediation& Instance();

    // Error codes of show and load failures.
    static constexpr int kErrorNotInitialised = 1;
    static constexpr int kErrorNoFill = 2;
    static constexpr int kErrorCapped = 3;
    static constexpr int kErrorShowInProgress = 4;

    // Configuration, before Init.
    void SetUserId(const std::string& userId);
    void SetClientSideCallbacks(bool on);
    void SetNetworkStateTracking(bool on);
    void SetAdaptersDebug(bool on);
    std::string AdvertiserId();
    void ValidateIntegration();
    std::string Version();
    // appKey must be 8 lower-case hex digits; otherwise the SDK stays uninitialised (logged).
    void Init(const std::string& appKey, const std::vector<AdUnit>& units);
    void OnApplicationPause(bool paused);
    bool IsInitialised() const { return mInitialised; }

    // Rewarded video.
    bool IsRewardedVideoAvailable() const { return mRewardedAvailable; }
    void ShowRewardedVideo(const std::string& placement);
    bool IsRewardedVideoPlacementCapped(const std::string& placement);

    // Interstitial.
    void LoadInterstitial();
    bool IsInterstitialReady() const { return mInterstitialReady; }
    void ShowInterstitial(const std::string& placement);

    // Rewarded-video events.
    SdkEvent<> onRewardedVideoAdOpened;
    SdkEvent<> onRewardedVideoAdClosed;
    SdkEvent<bool> onRewardedVideoAvailabilityChanged;
    SdkEvent<> onRewardedVideoAdStarted;
    SdkEvent<> onRewardedVideoAdEnded;
    SdkEvent<AdPlacementInfo> onRewardedVideoAdRewarded;
    SdkEvent<AdError> onRewardedVideoAdShowFailed;
    // Interstitial events.
    SdkEvent<> onInterstitialAdReady;
    SdkEvent<AdError> onInterstitialAdLoadFailed;
    SdkEvent<> onInterstitialAdShowSucceeded;
    SdkEvent<AdError> onInterstitialAdShowFailed;
    SdkEvent<> onInterstitialAdClicked;
    SdkEvent<> onInterstitialAdOpened;
    SdkEvent<> onInterstitialAdClosed;

    // The full-screen card, for the window backend: what to draw, and the player's close / click.
    AdCard CurrentCard() const;
    void CloseCard();  // the player closes early: a rewarded video then pays nothing
    void ClickCard();  // a click on an interstitial
    // Once a frame (ServicePump "sdk.ads"): ends cards whose time is up.
    void Poll();

    // Scripting for tests (and for a run with ads switched off through the setting ads.available).
    void ScriptRewardedAvailability(bool available);  // announced on a later frame when it changes
    void ScriptNextRewardedShow(AdShowOutcome outcome, AdError error = {});
    void ScriptNextInterstitialLoad(bool ready, AdError error = {});
    void ScriptNextInterstitialShow(AdShowOutcome outcome, AdError error = {});
    void ScriptPlacementCapped(const std::string& placement, bool capped);
    void ScriptCardSeconds(double rewarded, double interstitial);
    // True when Init was given exactly this key (the key itself is never logged or recorded).
    bool InitialisedWithKey(const std::string& key) const { return mInitialised && key == mAppKey; }

    void Reset();

private:
    struct Scripted {
        AdShowOutcome outcome;
        AdError error;
    };
    void BeginCard(AdFormat format, const std::string& placement);
    void EndCard(bool completed);
    static Scripted Next(std::deque<Scripted>& queue);

    bool mInitialised = false;
    bool mRewardedUnit = false;
    bool mInterstitialUnit = false;
    bool mPaused = false;
    std::string mAppKey;
    bool mRewardedAvailable = false;
    bool mScriptedAvailable = true;
    bool mAvailabilityScripted = false;
    bool mInterstitialReady = false;
    std::deque<Scripted> mRewardedShows;
    std::deque<Scripted> mInterstitialShows;
    std::deque<Scripted> mInterstitialLoads;
    std::map<std::string, bool> mCapped;
    double mRewardedSeconds = -1;
    double mInterstitialSeconds = -1;

    AdCard mCard;
    double mCardEnd = 0;
    bool mCardClosesEarly = false;
};

}  // namespace engine::sdk
