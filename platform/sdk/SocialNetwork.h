// SocialNetwork: stand-in for the social-network SDK: initialisation with hide and init-complete
// callbacks, sign-in with read permissions, sign-out, link shares and graph queries. A real run
// signs in as the local player and answers profile queries from a local profile; tests script
// sign-in, share and query answers. Every answer arrives on a later frame.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/StandIn.h"

namespace engine::sdk {

// One answer of the SDK: an error text, a cancelled flag, the raw answer text and its top-level
// fields as texts (nested values as their JSON text).
struct SocialResult {
    std::string error;
    bool cancelled = false;
    std::string rawResult;
    std::map<std::string, std::string> resultDictionary;

    bool Succeeded() const { return error.empty() && !cancelled && !rawResult.empty(); }

    static SocialResult Error(std::string text);
    static SocialResult Cancelled();
    // A success whose raw text is the JSON object made of `fields`.
    static SocialResult Success(std::map<std::string, std::string> fields);
};

struct SocialInitOptions {
    std::string appId;
    std::string clientToken;  // secret
    bool cookie = true;
    bool logging = true;
    bool status = true;
    bool xfbml = false;
    bool frictionlessRequests = true;
    std::string authResponse;  // a stored authentication response; empty for none
    std::string locale = "en_US";

    // The SDK's own settings (social.* keys).
    static SocialInitOptions FromSettings();
};

struct ShareLinkContent {
    std::string contentUrl;
    std::string title;
    std::string description;
    std::string photoUrl;
};

enum class HttpMethod { Get, Post, Delete };

class SocialNetwork : public StandIn {
public:
    using ResultCallback = std::function<void(const SocialResult&)>;

    static SocialNetwork& Instance();

    void Init(const SocialInitOptions& options, std::function<void()> onInitComplete,
              std::function<void(bool isGameShown)> onHideEngine);
    bool IsInitialized() const { return mInitialized; }
    bool IsLoggedIn() const { return mLoggedIn; }

    void LogInWithReadPermissions(const std::vector<std::string>& permissions, ResultCallback callback);
    void LogInWithPublishPermissions(const std::vector<std::string>& permissions, ResultCallback callback);
    void LogOut();
    void ShareLink(const ShareLinkContent& content, ResultCallback callback);
    // A graph query such as "/me?fields=email".
    void Api(const std::string& query, HttpMethod method, ResultCallback callback);

    // The graph-service base for picture addresses (setting social.graph_base).
    static std::string GraphBase();

    // Scripting. Queued answers are used in order, then the defaults apply. A scripted sign-in
    // that succeeds signs the player in; `signsIn` overrides that.
    void ScriptNextLogin(SocialResult result, std::optional<bool> signsIn = std::nullopt);
    void ScriptNextShare(SocialResult result);
    // Answers this exact query with `result` every time until Reset.
    void ScriptGraphAnswer(const std::string& query, SocialResult result);
    // The local profile the default graph answers read (id, name, first_name, last_name, email,
    // gender, age_range).
    void ScriptProfileField(const std::string& field, std::string value);
    // Raises the hide callback on a later frame, as a dialog covering the game would.
    void ScriptHideEngine(bool isGameShown);

    void Reset();

private:
    void LogIn(const char* method, const std::vector<std::string>& permissions, ResultCallback callback);
    SocialResult DefaultGraphAnswer(const std::string& query);
    std::map<std::string, std::string>& Profile();

    struct ScriptedLogin {
        SocialResult result;
        std::optional<bool> signsIn;
    };

    bool mInitialized = false;
    bool mLoggedIn = false;
    std::function<void(bool)> mOnHide;
    std::deque<ScriptedLogin> mLogins;
    std::deque<SocialResult> mShares;
    std::map<std::string, SocialResult> mGraph;
    std::map<std::string, std::string> mProfile;
    int mShareCount = 0;
};

}  // namespace engine::sdk
