// FacebookAdapter and MainMenu: sign-in, shares with their rewards, the profile read and its
// registration on a loopback web host.
#include <gtest/gtest.h>
#include <httplib.h>

#include <mutex>
#include <thread>

#include "core/lumaro/PopupComponents.h"
#include "core/lumaro/PopupManager.h"
#include "data/CurrencyManager.h"
#include "data/XPManager.h"
#include "platform/engine/EngineComponents.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/io/Settings.h"
#include "platform/sdk/EngineAnalytics.h"
#include "platform/sdk/SocialNetwork.h"
#include "platform/sdk/StandIns.h"
#include "services/CommonAnalyticAdapter.h"
#include "services/EngineAnalyticAdapter.h"
#include "services/FlurryAdapter.h"
#include "services/adapters/FacebookAdapter.h"
#include "services/adapters/MainMenu.h"
#include "tests/support/Driver.h"
#include "tests/support/TestEnv.h"

using dt::FacebookAdapter;
using dt::MainMenu;
using engine::sdk::SocialNetwork;
using engine::sdk::SocialResult;

namespace {

// A loopback web host that records each form post.
class RegistrationServer {
public:
    // Takes any free port, so parallel runs don't collide, and returns only once the server is
    // running, so that a post sent right after construction finds a listener.
    RegistrationServer() {
        mServer.Post("/index.php/apis/registration/RegisterUser",
                     [this](const httplib::Request& req, httplib::Response& res) {
                         // Posts are handled on the server's threads while the test thread reads
                         // the bodies, so both sides take the lock.
                         std::lock_guard<std::mutex> lock(mMutex);
                         mBodies.push_back(req.body);
                         res.set_content("{\"status\":1}", "application/json");
                     });
        // A short keep-alive stops an idle client connection from holding up the join in the
        // destructor.
        mServer.set_keep_alive_timeout(1);
        mPort = mServer.bind_to_any_port("127.0.0.1");
        mThread = std::thread([this] { mServer.listen_after_bind(); });
        while (!mServer.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~RegistrationServer() {
        // Stopping first makes the listen call return; the join would otherwise wait forever, and
        // destroying a thread not yet joined ends the program.
        mServer.stop();
        mThread.join();
    }
    std::string Origin() const { return "http://127.0.0.1:" + std::to_string(mPort); }
    // Returns a copy, so the caller can read it without the lock while further posts arrive.
    std::vector<std::string> Bodies() {
        std::lock_guard<std::mutex> lock(mMutex);
        return mBodies;
    }

private:
    httplib::Server mServer;
    std::thread mThread;
    int mPort = 0;
    std::mutex mMutex;
    std::vector<std::string> mBodies;
};

class Social_ : public dttest::DtTest {
protected:
    // Order matters here: component types are registered before the scene text names them, and the
    // settings and login button exist before the services start. The three frames at the end let
    // the network's init complete, so tests begin initialised and signed out.
    Social_() {
        engine::sdk::StandIns::ResetAll();
        engine::RegisterEngineComponents();
        dt::RegisterPopupComponents();
        engine::Settings::Set("social.app_id", "local-social-app");
        engine::Settings::Set("social.graph_base", "https://graph.example/");
        engine::Settings::Set("web.game_host", "https://game.example");
        // The scene holds only what sign-in touches: a popup manager that knows the no-internet
        // popup, and the button the menu shows or hides.
        d.LoadSceneText(R"({"objects": [
            {"id": 1, "name": "Popups", "components": [{"type": "Transform"},
                {"type": "PopupManager", "popup": ["PfNointernet"]}]},
            {"id": 2, "name": "LoginButton", "components": [{"type": "Transform"}]}]})");
        auto* go = engine::GameObject::Create("Services");
        go->AddComponent<dt::EngineAnalyticAdapter>();
        go->AddComponent<dt::CommonAnalyticAdapter>();
        go->AddComponent<dt::FlurryAdapter>();
        coins = go->AddComponent<dt::CurrencyManager>();
        go->AddComponent<dt::XPManager>();
        menu = go->AddComponent<MainMenu>();
        menu->_FBLoginBtn = d.Find("LoginButton");
        facebook = go->AddComponent<FacebookAdapter>();
        d.Step(3);
        // The event outlives the fixture, so the destructor must remove this handler; a later
        // share would otherwise call into a destroyed object.
        dt::MenuBase::OnShareCompletedEvent.Add(this, [this] { ++shareEvents; });
    }
    ~Social_() override {
        dt::MenuBase::OnShareCompletedEvent.Remove(this);
        engine::sdk::StandIns::ResetAll();
    }
    // The last event of that name's parameter, as text.
    std::string Param(const std::string& event, const std::string& key) {
        // Searches from the newest event back, since one test may log the same event several
        // times. The bracketed texts tell a missing event, a missing parameter and an unexpected
        // type apart when a check fails.
        const auto& events = engine::sdk::EngineAnalytics::Instance().Events();
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->name == event) {
                const auto* v = it->Find(key);
                if (!v) return "<none>";
                if (auto* s = std::get_if<std::string>(v)) return *s;
                if (auto* i = std::get_if<int64_t>(v)) return std::to_string(*i);
                return "<other>";
            }
        return "<no event>";
    }
    bool ButtonShown() const { return d.Find("LoginButton")->activeSelf(); }

