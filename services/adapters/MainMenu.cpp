/*
 * Runs the social sign-in, the link shares and the profile upload as chains of SDK callbacks. A
 * good sign-in answer passes EvaluateLogin and LoginSucceeded, which starts one query per profile
 * field; the last answer to arrive starts RegisterProfile. A share goes out through PostShare and
 * comes back in HandleShareResult, which reports it and pays the reward for a result-screen share.
 * The SDK callbacks hold a Ref and test it before use, because the component may be gone when the
 * answer comes. The steps share status, lastResponse, SharedReward and the count of pending
 * profile answers.
 */
#include "services/adapters/MainMenu.h"

#include <cctype>

#include <nlohmann/json.hpp>

#include "core/lumaro/PopupManager.h"
#include "data/ChapterDBManager.h"
#include "data/CharDBManager.h"
#include "data/CurrencyManager.h"
#include "data/MissionDBManager.h"
#include "data/XPManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/io/JsonMapper.h"
#include "platform/engine/io/Settings.h"
#include "platform/engine/net/WebRequest.h"
#include "platform/sdk/SdkSettings.h"
#include "services/CommonAnalyticAdapter.h"
#include "services/FlurryAdapter.h"

namespace dt {
namespace {

using engine::sdk::SocialResult;

engine::sdk::SocialNetwork& Sdk() {
    return engine::sdk::SocialNetwork::Instance();
}

const char* BoolText(bool b) {
    return b ? "True" : "False";
}

// Without an adapter instance the event is dropped, so callers need no check of their own.
void Analytics(const std::string& eventName, AnalyticParams params) {
    if (CommonAnalyticAdapter* a = CommonAnalyticAdapter::Instance())
        a->LogEventWithParams(eventName, params);
}

// Looks for the markers anywhere in the text, with case respected, because the SDK may wrap them
// in a longer message. An error without a marker gets no popup.
bool IsNetworkError(const std::string& error) {
    for (const char* marker : {"Couldn't find the URL.", "net::ERR_NAME_NOT_RESOLVED", "CONNECTION_FAILURE",
                               "net::ERR_INTERNET_DISCONNECTED"})
        if (error.find(marker) != std::string::npos) return true;
    return false;
}

// The profile queries in order, with the log text of a value and of a failure.
struct ProfileQuery {
    // Serves three times: as the field asked for in the query, as the key looked up in the answer,
    // and as the name ProfileAnswer branches on.
    const char* field;
    const char* failure;
};
// The number of rows is also the number of answers UserInfo waits for. A new row needs its own
// branch in ProfileAnswer, or its value is read and then dropped.
constexpr ProfileQuery kProfileQueries[] = {
    {"id", "could not get id"},
    {"gender", "could not get gender"},
    {"email", "could not get email address"},
    {"name", "could not get name"},
    {"first_name", "could not get first_name"},
    {"last_name", "could not get last_name"},
    {"age_range", "could not get age_range"},
};

}  // namespace

void MenuBase::ResultNoInternet(int) {
    if (PopupManager* popups = PopupManager::Instance()) popups->HidePopup();
}

// The strings are the registered names and are separate from the C++ names, so renaming a member
// does not rename what is looked up by string.
void MainMenu::Reflect(engine::TypeBuilder<MainMenu>& t) {
    t.Field("_FBLoginBtn", &MainMenu::_FBLoginBtn);
    t.Message("CallFBLogin", &MainMenu::CallFBLogin);
    t.Message("CallFBLogout", &MainMenu::CallFBLogout);
}

void MainMenu::Awake() {
    ClaimInstance();
}

void MainMenu::OnDestroy() {
    ReleaseInstance();
}

// After a disable the button stays hidden until a later ShowLoginButton(true), for example from
// OnInitComplete or a logout.
void MainMenu::OnDisable() {
    ActivateFbBtn = false;
    if (engine::GameObject* button = _FBLoginBtn.Get()) button->SetActive(false);
}

std::string MainMenu::GameHost() {
    return engine::Settings::GetString(engine::sdk::SdkSettings::kWebGameHost);
}

// Works on a lower-cased copy, so scheme and host match in any letter case. Schemes other than
// https and http are refused.
bool MainMenu::IsRegistrationUrlAllowed(std::string_view url) {
    std::string lower(url);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The scheme alone is 8 characters long, so a longer text is needed for there to be a host at
    // all.
    if (lower.starts_with("https://")) return lower.size() > 8;
    if (!lower.starts_with("http://")) return false;
    std::string_view rest = std::string_view(lower).substr(7);
    for (std::string_view host : {"127.0.0.1", "localhost", "[::1]"}) {
        if (!rest.starts_with(host)) continue;
        // The host name must end here, at a port, a path or the end of the text. A name that
        // merely begins with a loopback name, such as localhost2, is refused.
        std::string_view after = rest.substr(host.size());
        if (after.empty() || after.front() == ':' || after.front() == '/') return true;
    }
    return false;
}

// For example {"min":18,"max":20} gives "18-20", {"min":21} gives "21+" and {"max":17} gives
// "0-17". An object with neither number gives an empty text.
std::string MainMenu::AgeRangeText(std::string_view answer) {
    std::optional<nlohmann::json> doc;
    // Text that does not begin with a brace skips the parser and is returned unchanged, and so is
    // text that fails to parse.
    if (!answer.empty() && answer.front() == '{') doc = engine::JsonMapper::Parse(answer);
    if (!doc || !doc->is_object()) return std::string(answer);
    auto number = [&](const char* key) -> std::optional<int64_t> {
        auto it = doc->find(key);
        // Only whole JSON numbers count: a quoted "21" or 21.5 is treated as if the key were
        // absent.
        if (it == doc->end() || !it->is_number_integer()) return std::nullopt;
        return it->get<int64_t>();
    };
    std::optional<int64_t> min = number("min"), max = number("max");
    if (min && max) return std::to_string(*min) + "-" + std::to_string(*max);
    if (min) return std::to_string(*min) + "+";
    if (max) return "0-" + std::to_string(*max);
    return "";
}

bool MainMenu::IsLoggedIn() const {
    return Sdk().IsLoggedIn();
}

// The flag is set even when the button reference is empty, so ActivateFbBtn tells the wanted state
// and not what is on screen.
void MainMenu::ShowLoginButton(bool show) {
    ActivateFbBtn = show;
    if (engine::GameObject* button = _FBLoginBtn.Get()) button->SetActive(show);
}

void MainMenu::CallFBInit() {
    engine::sdk::SocialInitOptions options = engine::sdk::SocialInitOptions::FromSettings();
    // Whatever the settings hold for these two options is overridden before Init sees them.
    options.authResponse.clear();
    options.locale = "en_US";
    engine::Ref<MainMenu> self = this;
    Sdk().Init(
        options,
        [self] {
            if (MainMenu* m = self.Get()) m->OnInitComplete();
        },
        [self](bool shown) {
            if (MainMenu* m = self.Get()) m->OnHideEngine(shown);
        });
}

void MainMenu::OnInitComplete() {
    // A session that is still signed in after Init keeps the button hidden, so the player is not
    // asked again.
    ShowLoginButton(!IsLoggedIn());
    status = "Success - Check log for details";
    lastResponse = "Success Response: OnInitComplete Called\n";
    engine::Log::Info(std::string("OnInitCompleteCalled IsLoggedIn='") + BoolText(IsLoggedIn()) +
                      "' IsInitialized='" + BoolText(Sdk().IsInitialized()) + "'");
}

void MainMenu::OnHideEngine(bool isGameShown) {
    status = "Success - Check log for details";
    lastResponse = std::string("Success Response: OnHideUnity Called ") + BoolText(isGameShown) + "\n";
    engine::Log::Info(std::string("Is game shown: ") + BoolText(isGameShown));
}

// The member pointer is the step that runs on the answer, whether that was a success or not.
// CallFBLogin passes HandleLogin; the other callers pass the share step of their screen.
void MainMenu::SignIn(void (MainMenu::*then)(const SocialResult&)) {
    engine::Ref<MainMenu> self = this;
    Sdk().LogInWithReadPermissions({"public_profile", "email"}, [self, then](const SocialResult& r) {
        if (MainMenu* m = self.Get()) (m->*then)(r);
    });
}

void MainMenu::CallFBLogin() {
    SignIn(&MainMenu::HandleLogin);
}
// Differs from CallFBLogin in what follows: here the sign-in goes on to a result-screen share,
// there to HandleLogin.
void MainMenu::CalledFBLogin() {
    SignIn(&MainMenu::FBShareLink);
}
void MainMenu::CallFBLoginAtLevelUp() {
    SignIn(&MainMenu::FBShareLinkLevelUp);
}
void MainMenu::CallFBLoginAtChapterUp() {
    SignIn(&MainMenu::FBShareLinkChapterUp);
}
void MainMenu::CallFBLoginAtBirthDay() {
    SignIn(&MainMenu::FBShareLinkBirtDay);
}

void MainMenu::CallFBLoginForPublish() {
    engine::Ref<MainMenu> self = this;
    Sdk().LogInWithPublishPermissions({"publish_actions"}, [self](const SocialResult& r) {
        if (MainMenu* m = self.Get()) m->HandleShareResult(Share::Result, r);
    });
}

void MainMenu::CallFBLogout() {
    Sdk().LogOut();
    ShowLoginButton(true);
}

void MainMenu::NoInternetIfNetworkError(const std::string& error) {
    if (!IsNetworkError(error)) return;
    engine::Log::Info("Called");
    if (PopupManager* popups = PopupManager::Instance()) {
        engine::Ref<MainMenu> self = this;
        popups->ShowPopup(
            "PfNointernet",
            [self](int option) {
                // The popup can outlive this menu. The second branch then closes it directly, so
                // the player is not left with a popup that no longer reacts.
                if (MainMenu* m = self.Get())
                    m->ResultNoInternet(option);
                else if (PopupManager* p = PopupManager::Instance())
                    p->HidePopup();
            },
            true);
    }
}

void MainMenu::LoginFailed() {
    Analytics("EV Facebook Login", {{"Login", std::string("Fail")}});
}

// The first match decides: error, then cancel, then an empty answer. Each of these shows the login
// button again and reports one failed login. On success nothing is changed here; the caller goes
// on with LoginSucceeded. An empty answer leaves status as it was.
bool MainMenu::EvaluateLogin(const SocialResult& result) {
    // The raw answer holds the access token: only its kind is kept, never its text.
    if (!result.error.empty()) {
        ShowLoginButton(true);
        engine::Log::Info("result.Error  " + result.error);
        status = "Error - Check log for details";
        lastResponse = "Error Response:\n";
        NoInternetIfNetworkError(result.error);
        LoginFailed();
        return false;
    }
    if (result.cancelled) {
        ShowLoginButton(true);
        engine::Log::Info("result.Cancelled  True");
        status = "Cancelled - Check log for details";
        lastResponse = "Cancelled Response:\n";
        LoginFailed();
        return false;
    }
    if (result.rawResult.empty()) {
        lastResponse = "Empty Response\n";
        ShowLoginButton(true);
        LoginFailed();
        return false;
    }
    return true;
}

void MainMenu::LoginSucceeded() {
    // This runs inside an SDK callback, so a standard exception from analytics or from starting
    // the profile read is logged here and does not pass into the SDK.
    try {
        Analytics("EV Facebook Login", {{"Login", std::string("Success")}});
        engine::Log::Info("FB Login disabled from callback Called");
        ShowLoginButton(false);
        status = "Success - Check log for details";
        lastResponse = "Success Response:\n";
        UserInfo();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Facbook Success login error") + e.what());
    }
}

void MainMenu::HandleLogin(const SocialResult& result) {
    engine::Log::Info("HandleLogin Fb");
    // A failed sign-in with an error text still says why (a lost connection shows its popup).
    if (!IsLoggedIn() && result.error.empty()) {
        engine::Log::Info("Cancelled By User");
        ShowLoginButton(true);
        LoginFailed();
        // Returning here keeps the failure from being reported a second time, since EvaluateLogin
        // calls LoginFailed itself.
        return;
    }
    if (EvaluateLogin(result)) LoginSucceeded();
}

// The SDK's sign-in state decides, not the answer: when signed in, the share is posted at once and
// the answer is not looked at. Otherwise EvaluateLogin sorts out the answer and updates the button
// and status.
void MainMenu::ShareAfterSignIn(Share share, const SocialResult& result) {
    if (IsLoggedIn()) {
        PostShare(share);
        return;
    }
    bool success = EvaluateLogin(result);
    engine::Log::Info(status);
    if (success) LoginSucceeded();
}

void MainMenu::FBShareLink(const SocialResult& result) {
    ShareAfterSignIn(Share::Result, result);
}
void MainMenu::FBShareLinkLevelUp(const SocialResult& result) {
    ShareAfterSignIn(Share::LevelUp, result);
}
void MainMenu::FBShareLinkChapterUp(const SocialResult& result) {
    ShareAfterSignIn(Share::ChapterUp, result);
}
void MainMenu::FBShareLinkBirtDay(const SocialResult& result) {
    ShareAfterSignIn(Share::BirthDay, result);
}

void MainMenu::CallFBShare(int reward_) {
    // Must be set before the share goes out and hold until its answer: HandleShareResult reads
    // this field for the report and for the payment. The other shares do not use it.
    SharedReward = reward_;
    PostShare(Share::Result);
}
void MainMenu::CallFBshareLevelUp() {
    PostShare(Share::LevelUp);
}
void MainMenu::CallFBShareAtChapterUp() {
    PostShare(Share::ChapterUp);
}
void MainMenu::CallFBShareAtBirthDay() {
    PostShare(Share::BirthDay);
}

// Does nothing when signed out: no share, no report and no sign-in prompt. A missing manager does
// not stop the share; the title then has an empty role or chapter name, or level 0.
void MainMenu::PostShare(Share share) {
    if (!IsLoggedIn()) return;
    engine::Log::Info(std::string("Facebook ") + BoolText(IsLoggedIn()));
    engine::sdk::ShareLinkContent content;
    const std::string host = GameHost();
    content.contentUrl = host + std::string(kSharePath);
    content.photoUrl = host + std::string(kSharePicturePath);
    switch (share) {
        case Share::Result: {
            CharDBManager* chars = CharDBManager::Instance();
            std::string role = chars ? chars->getRoleName(chars->currentRole) : std::string();
            content.title = "I have completed " + role + " mission successfully!!!";
            content.description = "See if you can beat my score!";
            break;
        }
        case Share::LevelUp: {
            XPManager* xp = XPManager::Instance();
            content.title = "Oh yeah, I have reached level " + std::to_string(xp ? xp->GetLevelNo() : 0) +
                            " at Dorvan Tolvar's official game!";
            content.description = "Can you beat my score? ";
            break;
        }
        case Share::ChapterUp: {
            MissionDBManager* missions = MissionDBManager::Instance();
            ChapterDBManager* chapters = ChapterDBManager::Instance();
            std::string chapter =
                missions && chapters ? missions->getChapterName(chapters->currentChapter) : std::string();
            content.title = "I have just completed  " + chapter;
            content.description = "See if you can perform better than me!";
            break;
        }
        // This share sets a title and no description, so the description keeps the default of
        // ShareLinkContent.
        case Share::BirthDay:
            content.title = "Happy birthday Dorvan Tavu! We love you!!!";
            break;
    }
    engine::Ref<MainMenu> self = this;
    // The share kind is captured by value, so the answer is reported under the screen that started
    // it even if another share has begun since.
    Sdk().ShareLink(content, [self, share](const SocialResult& r) {
        if (MainMenu* m = self.Get()) m->HandleShareResult(share, r);
    });
    ShowLoginButton(false);
}

// Sorts the answer in the same order as EvaluateLogin. All outcomes are reported to analytics, but
// only a successful result-screen share goes on to the payment and the event.
void MainMenu::HandleShareResult(Share share, const SocialResult& result) {
    bool success = false;
    if (!result.error.empty()) {
        engine::Log::Info("result.Error  " + result.error);
        status = "Error - Check log for details";
        lastResponse = "Error Response:\n" + result.rawResult;
        NoInternetIfNetworkError(result.error);
    } else if (result.cancelled) {
        status = "Cancelled - Check log for details";
        lastResponse = "Cancelled Response:\n" + result.rawResult;
    } else if (result.rawResult.empty()) {
        lastResponse = "Empty Response\n";
    } else {
        status = "Success - Check log for details";
        lastResponse = "Success Response:\n" + result.rawResult;
        success = true;
    }
    // Indexed by the numeric value of Share, so the order must follow the enum: ChapterUp is 2 and
    // picks "Chapter_Unlock". A new Share value needs an entry here.
    static constexpr const char* kScreens[] = {"Result_Screen", "Level_Up", "Chapter_Unlock", "BirthdayWish"};
    XPManager* xp = XPManager::Instance();
    CurrencyManager* coins = CurrencyManager::Instance();
    const bool resultShare = share == Share::Result;
    // Sent before the reward is added, so the balance is the one before payment: with 100 coins
    // and a reward of 50 it reports 100. Currency_Value carries the reward of a result share even
    // when the share failed.
    Analytics("EV Facebook Share",
              {{"Shared", std::string(success ? "Success" : "Fail")},
               {"Screen_Name", std::string(kScreens[static_cast<int>(share)])},
               {"XP", int64_t(xp ? xp->CurrentXP() : 0)},
               {"User_Level", int64_t(xp ? xp->GetLevelNo() : 0)},
               {"Currency_Id", std::string("Coins")},
               {"Currency_Value", int64_t(resultShare ? SharedReward : 0)},
               {"Account_Balance", int64_t(coins ? coins->CurrentIngameCurrency() : 0)}});
    if (!success || !resultShare) return;
    engine::Log::Info("Shared Succesfully");
    // Coins are added before the event is raised, so a listener that reads the balance sees the
    // reward in it. The event is raised even when there is no CurrencyManager.
    if (coins) coins->incrementInGameCurrency(SharedReward);
    if (!OnShareCompletedEvent.IsEmpty()) OnShareCompletedEvent.Raise();
}

void MainMenu::UserInfo() {
    if (mProfilePending > 0) return;  // a read is already under way
    // Set before the first query goes out. Were it set after the loop, an answer that arrived
    // during the loop would not be counted down and the registration would not start.
    mProfilePending = static_cast<int>(std::size(kProfileQueries));
    for (const ProfileQuery& q : kProfileQueries) {
        engine::Ref<MainMenu> self = this;
        std::string field = q.field;
        Sdk().Api(std::string("/me?fields=") + q.field, engine::sdk::HttpMethod::Get,
                  [self, field](const SocialResult& r) {
                      if (MainMenu* m = self.Get()) m->ProfileAnswer(field, r);
                  });
    }
}

// Takes the answers in whatever order they arrive; the field name passed along from UserInfo tells
// which one this is. A failed query is only logged, but it still counts as answered, so one
// failure does not hold up the registration.
void MainMenu::ProfileAnswer(const std::string& field, const SocialResult& result) {
    const ProfileQuery* query = nullptr;
    for (const ProfileQuery& q : kProfileQueries)
        if (field == q.field) query = &q;
    if (!query) return;
    if (!result.error.empty()) {
        engine::Log::Info(query->failure);
    } else {
        auto it = result.resultDictionary.find(field);
        // A key missing from the answer and an empty value both end up as an empty text; only the
        // gender branch below tells them apart.
        std::string value = it != result.resultDictionary.end() ? it->second : std::string();
        if (field == "id") {
            id = value;
            engine::Log::Info(std::string("id is:") + (value.empty() ? "missing" : "received"));
        } else if (field == "gender") {
            gender = value;
            engine::Log::Info("gender is:" + value);
            // Stays unset for a text other than "male" and "female" and for a missing key, and
            // then nothing is reported. A key that is present but empty is reported as None.
            std::optional<UserGender> g;
            if (value == "female") g = UserGender::Female;
            if (value == "male") g = UserGender::Male;
            if (it != result.resultDictionary.end() && value.empty()) g = UserGender::None;
            // The cast goes by number, so None 0, Male 1 and Female 2 have to agree with the
            // values of dt::UserGender.
            if (g)
                if (FlurryAdapter* flurry = FlurryAdapter::Instance())
                    flurry->LogUserGender(static_cast<dt::UserGender>(*g));
        } else if (field == "email") {
            email = value;
            engine::Log::Info(std::string("email address ") + (value.empty() ? "missing" : "received"));
        } else if (field == "name") {
            name = value;
            engine::Log::Info(std::string("name ") + (value.empty() ? "missing" : "received"));
        } else if (field == "first_name") {
            first_name = value;
            engine::Log::Info(std::string("first_name ") + (value.empty() ? "missing" : "received"));
        } else if (field == "last_name") {
            last_name = value;
            engine::Log::Info(std::string("last_name ") + (value.empty() ? "missing" : "received"));
        } else if (field == "age_range") {
            age_range = AgeRangeText(value);
            engine::Log::Info("age_range " + age_range);
        }
    }
    // The count runs from 7 down to 0, and the answer that brings it to 0 starts the upload, so it
    // starts once per read. At 0 UserInfo accepts a new read. The test for more than 0 keeps the
    // count from going negative.
    if (mProfilePending > 0 && --mProfilePending == 0) StartCoroutine(RegisterProfile());
}

// Runs as a coroutine after the last profile answer, since the form and the picture address are
// built from the texts those answers filled in. Texts that stayed empty are sent as empty fields.
engine::Routine MainMenu::RegisterProfile() {
    picture = engine::sdk::SocialNetwork::GraphBase() + id + "/picture";
    engine::WebForm form;
    form.AddField("FBID", id);
    form.AddField("EmailID", email);
    form.AddField("Fullname", name);
    form.AddField("Firstname", first_name);
    form.AddField("Lastname", last_name);
    form.AddField("Gender", gender);
    form.AddField("Age", age_range);
    form.AddField("PhotoURL", picture);
    const std::string url = GameHost() + std::string(kRegisterPath);
    // Has to come before Post, because the form already holds the personal data. A refused address
    // ends the routine with a log line.
    if (!IsRegistrationUrlAllowed(url)) {
        engine::Log::Error("MainMenu: the profile registration needs an https host; nothing sent");
        co_return;
    }
    std::shared_ptr<engine::WebRequest> request = engine::WebRequest::Post(url, form);
    // The lambda keeps its own shared pointer, so the request stays alive for as long as the wait
    // may still call it.
    auto done = [request] { return request->isDone(); };
    co_await engine::WaitUntil{done};
    // Read after the wait, when the request is done. A failed upload is logged and not tried again
    // here.
    if (!request->error().empty())
        engine::Log::Info(request->error());
    else
        engine::Log::Info("Form upload complete!");
}

}  // namespace dt
