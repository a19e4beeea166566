#include "platform/sdk/SocialNetwork.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/engine/io/Settings.h"
#include "tests/sdk/SdkFixture.h"

using namespace engine::sdk;

namespace {

class SocialNetwork_ : public sdktest::SdkTest {
protected:
    SocialNetwork& social = SocialNetwork::Instance();
    int initCompleted = 0;
    std::vector<SocialResult> results;

    // The callback captures this, so it must not run after the fixture is gone. Every answer is
    // appended, so a test that asks twice in one frame finds the answers at results[0] and
    // results[1].
    SocialNetwork::ResultCallback Keep() {
        return [this](const SocialResult& r) { results.push_back(r); };
    }

    // Leaves the player signed in with results empty. Init gets a frame of its own before the
    // sign-in is requested, and the second frame brings the sign-in answer. That answer is cleared
    // so that a test's own first answer is results[0].
    void InitAndSignIn() {
        SocialInitOptions o;
        o.appId = "app-1";
        social.Init(
            o, [this] { ++initCompleted; }, nullptr);
        Frame();
        social.LogInWithReadPermissions({"public_profile", "email"}, Keep());
        Frame();
        results.clear();
    }
};

TEST_F(SocialNetwork_, InitCompletesOnALaterFrame) {
    engine::Settings::Set("social.app_id", "app-1");
    engine::Settings::Set("social.client_token", "tok-very-secret");
    social.Init(
        SocialInitOptions::FromSettings(), [this] { ++initCompleted; }, nullptr);
    // Both the callback and the initialised state have to wait for the frame step, so code must
    // not use the network straight after calling Init.
    EXPECT_EQ(initCompleted, 0);
    EXPECT_FALSE(social.IsInitialized());
    Frame();
    EXPECT_EQ(initCompleted, 1);
    EXPECT_TRUE(social.IsInitialized());
    EXPECT_FALSE(social.IsLoggedIn());
    const SdkCall* init = social.Calls().Last("Init");
    ASSERT_NE(init, nullptr);
    EXPECT_EQ(init->args[0], "app-1");
    // The second recorded argument is the word "set" and not the token text. The log check below
    // searches for the token text itself.
    EXPECT_EQ(init->args[1], "set");
    EXPECT_EQ(init->args.back(), "en_US");
    EXPECT_FALSE(logs().ContainsSubstring("tok-very-secret"));
}

TEST_F(SocialNetwork_, WithoutAnAppIdInitStillCompletesButNothingWorks) {
    // No social settings are written in this test, so the options carry no app id. Completion must
    // be reported even so, or a start-up that waits for it would never go on.
    social.Init(
        SocialInitOptions::FromSettings(), [this] { ++initCompleted; }, nullptr);
    Frame();
    EXPECT_EQ(initCompleted, 1);
    EXPECT_FALSE(social.IsInitialized());
    EXPECT_TRUE(logs().Contains("SocialNetwork: app id missing, not initialised"));
    social.LogInWithReadPermissions({"public_profile"}, Keep());
    Frame();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].error.empty());
    EXPECT_FALSE(social.IsLoggedIn());
}

TEST_F(SocialNetwork_, DefaultSignInSucceedsAsTheLocalPlayerOnALaterFrame) {
    SocialInitOptions o;
    o.appId = "app-1";
    social.Init(o, nullptr, nullptr);
    Frame();
    social.LogInWithReadPermissions({"public_profile", "email"}, Keep());
    EXPECT_TRUE(results.empty());
    EXPECT_FALSE(social.IsLoggedIn());
    Frame();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].Succeeded());
    // The granted permissions come back as one comma-joined text in the order asked, while the
    // recorded call keeps them as separate arguments.
    EXPECT_EQ(results[0].resultDictionary.at("granted_permissions"), "public_profile,email");
    EXPECT_TRUE(social.IsLoggedIn());
    EXPECT_TRUE(social.Calls().Has("LogInWithReadPermissions", {"public_profile", "email"}));
    // Unlike signing in, signing out takes effect within the call: no frame is stepped before the
    // check.
    social.LogOut();
    EXPECT_FALSE(social.IsLoggedIn());
}

TEST_F(SocialNetwork_, ScriptedSignInFailuresReachTheCallbackAndLeaveThePlayerSignedOut) {
    SocialInitOptions o;
    o.appId = "app-1";
    social.Init(o, nullptr, nullptr);
    Frame();
    // A default-built result stands for an answer without content. Its rawResult is empty, and
    // Succeeded() must be false for it too.
    SocialResult empty;
    // Scripted outcomes are used up in the order queued, one for each sign-in, so the three
    // requests below give cancelled, error and empty at indexes 0, 1 and 2.
    social.ScriptNextLogin(SocialResult::Cancelled());
    social.ScriptNextLogin(SocialResult::Error("net::ERR_INTERNET_DISCONNECTED"));
    social.ScriptNextLogin(empty);
    for (int i = 0; i < 3; ++i) social.LogInWithReadPermissions({"public_profile", "email"}, Keep());
    Frame();
    ASSERT_EQ(results.size(), 3u);
    EXPECT_TRUE(results[0].cancelled);
    EXPECT_EQ(results[1].error, "net::ERR_INTERNET_DISCONNECTED");
    EXPECT_TRUE(results[2].rawResult.empty());
    for (auto& r : results) EXPECT_FALSE(r.Succeeded());
    EXPECT_FALSE(social.IsLoggedIn());
}

