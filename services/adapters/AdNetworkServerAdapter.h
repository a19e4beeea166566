// AdNetworkServerAdapter: asks the advertising-configuration service, once at creation, which ad
// provider the game's scene objects use, and keeps the last provider switched "on" as the string
// preference PREF_CURRENT_ADNETWORK (the default network's name until the service names one).
// Only a whole, well-formed reply is used: an empty, non-JSON or partial reply changes nothing.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Routine.h"

namespace dt {

class AdNetworkServerAdapter : public engine::Component {
    ENGINE_COMPONENT(AdNetworkServerAdapter, engine::Component)
    static void Reflect(engine::TypeBuilder<AdNetworkServerAdapter>& t);

    enum class ADNetworkList : int32_t { Plakc, Greedy };
    ENGINE_NESTED_ENUM(ADNetworkList, "Plakc", "Greedy")

    // One provider identifier of the service and the network it stands for.
    struct ADNetworkListServerDataContainer {
        std::string _ServerValue;
        ADNetworkList _AdnetWorkType = ADNetworkList::Plakc;
        static void Reflect(engine::RecordBuilder<ADNetworkListServerDataContainer>& r);
    };

    // The reply's records.
    struct AdProvideInfo {
        std::string adProviderId, flag;
    };
    struct AdObjectInfo {
        std::string objectId;
        std::vector<AdProvideInfo> adproviders;
    };
    struct ScenetInfo {
        std::string sceneId;
        std::vector<AdObjectInfo> objects;
    };
    struct JsonInfo {
        std::string gameId, platform;
        std::vector<ScenetInfo> scenes;
    };
    struct AdServerInfo {
        int status = 0;
        std::string message;
        JsonInfo json;
    };

    ADNetworkList _DefaultAdNetwork = ADNetworkList::Plakc;
    std::vector<ADNetworkListServerDataContainer> _ADNetworkListServerDataContainerList;

    static std::string ListName(ADNetworkList network);
    // The service's host (setting adconfig.host) + the request path.
    static std::string GetURL();
    static std::string GetGameID();  // setting adconfig.game_id
    static std::string GetURLPlatform() { return "android"; }
    static constexpr std::string_view kRequestPath = "//index.php/apis/get_ads/format/json/game/";

    // The reply as records, or nothing (logged) when any part is missing or of the wrong kind.
    static std::optional<AdServerInfo> ParseReply(std::string_view text);
    // The network of the last "on" entry that a container lists, in document order.
    std::optional<ADNetworkList> ChosenNetwork(const AdServerInfo& reply) const;
    // Stores the chosen network; false (nothing stored) when the reply names none.
    bool ApplyReply(std::string_view text);

    void Awake() override;

private:
    engine::Routine RequestAdConfig();
};

}  // namespace dt
