/*
 * Simulates an ad service locally: a show puts up a timed card, and the outcome reaches listeners
 * through events handed to Later. Init must accept a key and name a unit before that unit can load
 * or show. One card is shared by both formats, so a second show is refused while one is up. Poll
 * ends the card when its time runs out, whereas CloseCard ends it without a reward. The Script
 * methods queue outcomes or override settings for coming calls, and Reset returns everything to
 * the starting state, listeners included.
 */
#include "platform/sdk/AdMediation.h"

#include <algorithm>
#include <cctype>

#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"
#include "platform/engine/io/Settings.h"
#include "platform/sdk/SdkSettings.h"

namespace engine::sdk {

namespace {

bool IsValidAppKey(const std::string& key) {
    // Exactly eight lowercase hex digits: "1a2b3c4d" passes, "1A2B3C4D" does not. The cast is
    // needed because isdigit is undefined for negative char values.
    return key.size() == 8 && std::all_of(key.begin(), key.end(), [](char c) {
               return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f');
           });
}

std::string UnitName(AdUnit u) {
    return u == AdUnit::RewardedVideo ? "rewardedvideo" : "interstitial";
}

std::string Bool(bool b) {
    return b ? "true" : "false";
}

}  // namespace

AdMediation& AdMediation::Instance() {
    static AdMediation instance;
    return instance;
}

void AdMediation::SetUserId(const std::string& userId) {
    // A device identifier is personal data: recorded and logged only as present or not.
    mCalls.Add("SetUserId", {SetOrMissing(userId)});
}

void AdMediation::SetClientSideCallbacks(bool on) {
    mCalls.Add("SetClientSideCallbacks", {Bool(on)});
}
void AdMediation::SetNetworkStateTracking(bool on) {
    mCalls.Add("SetNetworkStateTracking", {Bool(on)});
}
void AdMediation::SetAdaptersDebug(bool on) {
    mCalls.Add("SetAdaptersDebug", {Bool(on)});
}

std::string AdMediation::AdvertiserId() {
    mCalls.Add("AdvertiserId");
    // What a device with ad tracking limited reports: no identifier leaves the machine.
    return "00000000-0000-0000-0000-000000000000";
}

void AdMediation::ValidateIntegration() {
    mCalls.Add("ValidateIntegration");
    DT_LOG_INFO("AdMediation: integration check: local stand-in, rewarded video and interstitial units");
}

std::string AdMediation::Version() {
    mCalls.Add("Version");
    return "dt-local-ads 1.0";
}

void AdMediation::Init(const std::string& appKey, const std::vector<AdUnit>& units) {
    std::string unitList;
    // Both units in order give "rewardedvideo+interstitial"; an empty list gives an empty string.
    for (auto u : units) unitList += (unitList.empty() ? "" : "+") + UnitName(u);
    // Recorded before any check, so ignored and rejected calls show up in the list too, with the
    // key noted only as set or missing.
    mCalls.Add("Init", {SetOrMissing(appKey), unitList});
    if (mInitialised) {
        DT_LOG_WARNING("AdMediation: Init called again, ignored");
        return;
    }
    // Returns with mInitialised still false, so a later Init with a good key can succeed.
    if (!IsValidAppKey(appKey)) {
        DT_LOG_ERROR("AdMediation: app key {}, not initialised", appKey.empty() ? "missing" : "malformed");
        return;
    }
    mAppKey = appKey;
    mInitialised = true;
    mRewardedUnit = std::find(units.begin(), units.end(), AdUnit::RewardedVideo) != units.end();
    mInterstitialUnit = std::find(units.begin(), units.end(), AdUnit::Interstitial) != units.end();
    DT_LOG_INFO("AdMediation: initialised (app key set, units {})", unitList);
    if (mRewardedUnit) {
        // A scripted value wins over the setting, which counts as available when absent.
        bool available =
            mAvailabilityScripted ? mScriptedAvailable : Settings::GetBool(SdkSettings::kAdAvailable, true);
        mScriptedAvailable = available;
        // The flag changes together with its event, so a show requested before this callback has
        // run still fails with kErrorNoFill.
        Later([this, available] {
            mRewardedAvailable = available;
            onRewardedVideoAvailabilityChanged.Raise(available);
        });
    }
}

void AdMediation::OnApplicationPause(bool paused) {
    mCalls.Add("OnApplicationPause", {Bool(paused)});
    mPaused = paused;
}

AdMediation::Scripted AdMediation::Next(std::deque<Scripted>& queue) {
    // With nothing scripted every load and show succeeds; scripted outcomes are used up first in,
    // first out.
    if (queue.empty()) return {AdShowOutcome::Completed, {}};
    auto s = queue.front();
    queue.pop_front();
    return s;
}

void AdMediation::ShowRewardedVideo(const std::string& placement) {
    mCalls.Add("ShowRewardedVideo", {placement});
    auto fail = [this](int code, std::string text) {
        // The error is moved into the callback, which therefore owns its text after this call has
        // returned.
        Later([this, e = AdError{code, std::move(text)}] { onRewardedVideoAdShowFailed.Raise(e); });
    };
    if (!mInitialised || !mRewardedUnit)
        return fail(kErrorNotInitialised, "Rewarded video is not initialised");
    if (mCard.showing) return fail(kErrorShowInProgress, "An ad is already showing");
    // Looking up an unknown placement adds a false entry, which still reads as not capped.
    if (mCapped[placement]) return fail(kErrorCapped, "Placement " + placement + " is capped");
    if (!mRewardedAvailable) return fail(kErrorNoFill, "No rewarded video available");
    // A scripted outcome is taken only once all the checks above have passed, so a capped or
    // refused show leaves the queue untouched for the next one.
    auto s = Next(mRewardedShows);
    if (s.outcome == AdShowOutcome::Failed) return fail(s.error.code, s.error.description);
    BeginCard(AdFormat::RewardedVideo, placement);
    // Set after the card begins and read by Poll, which then ends the card at its next call,
    // however much time is left, and without a reward.
    mCardClosesEarly = s.outcome == AdShowOutcome::ClosedEarly;
    Later([this] {
        onRewardedVideoAdOpened.Raise();
        onRewardedVideoAdStarted.Raise();
    });
}

bool AdMediation::IsRewardedVideoPlacementCapped(const std::string& placement) {
    mCalls.Add("IsRewardedVideoPlacementCapped", {placement});
    // Uses find so that a mere query adds no entry.
    auto it = mCapped.find(placement);
    return it != mCapped.end() && it->second;
}

void AdMediation::LoadInterstitial() {
    mCalls.Add("LoadInterstitial");
    if (!mInitialised || !mInterstitialUnit) {
        Later([this] {
            onInterstitialAdLoadFailed.Raise(
                AdError{kErrorNotInitialised, "Interstitial is not initialised"});
        });
        return;
    }
    // A loaded ad is announced again without taking a scripted load, so repeated loads do not
    // drain the queue.
    if (mInterstitialReady) {
        Later([this] { onInterstitialAdReady.Raise(); });
        return;
    }
    auto s = Next(mInterstitialLoads);
    if (s.outcome == AdShowOutcome::Failed) {
        Later([this, e = s.error] { onInterstitialAdLoadFailed.Raise(e); });
        return;
    }
    // Readiness is set inside the callback, so an interstitial cannot be shown before listeners
    // are about to be told of it.
    Later([this] {
        mInterstitialReady = true;
        onInterstitialAdReady.Raise();
    });
}

void AdMediation::ShowInterstitial(const std::string& placement) {
    mCalls.Add("ShowInterstitial", {placement});
    auto fail = [this](int code, std::string text) {
        Later([this, e = AdError{code, std::move(text)}] { onInterstitialAdShowFailed.Raise(e); });
    };
    if (!mInitialised || !mInterstitialUnit)
        return fail(kErrorNotInitialised, "Interstitial is not initialised");
    if (mCard.showing) return fail(kErrorShowInProgress, "An ad is already showing");
    // An empty placement skips the cap check here, unlike in ShowRewardedVideo.
    if (!placement.empty() && mCapped[placement])
        return fail(kErrorCapped, "Placement " + placement + " is capped");
    if (!mInterstitialReady) return fail(kErrorNoFill, "No interstitial loaded");
    // The loaded ad is spent before the outcome is known, so even a show scripted to fail needs a
    // new load afterwards.
    mInterstitialReady = false;
    auto s = Next(mInterstitialShows);
    if (s.outcome == AdShowOutcome::Failed) return fail(s.error.code, s.error.description);
    BeginCard(AdFormat::Interstitial, placement);
    mCardClosesEarly = s.outcome == AdShowOutcome::ClosedEarly;
    Later([this] {
        onInterstitialAdOpened.Raise();
        onInterstitialAdShowSucceeded.Raise();
    });
}

void AdMediation::BeginCard(AdFormat format, const std::string& placement) {
    bool rewarded = format == AdFormat::RewardedVideo;
    double seconds = rewarded ? mRewardedSeconds : mInterstitialSeconds;
    // Negative means no scripted duration, and the setting is read at each show, so a changed
    // setting applies to the next card.
    if (seconds < 0)
        seconds = rewarded ? Settings::GetDouble(SdkSettings::kAdRewardedSeconds, 5)
                           : Settings::GetDouble(SdkSettings::kAdInterstitialSeconds, 3);
    // Written as !(seconds >= 0) because NaN fails every comparison. A setting of -4 or 121 falls
    // back to 5 or 3 seconds, while 0 and 120 are kept.
    if (!(seconds >= 0) || seconds > 120) seconds = rewarded ? 5 : 3;  // NaN or absurd settings
    mCard.showing = true;
    mCard.format = format;
    mCard.placement = placement;
    mCard.text = rewarded ? Settings::GetString(SdkSettings::kAdRewardedText, "Rewarded video")
                          : Settings::GetString(SdkSettings::kAdInterstitialText, "Advertisement");
    // The end is kept as a point in real time; Poll and CurrentCard both measure against it, so
    // nothing has to count the seconds down.
    mCardEnd = Clock::RealSeconds() + seconds;
    mCard.remainingSeconds = seconds;
}

void AdMediation::EndCard(bool completed) {
    // Format and placement are copied out because the card is cleared next. Clearing it before the
    // events are raised means a listener may start another show from its closed handler without
    // meeting kErrorShowInProgress.
    AdFormat format = mCard.format;
    std::string placement = mCard.placement;
    mCard = AdCard{};
    mCardClosesEarly = false;
    if (format == AdFormat::RewardedVideo) {
        // A completed video raises ended, rewarded and closed in that order, so the reward is
        // known by the time of the close. Name and amount are read now, not when the callback
        // runs.
        if (completed) {
            AdPlacementInfo info{placement, Settings::GetString(SdkSettings::kAdRewardName, "Reward"),
                                 Settings::GetInt(SdkSettings::kAdRewardAmount, 1)};
            Later([this, info] {
                onRewardedVideoAdEnded.Raise();
                onRewardedVideoAdRewarded.Raise(info);
                onRewardedVideoAdClosed.Raise();
            });
        } else {
            Later([this] { onRewardedVideoAdClosed.Raise(); });
        }
    } else if (format == AdFormat::Interstitial) {
        // An interstitial closes the same way whether it ran out or was closed early, as no reward
        // depends on it.
        Later([this] { onInterstitialAdClosed.Raise(); });
    }
}

AdCard AdMediation::CurrentCard() const {
    AdCard c = mCard;
    // Worked out on the copy: an end at 105 seen at 103.5 leaves 1.5. The floor of 0 covers the
    // time between the end passing and the next Poll.
    if (c.showing) c.remainingSeconds = std::max(0.0, mCardEnd - Clock::RealSeconds());
    return c;
}

void AdMediation::CloseCard() {
    mCalls.Add("CloseCard");
    // Counts as not completed even if the time has already run out but Poll has not yet noticed,
    // so a video closed here gives no reward.
    if (mCard.showing) EndCard(false);
}

void AdMediation::ClickCard() {
    mCalls.Add("ClickCard");
    // A click is reported but leaves the card up; on a video it is recorded and nothing more.
    if (mCard.showing && mCard.format == AdFormat::Interstitial)
        Later([this] { onInterstitialAdClicked.Raise(); });
}

// Has to be called regularly: a card does not expire by itself, and this is where a video can earn
// its reward.
void AdMediation::Poll() {
    if (!mCard.showing) return;
    if (mCardClosesEarly)
        EndCard(false);
    else if (Clock::RealSeconds() >= mCardEnd)
        EndCard(true);
}

void AdMediation::ScriptRewardedAvailability(bool available) {
    // Before Init the value is just stored for Init to pick up; afterwards it also goes out as a
    // change.
    mScriptedAvailable = available;
    mAvailabilityScripted = true;
    if (!mInitialised || !mRewardedUnit) return;
    Later([this, available] {
        // Compared when the callback runs, not when it is queued. Scripting false and then true
        // while available therefore raises both changes, whereas scripting true alone raises none.
        if (mRewardedAvailable == available) return;
        mRewardedAvailable = available;
        onRewardedVideoAvailabilityChanged.Raise(available);
    });
}

void AdMediation::ScriptNextRewardedShow(AdShowOutcome outcome, AdError error) {
    // The error is used only when the outcome is Failed. Each call adds one entry, so several
    // shows can be prepared ahead.
    mRewardedShows.push_back({outcome, std::move(error)});
}

void AdMediation::ScriptNextInterstitialLoad(bool ready, AdError error) {
    mInterstitialLoads.push_back(
        {ready ? AdShowOutcome::Completed : AdShowOutcome::Failed, std::move(error)});
}

void AdMediation::ScriptNextInterstitialShow(AdShowOutcome outcome, AdError error) {
    mInterstitialShows.push_back({outcome, std::move(error)});
}

void AdMediation::ScriptPlacementCapped(const std::string& placement, bool capped) {
    // Caps are keyed by placement alone, so one cap blocks videos and interstitials alike.
    mCapped[placement] = capped;
}

void AdMediation::ScriptCardSeconds(double rewarded, double interstitial) {
    // A negative value hands the duration back to the settings. A card already up keeps its end
    // time.
    mRewardedSeconds = rewarded;
    mInterstitialSeconds = interstitial;
}

void AdMediation::Reset() {
    // Pending callbacks go first: one left over could set mInterstitialReady or raise an event on
    // the freshly reset state.
    DropPending();
    mCalls.Clear();
    mInitialised = mRewardedUnit = mInterstitialUnit = mPaused = false;
    mAppKey.clear();
    mRewardedAvailable = false;
    mScriptedAvailable = true;
    mAvailabilityScripted = false;
    mInterstitialReady = false;
    mRewardedShows.clear();
    mInterstitialShows.clear();
    mInterstitialLoads.clear();
    mCapped.clear();
    // -1 marks the durations as not scripted, since 0 is a valid length.
    mRewardedSeconds = mInterstitialSeconds = -1;
    mCard = AdCard{};
    mCardEnd = 0;
    mCardClosesEarly = false;
    // These events share one type and can be cleared in a loop; those that carry a payload differ
    // in type and are cleared one by one below. Listeners have to subscribe again after a reset.
    for (auto* e : {&onRewardedVideoAdOpened, &onRewardedVideoAdClosed, &onRewardedVideoAdStarted,
                    &onRewardedVideoAdEnded, &onInterstitialAdReady, &onInterstitialAdShowSucceeded,
                    &onInterstitialAdClicked, &onInterstitialAdOpened, &onInterstitialAdClosed})
        e->Clear();
    onRewardedVideoAvailabilityChanged.Clear();
    onRewardedVideoAdRewarded.Clear();
    onRewardedVideoAdShowFailed.Clear();
    onInterstitialAdLoadFailed.Clear();
    onInterstitialAdShowFailed.Clear();
}

}  // namespace engine::sdk
