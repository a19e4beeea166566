// GPGSAdapter: the game-services back end. At start it activates the game-services SDK as the
// engine's social platform; it signs the local user in and opens boards and achievements. The
// signed-in state belongs to the platform and is asked for on every call. The first instance
// registers itself at creation and survives scene loads; later copies destroy their objects.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneSingleton.h"

namespace dt {

class GPGSAdapter : public engine::Component,
                    public engine::SceneSingleton<GPGSAdapter, engine::singleton::kFirstKept> {
    ENGINE_COMPONENT(GPGSAdapter, engine::Component)

    bool Authenicated() const;
    // Starts a sign-in unless already signed in, and logs " Authenicated <flag>" at once. On the
    // answer: "---- Authenticate: <flag>"; a failure with both flags false adds 1 to the integer
    // preference PREF_GOOGLE_PLAYSERVICES_LOGIN_CANCEL (flushed); methodCallback opens the
    // experience leaderboard (when signed in), methodCalled the achievements view (always).
    void Login(bool methodCallback, bool methodCalled);
    void Logout();
    void ShowLeaderboardUI(const std::string& leaderboardId_);
    void SetDefaultLeaderboardForUI(const std::string& leaderboardId_);
    void ShowLeaderboardsUI();
    void SubmitLeaderboardScore(const std::string& leaderboardId_, int64_t score_);
    void ShowAchievementsUI();
    void UnlockAchievement(const std::string& achievementId_);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The preference the game's facade knows as SavedData::INT_PREF member of the same name;
    // written here directly because this layer stands below the game core.
    static constexpr std::string_view kLoginCancelPref = "PREF_GOOGLE_PLAYSERVICES_LOGIN_CANCEL";
};

}  // namespace dt
