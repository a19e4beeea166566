// IntestitialAdsHandler: full-screen interstitials. It makes the first request once the
// mediation SDK is initialised, requests the next one after every close and show failure, and
// after a failed load retries with a growing delay (real time) instead of at once. Callers ask
// with ShowInterstitialAd at their own cadence; nothing is reported back to them.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneSingleton.h"

namespace dt {

class IntestitialAdsHandler
    : public engine::Component,
      public engine::SceneSingleton<IntestitialAdsHandler, engine::singleton::kFirstKeptFound> {
    ENGINE_COMPONENT(IntestitialAdsHandler, engine::Component)

    enum class PlacementNames : int32_t { None, Quit, OutOfMoves, Result };
    ENGINE_NESTED_ENUM(PlacementNames, "None", "Quit", "OutOfMoves", "Result")

    // The registered handler (callers pass the empty placement).
    static IntestitialAdsHandler* instance() { return StoredInstance(); }
    using SceneSingleton::Instance;

    // Load-failure retry delays: kFirstRetrySeconds, doubled per failure up to kMaxRetrySeconds.
    static constexpr float kFirstRetrySeconds = 2.f;
    static constexpr float kMaxRetrySeconds = 120.f;

    void ShowInterstitialAd(const std::string& eAdPlacement);
    void RequestAd();

    bool _AdLoaded = false;
    float NextRetrySeconds() const { return mRetrySeconds; }
    bool IsRetryPending() const { return bool(mRetry); }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::Routine FirstRequest();
    engine::Routine RetryAfter(float seconds);
    void OnLoadFailed();

    float mRetrySeconds = kFirstRetrySeconds;
    engine::RoutineHandle mRetry;
};

}  // namespace dt