    dttest::Driver d{world};
    SocialNetwork& sdk = SocialNetwork::Instance();
    MainMenu* menu = nullptr;
    FacebookAdapter* facebook = nullptr;
    dt::CurrencyManager* coins = nullptr;
    int shareEvents = 0;
};

TEST_F(Social_, InitShowsTheLoginButtonWhileSignedOut) {
    EXPECT_TRUE(sdk.IsInitialized());
    EXPECT_TRUE(menu->ActivateFbBtn);
    EXPECT_TRUE(ButtonShown());
    EXPECT_TRUE(logs().Contains("OnInitCompleteCalled IsLoggedIn='False' IsInitialized='True'"));
}

TEST_F(Social_, SignInLadderWithCancelErrorAndSuccess) {
    // One row per sign-in outcome, played in order in one session. Only the disconnected error
    // opens the popup, while the other failures just log Fail. Success comes last because it
    // leaves the player signed in and the button hidden.
    struct Step {
        SocialResult result;
        bool signsIn;
        const char* login;
        bool popup;
    } steps[] = {
        {SocialResult::Cancelled(), false, "Fail", false},
        {SocialResult::Error("net::ERR_INTERNET_DISCONNECTED"), false, "Fail", true},
        {SocialResult::Error("something else"), false, "Fail", false},
        {SocialResult::Success({{"access_token", "secret-token-123"}}), true, "Success", false},
    };
    for (auto& s : steps) {
        SCOPED_TRACE(s.login + std::string(" ") + s.result.error);
        // The script answers the next login only, so it has to be set before FBLogin.
        sdk.ScriptNextLogin(s.result, s.signsIn);
        facebook->FBLogin();
        d.Step(3);
        EXPECT_EQ(Param("EV Facebook Login", "Login"), s.login);
        EXPECT_EQ(ButtonShown(), !s.signsIn);
        EXPECT_EQ(dt::PopupManager::Instance()->PopupCount(), s.popup ? 1 : 0);
        if (s.popup) {
            // Closes the popup and gives it a frame to go, so the next row counts from zero again.
            dt::PopupManager::Instance()->currentPopup()->PopupAction(1);
            d.Step();
        }
    }
    EXPECT_TRUE(logs().Contains("Cancelled By User"));
    EXPECT_EQ(sdk.Calls().Count("LogInWithReadPermissions"), 4);
    EXPECT_TRUE(sdk.Calls().Has("LogInWithReadPermissions", {"public_profile", "email"}));
    // The total covers all four attempts, so seven calls also mean that the three failed sign-ins
    // read no profile.
    EXPECT_EQ(sdk.Calls().Count("Api"), 7);  // the profile read after the successful sign-in
    // The access token from the successful answer must not reach the log.
    for (const auto& line : logs().Lines())
        EXPECT_EQ(line.text.find("secret-token"), std::string::npos) << line.text;
}

TEST_F(Social_, ShareAfterSignInPaysOnce) {
    coins->SetCurrentIngameCurrency(100);
    // The player is signed out here, so the call has to sign in first and then go on to share; the
    // six frames leave room for both. The argument is the reward: 100 + 50 = 150.
    facebook->CalledShareLink(50);
    d.Step(6);
    EXPECT_TRUE(sdk.IsLoggedIn());
    EXPECT_EQ(sdk.Calls().Count("ShareLink"), 1);
    // Checks the link, the description and the picture; the first and last are built on the
    // web.game_host setting.
    const auto* share = sdk.Calls().Last("ShareLink");
    ASSERT_NE(share, nullptr);
    EXPECT_EQ(share->args[0], "https://game.example/getGame");
    EXPECT_EQ(share->args[2], "See if you can beat my score!");
    EXPECT_EQ(share->args[3], "https://game.example/images/dorvan-fb-image.png");
    EXPECT_EQ(coins->CurrentIngameCurrency(), 150);
    EXPECT_EQ(shareEvents, 1);
    EXPECT_EQ(Param("EV Facebook Share", "Shared"), "Success");
    EXPECT_EQ(Param("EV Facebook Share", "Currency_Value"), "50");
    EXPECT_EQ(sdk.Calls().Count("Api"), 0);  // no profile read on a sign-in for a share
    // More frames must not pay again: the pending reward is used up by the first success.
    d.Step(10);
    EXPECT_EQ(coins->CurrentIngameCurrency(), 150);
    EXPECT_EQ(shareEvents, 1);
}

