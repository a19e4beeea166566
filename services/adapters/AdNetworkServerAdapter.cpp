/*
 * Makes one web request at creation, checks the answer as a whole and stores a single network
 * name. Awake first makes sure the preference holds a value, then starts RequestAdConfig, which
 * hands the text to ApplyReply; there ParseReply builds the records and ChosenNetwork maps
 * provider identifiers to networks through the configured list. Each failing path ends before the
 * final store, so the earlier value stays.
 */
#include "services/adapters/AdNetworkServerAdapter.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/SavedData.h"
#include "platform/engine/Log.h"
#include "platform/engine/io/JsonMapper.h"
#include "platform/engine/io/PlayerPrefs.h"
#include "platform/engine/io/Settings.h"
#include "platform/engine/net/WebRequest.h"
#include "platform/sdk/SdkSettings.h"

namespace dt {
namespace {

using json = nlohmann::json;
constexpr const char* kWho = "AdNetworkServerAdapter";

// Looks up a member and checks its kind in one step, with the check passed as a pointer to one of
// the json class's own is_ functions. A non-object, a missing name and a wrong kind all give null,
// so callers handle one case. The result points into j and is valid only while j lives.
const json* Member(const json& j, const char* name, bool (json::*is)() const) {
    if (!j.is_object()) return nullptr;
    auto it = j.find(name);
    if (it == j.end() || !((*it).*is)()) return nullptr;
    return &*it;
}

// For texts the reply may leave out: a missing or non-string value reads as empty and does not
// refuse the reply.
std::string TextOr(const json& j, const char* name) {
    const json* v = Member(j, name, &json::is_string);
    return v ? v->get<std::string>() : std::string();
}

}  // namespace

void AdNetworkServerAdapter::ADNetworkListServerDataContainer::Reflect(
    engine::RecordBuilder<ADNetworkListServerDataContainer>& r) {
    r.Field("_ServerValue", &ADNetworkListServerDataContainer::_ServerValue);
    r.Field("_AdnetWorkType", &ADNetworkListServerDataContainer::_AdnetWorkType);
}

void AdNetworkServerAdapter::Reflect(engine::TypeBuilder<AdNetworkServerAdapter>& t) {
    t.Field("_DefaultAdNetwork", &AdNetworkServerAdapter::_DefaultAdNetwork);
    t.Field("_ADNetworkListServerDataContainerList",
            &AdNetworkServerAdapter::_ADNetworkListServerDataContainerList);
}

// A value outside the enum's names is written as its number, so 5 gives "5", rather than reading
// past the table.
std::string AdNetworkServerAdapter::ListName(ADNetworkList network) {
    const auto& names = EngineEnumNames(network);
    auto i = static_cast<size_t>(network);
    return i < names.size() ? names[i] : std::to_string(i);
}

std::string AdNetworkServerAdapter::GetGameID() {
    return engine::Settings::GetString(engine::sdk::SdkSettings::kAdConfigGameId);
}

std::string AdNetworkServerAdapter::GetURL() {
    return engine::Settings::GetString(engine::sdk::SdkSettings::kAdConfigHost) + std::string(kRequestPath) +
           GetGameID() + "/platform/" + GetURLPlatform();
}

void AdNetworkServerAdapter::Awake() {
    const std::string key = SavedData::Name(SavedData::STR_PREF::PREF_CURRENT_ADNETWORK);
    // The default is written only when nothing is stored, so a network chosen in an earlier run
    // outlives a restart and a failed request.
    if (!engine::PlayerPrefs::HasKey(key))
        SavedData::StoreData(SavedData::STR_PREF::PREF_CURRENT_ADNETWORK, ListName(_DefaultAdNetwork));
    StartCoroutine(RequestAdConfig());
}

engine::Routine AdNetworkServerAdapter::RequestAdConfig() {
    if (engine::Settings::GetString(engine::sdk::SdkSettings::kAdConfigHost).empty() || GetGameID().empty()) {
        DT_LOG_INFO("{}: no ad-configuration host or game id set; the request is not made", kWho);
        co_return;
    }
    std::shared_ptr<engine::WebRequest> request = engine::WebRequest::Get(GetURL());
    // Holds its own shared pointer to the request, which stays alive for as long as the wait polls
    // it.
    auto done = [request] { return request->isDone(); };
    co_await engine::WaitUntil{done};
    if (!request->error().empty()) {
        DT_LOG_WARNING("{}: request failed: {}", kWho, request->error());
        co_return;
    }
    ApplyReply(request->text());
}

std::optional<AdNetworkServerAdapter::AdServerInfo> AdNetworkServerAdapter::ParseReply(
    std::string_view text) {
    if (text.empty()) {
        DT_LOG_WARNING("{}: empty reply, nothing changed", kWho);
        return std::nullopt;
    }
    std::optional<json> doc = engine::JsonMapper::Parse(text);
    // Logs the reason and gives the empty result, so each check below can refuse in a single
    // return. Records already filled into info are discarded with it.
    auto refuse = [](const char* why) {
        DT_LOG_WARNING("{}: reply {}, nothing changed", kWho, why);
        return std::nullopt;
    };
    if (!doc) return refuse("is not JSON");
    const json* body = Member(*doc, "json", &json::is_object);
    if (!body) return refuse("has no json object");
    const json* scenes = Member(*body, "scenes", &json::is_array);
    if (!scenes) return refuse("has no scenes array");
    AdServerInfo info;
    // The status is recorded only; its value does not decide whether the reply is accepted.
    if (const json* s = Member(*doc, "status", &json::is_number_integer)) info.status = s->get<int>();
    info.message = TextOr(*doc, "message");
    info.json.gameId = TextOr(*body, "gameId");
    info.json.platform = TextOr(*body, "platform");
    for (const json& scene : *scenes) {
        const json* objects = Member(scene, "objects", &json::is_array);
        if (!objects) return refuse("has a scene without an objects array");
        ScenetInfo& s = info.json.scenes.emplace_back();
        s.sceneId = TextOr(scene, "sceneId");
        for (const json& object : *objects) {
            const json* providers = Member(object, "adproviders", &json::is_array);
            if (!providers) return refuse("has an object without an adproviders array");
            AdObjectInfo& o = s.objects.emplace_back();
            o.objectId = TextOr(object, "objectId");
            for (const json& provider : *providers) {
                const json* id = Member(provider, "adProviderId", &json::is_string);
                const json* flag = Member(provider, "flag", &json::is_string);
                // Both must be strings: a provider whose flag is the JSON value true, not text,
                // refuses the whole reply.
                if (!id || !flag) return refuse("has a provider without its id or flag");
                o.adproviders.push_back({id->get<std::string>(), flag->get<std::string>()});
            }
        }
    }
    return info;
}

std::optional<AdNetworkServerAdapter::ADNetworkList> AdNetworkServerAdapter::ChosenNetwork(
    const AdServerInfo& reply) const {
    // Later entries overwrite earlier ones, and an entry that is not "on" clears nothing. With "a"
    // listed as Plakc and "b" as Greedy, the sequence a on, b on, a off ends with Greedy.
    std::optional<ADNetworkList> chosen;
    for (const ScenetInfo& scene : reply.json.scenes)
        for (const AdObjectInfo& object : scene.objects)
            for (const AdProvideInfo& provider : object.adproviders) {
                auto it = std::find_if(_ADNetworkListServerDataContainerList.begin(),
                                       _ADNetworkListServerDataContainerList.end(),
                                       [&](const ADNetworkListServerDataContainer& c) {
                                           return c._ServerValue == provider.adProviderId;
                                       });
                // A provider missing from the configured list is passed over even when it is on,
                // so it cannot displace a network already chosen.
                if (it == _ADNetworkListServerDataContainerList.end()) continue;
                if (provider.flag == "on") chosen = it->_AdnetWorkType;
            }
    return chosen;
}

// False covers both a refused reply and a well-formed one that switches on no listed provider; the
// log tells them apart.
bool AdNetworkServerAdapter::ApplyReply(std::string_view text) {
    std::optional<AdServerInfo> reply = ParseReply(text);
    if (!reply) return false;
    std::optional<ADNetworkList> chosen = ChosenNetwork(*reply);
    if (!chosen) {
        DT_LOG_INFO("{}: the reply switches on no known provider", kWho);
        return false;
    }
    SavedData::StoreData(SavedData::STR_PREF::PREF_CURRENT_ADNETWORK, ListName(*chosen));
    DT_LOG_INFO("{}: current ad network {}", kWho, ListName(*chosen));
    return true;
}

}  // namespace dt