TEST_F(SocialNetwork_, ASuccessReportedWithoutASignedInPlayerCanBeScripted) {
    SocialInitOptions o;
    o.appId = "app-1";
    social.Init(o, nullptr, nullptr);
    Frame();
    // With false as the second argument, the result counts as a success while IsLoggedIn() stays
    // false. Callers therefore have to check both.
    social.ScriptNextLogin(SocialResult::Success({{"user_id", "7"}}), false);
    social.LogInWithReadPermissions({"public_profile"}, Keep());
    Frame();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].Succeeded());
    EXPECT_FALSE(social.IsLoggedIn());
}

TEST_F(SocialNetwork_, LinkSharesAnswerOnALaterFrameAndScriptedFailuresArrive) {
    InitAndSignIn();
    ShareLinkContent c{"http://host/getGame", "I have completed Agent mission successfully!!!",
                       "See if you can beat my score!", "http://host/images/dorvan-fb-image.png"};
    social.ShareLink(c, Keep());
    // The script is queued after the first share was requested but before its answer is delivered.
    // The first share still succeeds, so the outcome is settled when ShareLink is called and not
    // when the answer arrives.
    social.ScriptNextShare(SocialResult::Cancelled());
    social.ShareLink(c, Keep());
    EXPECT_TRUE(results.empty());
    Frame();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(results[0].Succeeded());
    EXPECT_EQ(results[0].resultDictionary.at("postId"), "local-post-1");
    EXPECT_TRUE(results[1].cancelled);
    EXPECT_TRUE(social.Calls().Has("ShareLink", {c.contentUrl, c.title, c.description, c.photoUrl}));
}

TEST_F(SocialNetwork_, GraphQueriesAnswerFromTheLocalProfile) {
    engine::Settings::Set("player.local_name", "Asha");
    InitAndSignIn();
    social.ScriptProfileField("gender", "male");
    social.Api("/me?fields=name", HttpMethod::Get, Keep());
    social.Api("/me?fields=gender", HttpMethod::Get, Keep());
    social.Api("/me?fields=email", HttpMethod::Get, Keep());
    social.Api("/me?fields=age_range", HttpMethod::Get, Keep());
    // An unknown field and a path other than /me both answer with an error. The email query above
    // differs: it gives no error and simply leaves the key out.
    social.Api("/me?fields=shoe_size", HttpMethod::Get, Keep());
    social.Api("/friends", HttpMethod::Get, Keep());
    EXPECT_TRUE(results.empty());
    Frame();
    ASSERT_EQ(results.size(), 6u);
    EXPECT_EQ(results[0].resultDictionary.at("name"), "Asha");
    EXPECT_EQ(results[0].resultDictionary.at("id"), "local-player");
    EXPECT_EQ(results[1].resultDictionary.at("gender"), "male");
    EXPECT_TRUE(results[2].error.empty());
    EXPECT_EQ(results[2].resultDictionary.count("email"), 0u);  // no address: left out, as the network does
    // In the dictionary the age range is text that has to be parsed again, while in rawResult it
    // is a nested object.
    auto age = nlohmann::json::parse(results[3].resultDictionary.at("age_range"));
    EXPECT_TRUE(age.is_object());
    EXPECT_TRUE(nlohmann::json::parse(results[3].rawResult)["age_range"].is_object());
    EXPECT_FALSE(results[4].error.empty());
    EXPECT_FALSE(results[5].error.empty());
}

TEST_F(SocialNetwork_, ScriptedGraphAnswersAndSignedOutQueries) {
    InitAndSignIn();
    social.ScriptGraphAnswer("/me?fields=email", SocialResult::Error("permission denied"));
    // This query is made before LogOut and the next one after it, both in the same frame. The
    // first must still bring its scripted error text, although the player is signed out by the
    // time it is delivered.
    social.Api("/me?fields=email", HttpMethod::Get, Keep());
    social.LogOut();
    social.Api("/me?fields=id", HttpMethod::Get, Keep());
    Frame();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].error, "permission denied");
    EXPECT_FALSE(results[1].error.empty());
    EXPECT_TRUE(social.Calls().Has("Api", {"/me?fields=email", "GET"}));
}

TEST_F(SocialNetwork_, HideCallbackArrivesOnALaterFrame) {
    std::vector<bool> shown;
    SocialInitOptions o;
    o.appId = "app-1";
    // The lambda holds shown by reference, so the callback must not run once this test has
    // returned.
    social.Init(o, nullptr, [&](bool s) { shown.push_back(s); });
    social.ScriptHideEngine(false);
    EXPECT_TRUE(shown.empty());
    Frame();
    EXPECT_EQ(shown, std::vector<bool>{false});
}

}  // namespace
