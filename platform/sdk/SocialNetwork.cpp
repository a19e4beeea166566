/*
 * Answers sign-in, share and graph requests locally. A request picks its result at the moment of
 * the call and passes it to the callback through Later. The initialisation check comes first, then
 * scripted outcomes, then built-in defaults. mInitialized and mLoggedIn are switched on inside the
 * deferred steps, so a request made right after Init, before its completion has run, still gets
 * the not-initialised error. Graph answers draw on one local profile map, which scripts can
 * change.
 */
#include "platform/sdk/SocialNetwork.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"
#include "platform/engine/io/Settings.h"
#include "platform/sdk/SdkSettings.h"

namespace engine::sdk {

namespace {

using nlohmann::json;

// Raw text of a field map; values that are JSON objects or arrays stay structured.
std::string RawText(const std::map<std::string, std::string>& fields) {
    json j = json::object();
    for (auto& [k, v] : fields) {
        // Parsing is tried on each value, but numbers and booleans stay text: "13" remains a
        // string, while {"min":13} becomes a nested object. Text that does not parse is also kept
        // as it is.
        auto parsed = json::parse(v, nullptr, false);
        if (!parsed.is_discarded() && (parsed.is_object() || parsed.is_array()))
            j[k] = parsed;
        else
            j[k] = v;
    }
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string Join(const std::vector<std::string>& parts, const char* sep) {
    std::string s;
    for (auto& p : parts) s += (s.empty() ? "" : sep) + p;
    return s;
}

std::string MethodName(HttpMethod m) {
    switch (m) {
        case HttpMethod::Get:
            return "GET";
        case HttpMethod::Post:
            return "POST";
        case HttpMethod::Delete:
            return "DELETE";
    }
    // Reached only by a value outside the enumerators.
    return "GET";
}

constexpr const char* kNotInitialised = "The social SDK is not initialised";

}  // namespace

// Sets the text both as the error and as the raw result, for example {"error":"..."};
// resultDictionary is not filled.
SocialResult SocialResult::Error(std::string text) {
    SocialResult r;
    r.error = std::move(text);
    r.rawResult = RawText({{"error", r.error}});
    return r;
}

SocialResult SocialResult::Cancelled() {
    SocialResult r;
    r.cancelled = true;
    // RawText keeps scalars as strings, so the raw form holds the string "true", not a JSON
    // boolean.
    r.rawResult = RawText({{"cancelled", "true"}});
    return r;
}

SocialResult SocialResult::Success(std::map<std::string, std::string> fields) {
    SocialResult r;
    // The raw text must be built before fields is moved from on the next line.
    r.rawResult = RawText(fields);
    r.resultDictionary = std::move(fields);
    return r;
}

// authResponse and locale are not read from settings; a caller that wants them sets them on the
// returned object.
SocialInitOptions SocialInitOptions::FromSettings() {
    SocialInitOptions o;
    o.appId = Settings::GetString(SdkSettings::kSocialAppId);
    o.clientToken = Settings::GetString(SdkSettings::kSocialClientToken);
    o.cookie = Settings::GetBool(SdkSettings::kSocialCookie, true);
    o.logging = Settings::GetBool(SdkSettings::kSocialLogging, true);
    o.status = Settings::GetBool(SdkSettings::kSocialStatus, true);
    o.xfbml = Settings::GetBool(SdkSettings::kSocialXfbml, false);
    o.frictionlessRequests = Settings::GetBool(SdkSettings::kSocialFrictionless, true);
    return o;
}

SocialNetwork& SocialNetwork::Instance() {
    static SocialNetwork instance;
    return instance;
}

std::string SocialNetwork::GraphBase() {
    return Settings::GetString(SdkSettings::kSocialGraphBase);
}

void SocialNetwork::Init(const SocialInitOptions& options, std::function<void()> onInitComplete,
                         std::function<void(bool isGameShown)> onHideEngine) {
    auto b = [](bool v) { return std::string(v ? "true" : "false"); };
    mCalls.Add("Init", {options.appId.empty() ? "missing" : options.appId, SetOrMissing(options.clientToken),
                        b(options.cookie), b(options.logging), b(options.status), b(options.xfbml),
                        b(options.frictionlessRequests), SetOrMissing(options.authResponse), options.locale});
    // The handler is replaced at once, even when the app id is missing and initialisation fails.
    mOnHide = std::move(onHideEngine);
    bool ok = !options.appId.empty();
    if (!ok)
        DT_LOG_ERROR("SocialNetwork: app id missing, not initialised");
    else
        DT_LOG_INFO("SocialNetwork: initialising app {} (client token {})", options.appId,
                    SetOrMissing(options.clientToken));
    // A stored session is restored only together with a valid app id; the content of authResponse
    // is not examined, just whether it is empty.
    bool restored = ok && !options.authResponse.empty();
    Later([this, ok, restored, done = std::move(onInitComplete)] {
        // An earlier success is kept: a second Init without an app id leaves mInitialized true.
        // The completion callback runs in both cases, so being called does not prove success.
        mInitialized = mInitialized || ok;
        if (restored) mLoggedIn = true;
        if (done) done();
    });
}

void SocialNetwork::LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                             ResultCallback callback) {
    LogIn("LogInWithReadPermissions", permissions, std::move(callback));
}

void SocialNetwork::LogInWithPublishPermissions(const std::vector<std::string>& permissions,
                                                ResultCallback callback) {
    LogIn("LogInWithPublishPermissions", permissions, std::move(callback));
}

// Shared by both permission kinds, which differ only in the method name recorded. A call before
// initialisation fails without using up a scripted login.
void SocialNetwork::LogIn(const char* method, const std::vector<std::string>& permissions,
                          ResultCallback callback) {
    mCalls.Add(method, permissions);
    ScriptedLogin s;
    if (!mInitialized) {
        s.result = SocialResult::Error(kNotInitialised);
    } else if (!mLogins.empty()) {
        s = std::move(mLogins.front());
        mLogins.pop_front();
    } else {
        // The local player: a sign-in that always succeeds and grants what was asked.
        s.result = SocialResult::Success({{"user_id", Profile()["id"]},
                                          {"access_token", "local-session"},
                                          {"granted_permissions", Join(permissions, ",")},
                                          {"declined_permissions", ""}});
    }
    // An explicit scripted flag wins over the result, so a script can return success without
    // signing in, or the reverse. Without a flag, success decides.
    bool signsIn = s.signsIn.value_or(s.result.Succeeded());
    Later([this, signsIn, r = std::move(s.result), cb = std::move(callback)] {
        // Set before the callback, so the callback can call Api straight away. A failed login
        // leaves an existing session signed in.
        if (signsIn) mLoggedIn = true;
        if (cb) cb(r);
    });
}

void SocialNetwork::LogOut() {
    mCalls.Add("LogOut");
    // Takes effect immediately, unlike a login.
    mLoggedIn = false;
}

// Needs initialisation and a content address but no login. Both checks come before the script
// queue, so a refused share does not consume a scripted result.
void SocialNetwork::ShareLink(const ShareLinkContent& content, ResultCallback callback) {
    mCalls.Add("ShareLink", {content.contentUrl, content.title, content.description, content.photoUrl});
    SocialResult r;
    if (!mInitialized) {
        r = SocialResult::Error(kNotInitialised);
    } else if (content.contentUrl.empty()) {
        r = SocialResult::Error("A link share needs a content address");
    } else if (!mShares.empty()) {
        r = std::move(mShares.front());
        mShares.pop_front();
    } else {
        // The counter is raised before use, so the first id is local-post-1; failed and scripted
        // shares do not advance it.
        r = SocialResult::Success({{"postId", "local-post-" + std::to_string(++mShareCount)}});
    }
    Later([r = std::move(r), cb = std::move(callback)] {
        if (cb) cb(r);
    });
}

// The order of the checks matters. A scripted answer matches the exact query text, whatever the
// method, and comes before the login check, so it also serves signed-out and non-GET calls.
void SocialNetwork::Api(const std::string& query, HttpMethod method, ResultCallback callback) {
    mCalls.Add("Api", {query, MethodName(method)});
    SocialResult r;
    if (!mInitialized) {
        r = SocialResult::Error(kNotInitialised);
    } else if (auto it = mGraph.find(query); it != mGraph.end()) {
        // Copied, not removed: the same scripted answer serves repeated queries, unlike the login
        // and share queues.
        r = it->second;
    } else if (!mLoggedIn) {
        r = SocialResult::Error("An active access token must be used to query the current user");
    } else if (method != HttpMethod::Get) {
        r = SocialResult::Error("Only GET queries are answered locally");
    } else {
        r = DefaultGraphAnswer(query);
    }
    Later([r = std::move(r), cb = std::move(callback)] {
        if (cb) cb(r);
    });
}

// Handles just the current user's node, with an optional field list as in "/me?fields=id,name".
// Without a '?', the whole query is the path.
SocialResult SocialNetwork::DefaultGraphAnswer(const std::string& query) {
    auto q = query.find('?');
    std::string path = query.substr(0, q);
    if (path != "/me" && path != "me") return SocialResult::Error("Unsupported query " + path);
    std::vector<std::string> fields;
    if (q != std::string::npos) {
        std::string params = query.substr(q + 1);
        auto f = params.find("fields=");
        // The name must start the parameters or follow '&', so a parameter such as "xfields=" does
        // not match.
        if (f != std::string::npos && (f == 0 || params[f - 1] == '&')) {
            // For "fields=id,name&x=1", f is 0 and '&' is at 14, so 14 - 7 = 7 characters give
            // "id,name". Without a later '&' the count is huge and substr stops at the end of the
            // string.
            std::string list = params.substr(f + 7, params.find('&', f) - (f + 7));
            size_t start = 0;
            // For "id,name" the first comma is at 2, giving "id"; start becomes 3, no comma
            // follows, and "name" ends the loop. Empty names from doubled or trailing commas are
            // skipped. Using <= allows start to equal the size after a trailing comma.
            while (start <= list.size()) {
                size_t comma = list.find(',', start);
                std::string name = list.substr(start, comma - start);
                if (!name.empty()) fields.push_back(name);
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
        }
    }
    // Also applies when the list is present but empty.
    if (fields.empty()) fields = {"id", "name"};
    auto& profile = Profile();
    // The id is part of the answer even when it was not requested.
    std::map<std::string, std::string> answer{{"id", profile["id"]}};
    for (auto& f : fields) {
        // One unknown name fails the whole query, whereas a known field with no value is merely
        // omitted: asking for email with the default profile returns just the id.
        auto it = profile.find(f);
        if (it == profile.end())
            return SocialResult::Error("(#100) Tried accessing nonexisting field (" + f + ")");
        // Like the network, a field the user has no value for is left out of the answer.
        if (!it->second.empty()) answer[f] = it->second;
    }
    return SocialResult::Success(std::move(answer));
}

// Filled on first use, so the player name setting is read then and kept until Reset. The reference
// is to the live map, so edits through it affect later answers.
std::map<std::string, std::string>& SocialNetwork::Profile() {
    if (mProfile.empty()) {
        std::string name = Settings::GetString(SdkSettings::kLocalPlayerName, "Player");
        mProfile = {{"id", "local-player"}, {"name", name}, {"first_name", name},          {"last_name", ""},
                    {"email", ""},          {"gender", ""}, {"age_range", R"({"min":13})"}};
    }
    return mProfile;
}

// Queued logins are used in the order added, one per initialised login call.
void SocialNetwork::ScriptNextLogin(SocialResult result, std::optional<bool> signsIn) {
    mLogins.push_back({std::move(result), signsIn});
}

void SocialNetwork::ScriptNextShare(SocialResult result) {
    mShares.push_back(std::move(result));
}

void SocialNetwork::ScriptGraphAnswer(const std::string& query, SocialResult result) {
    // Scripting the same query again replaces its answer.
    mGraph[query] = std::move(result);
}

void SocialNetwork::ScriptProfileField(const std::string& field, std::string value) {
    // Going through Profile() fills in the defaults first; writing to an empty mProfile directly
    // would make it look filled and leave out id and name.
    Profile()[field] = std::move(value);
}

void SocialNetwork::ScriptHideEngine(bool isGameShown) {
    Later([this, isGameShown] {
        // The handler is looked up when the step runs, so one installed by an Init in the meantime
        // is the one called.
        if (mOnHide) mOnHide(isGameShown);
    });
}

void SocialNetwork::Reset() {
    DropPending();
    mCalls.Clear();
    mInitialized = mLoggedIn = false;
    mOnHide = nullptr;
    mLogins.clear();
    mShares.clear();
    mGraph.clear();
    // Emptying the profile drops scripted fields and makes the next use read the player name
    // again.
    mProfile.clear();
    mShareCount = 0;
}

}  // namespace engine::sdk