TEST_F(Social_, FailedShareAndOtherSharesPayNothing) {
    // Signs in first, so that the shares below need no login and their results come from the share
    // alone.
    sdk.ScriptNextLogin(SocialResult::Success({{"access_token", "t"}}));
    facebook->FBLogin();
    d.Step(3);
    coins->SetCurrentIngameCurrency(10);
    // Cancelling must leave the 10 coins alone although 40 were offered.
    sdk.ScriptNextShare(SocialResult::Cancelled());
    facebook->CalledShareLink(40);
    d.Step(3);
    EXPECT_EQ(Param("EV Facebook Share", "Shared"), "Fail");
    // This share succeeds but carries no reward, so it reports a value of 0, adds no coins and
    // doesn't raise the share event.
    facebook->CallFBShareAtLevelUp();
    d.Step(3);
    EXPECT_EQ(Param("EV Facebook Share", "Shared"), "Success");
    EXPECT_EQ(Param("EV Facebook Share", "Screen_Name"), "Level_Up");
    EXPECT_EQ(Param("EV Facebook Share", "Currency_Value"), "0");
    EXPECT_EQ(coins->CurrentIngameCurrency(), 10);
    EXPECT_EQ(shareEvents, 0);
}

TEST_F(Social_, SevenProfileQueriesThenOneOrderedFormPost) {
    RegistrationServer server;
    // Replaces the fixture's host before the login, as the registration address is built from this
    // setting. Plain http passes here because the host is loopback.
    engine::Settings::Set("web.game_host", server.Origin());
    sdk.ScriptProfileField("email", "player@example.org");
    sdk.ScriptProfileField("gender", "male");
    sdk.ScriptProfileField("first_name", "Ana");
    sdk.ScriptProfileField("last_name", "Ray");
    // Arrives as JSON text and is turned into "21+", which the form below carries as 21%2B.
    sdk.ScriptProfileField("age_range", R"({"min":21})");
    facebook->FBLogin();
    ASSERT_TRUE(d.StepUntil(
        [&] {
            // The upload runs in real time on another thread, so each check sleeps a little;
            // without it the frames could be used up before the host has answered.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return logs().Contains("Form upload complete!");
        },
        2000));
    std::vector<std::string> queries;
    for (const auto& c : sdk.Calls().All())
        if (c.method == "Api") queries.push_back(c.args.at(0));
    EXPECT_EQ(queries, (std::vector<std::string>{"/me?fields=id", "/me?fields=gender", "/me?fields=email",
                                                 "/me?fields=name", "/me?fields=first_name",
                                                 "/me?fields=last_name", "/me?fields=age_range"}));
    ASSERT_EQ(server.Bodies().size(), 1u);
    EXPECT_EQ(server.Bodies()[0],
              "FBID=local-player&EmailID=player%40example.org&Fullname=Player&Firstname=Ana&Lastname=Ray&"
              "Gender=male"
              "&Age=21%2B&PhotoURL=https%3A%2F%2Fgraph.example%2Flocal-player%2Fpicture");
    EXPECT_TRUE(logs().Contains("LogUserGender event Male"));
    // Neither the email nor the session value may appear in the log, although both pass through
    // the sign-in and the profile read.
    for (const auto& line : logs().Lines()) {
        EXPECT_EQ(line.text.find("player@example.org"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("local-session"), std::string::npos) << line.text;
    }
}

TEST_F(Social_, RegistrationGoesOnlyToHttpsOrThisMachine) {
    // The scheme is compared without regard to case, and plain http passes only for this machine,
    // with any port. The whole host must match: 127.0.0.1.evil.example merely starts like loopback
    // and is refused, as are other schemes and an empty address.
    struct Case {
        const char* url;
        bool allowed;
    } cases[] = {{"https://game.example/index.php", true},
                 {"HTTPS://game.example/x", true},
                 {"http://game.example/index.php", false},
                 {"http://127.0.0.1:8080/x", true},
                 {"http://localhost/x", true},
                 {"http://127.0.0.1.evil.example/x", false},
                 {"ftp://game.example/x", false},
                 {"", false}};
    for (const Case& c : cases) EXPECT_EQ(MainMenu::IsRegistrationUrlAllowed(c.url), c.allowed) << c.url;

    // The full path with a refused host: sign-in and profile read still run, but the post is
    // withheld and a log line says so.
    engine::Settings::Set("web.game_host", "http://game.example");
    facebook->FBLogin();
    d.Step(8);
    EXPECT_TRUE(logs().Contains("MainMenu: the profile registration needs an https host; nothing sent"));
}

TEST_F(Social_, AgeRangeIsReadAsAnObject) {
    // A lone minimum gives "21+", both bounds give a range, a lone maximum counts from 0, and no
    // bounds give an empty text. An answer that doesn't parse as an object is passed on unchanged,
    // so "21+" and "{broken" come back as they were.
    struct Case {
        const char* answer;
        const char* text;
    } cases[] = {{R"({"min":21})", "21+"},
                 {R"({"min":18,"max":20})", "18-20"},
                 {R"({"max":17})", "0-17"},
                 {R"({})", ""},
                 {"21+", "21+"},
                 {"{broken", "{broken"}};
    for (const Case& c : cases) EXPECT_EQ(MainMenu::AgeRangeText(c.answer), c.text) << c.answer;
}

}  // namespace
