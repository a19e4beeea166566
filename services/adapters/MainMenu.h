// MenuBase / MainMenu: the social sign-in, link shares, profile read and profile registration
// over the social-network SDK, and the menus' social login button. FacebookAdapter is the facade
// the screens call. Nothing personal is logged: not the sign-in answer (it carries the access
// token), the e-mail address, the account id or the names. The registration goes only to an https
// host (or one on this machine).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneSingleton.h"
#include "platform/sdk/SocialNetwork.h"

namespace dt {

class MenuBase : public engine::Component {
    ENGINE_COMPONENT(MenuBase, engine::Component)

    using ShareCompleted = engine::Event<>;
    // After a successful result-screen share (the win screen listens).
    static inline ShareCompleted OnShareCompletedEvent;

    virtual void GetGui() {}
    virtual bool ShowDialogModeSelector() { return false; }
    virtual bool ShowBackButton() { return false; }
    // The no-internet popup's handler: hides the top popup.
    void ResultNoInternet(int _Options);
};

class MainMenu : public MenuBase,
                 public engine::SceneSingleton<MainMenu, engine::singleton::kFirstKeptFound> {
    ENGINE_COMPONENT(MainMenu, MenuBase)
    static void Reflect(engine::TypeBuilder<MainMenu>& t);

    enum class UserGender : int32_t { None, Male, Female };
    ENGINE_NESTED_ENUM(UserGender, "None", "Male", "Female")

    using SceneSingleton::Instance;

    // The login button, shown while signed out.
    engine::Ref<engine::GameObject> _FBLoginBtn;
    bool ActivateFbBtn = false;
    int SharedReward = 0;
    // Profile texts, one per query; a failed query leaves its text empty.
    std::string id, gender, email, name, first_name, last_name, age_range, picture;
    // Step status and the last answer's kind, for the debug view.
    std::string status, lastResponse;

    static constexpr std::string_view kRegisterPath = "/index.php/apis/registration/RegisterUser";
    static constexpr std::string_view kSharePath = "/getGame";
    static constexpr std::string_view kSharePicturePath = "/images/dorvan-fb-image.png";
    // The game's web host (setting web.game_host).
    static std::string GameHost();
    // An https address, or http to this machine (loopback); personal data goes nowhere else.
    static bool IsRegistrationUrlAllowed(std::string_view url);
    // The age_range answer ({"min":21,"max":...}) as "min-max", "min+" or "0-max"; other text as it is.
    static std::string AgeRangeText(std::string_view answer);

    void CallFBInit();
    void OnInitComplete();
    void OnHideEngine(bool isGameShown);

    bool IsLoggedIn() const;
    void CallFBLogin();
    void CalledFBLogin();
    void CallFBLoginAtLevelUp();
    void CallFBLoginAtChapterUp();
    void CallFBLoginAtBirthDay();
    void CallFBLoginForPublish();
    void CallFBLogout();

    void CallFBShare(int reward_);
    void CallFBshareLevelUp();
    void CallFBShareAtChapterUp();
    void CallFBShareAtBirthDay();

    void HandleLogin(const engine::sdk::SocialResult& result);
    void UserInfo();
    int ProfileAnswersPending() const { return mProfilePending; }

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    enum class Share { Result, LevelUp, ChapterUp, BirthDay };
    void SignIn(void (MainMenu::*then)(const engine::sdk::SocialResult&));
    void FBShareLink(const engine::sdk::SocialResult& result);
    void FBShareLinkLevelUp(const engine::sdk::SocialResult& result);
    void FBShareLinkChapterUp(const engine::sdk::SocialResult& result);
    void FBShareLinkBirtDay(const engine::sdk::SocialResult& result);
    void ShareAfterSignIn(Share share, const engine::sdk::SocialResult& result);
    void PostShare(Share share);
    void HandleShareResult(Share share, const engine::sdk::SocialResult& result);
    // The sign-in answer's failure branches; true when it is a success.
    bool EvaluateLogin(const engine::sdk::SocialResult& result);
    void LoginSucceeded();
    void LoginFailed();
    void ShowLoginButton(bool show);
    void NoInternetIfNetworkError(const std::string& error);
    void ProfileAnswer(const std::string& field, const engine::sdk::SocialResult& result);
    engine::Routine RegisterProfile();

    int mProfilePending = 0;
};

}  // namespace dt
