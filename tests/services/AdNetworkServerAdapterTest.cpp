/*
 * Checks how the ad network is chosen from a server reply and kept in saved data. The tests give
 * reply text to ApplyReply and read the stored network name back. A reply is either used as a
 * whole or leaves the stored choice as it was.
 */
#include "services/adapters/AdNetworkServerAdapter.h"

#include <gtest/gtest.h>

#include "core/SavedData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/io/PlayerPrefs.h"
#include "platform/engine/io/Settings.h"
#include "tests/support/TestEnv.h"

using dt::AdNetworkServerAdapter;
using dt::SavedData;
using Network = AdNetworkServerAdapter::ADNetworkList;

namespace {

// Wraps provider entries, given as JSON objects with commas between them, in a complete reply with
// one scene and one object.
std::string Reply(const std::string& providers) {
    return R"({"status":1,"message":"ok","json":{"gameId":"g","platform":"android","scenes":[{"sceneId":"s1",)"
           R"("objects":[{"objectId":"o1","adproviders":[)" +
           providers + "]}]}]}}";
}

class AdNetworkServerAdapter_ : public dttest::DtTest {
protected:
    AdNetworkServerAdapter* Adapter(Network fallback = Network::Plakc) {
        auto* go = engine::GameObject::Create("AdConfig");
        go->SetActive(false);  // fields first, as scene data would set them
        auto* a = go->AddComponent<AdNetworkServerAdapter>();
        a->_DefaultAdNetwork = fallback;
        // Only these two ids map to a network. An id such as "zz" in a reply has no match.
        a->_ADNetworkListServerDataContainerList = {{"p1", Network::Plakc}, {"g1", Network::Greedy}};
        go->SetActive(true);
        return a;
    }
    // Reads saved data and not the component, so it also shows what an earlier adapter left
    // behind.
    static std::string Current() { return SavedData::GetData(SavedData::STR_PREF::PREF_CURRENT_ADNETWORK); }
};

TEST_F(AdNetworkServerAdapter_, FirstRunStoresTheDefaultAndNoHostMakesNoRequest) {
    Adapter(Network::Greedy);
    EXPECT_EQ(Current(), "Greedy");
    EXPECT_TRUE(logs().ContainsPrefix("AdNetworkServerAdapter: no ad-configuration host"));
    Adapter(Network::Plakc);  // a stored value stays
    EXPECT_EQ(Current(), "Greedy");
}

TEST_F(AdNetworkServerAdapter_, TheRequestAddress) {
    engine::Settings::Set("adconfig.host", "https://ads.example");
    engine::Settings::Set("adconfig.game_id", "dt3d");
    EXPECT_EQ(AdNetworkServerAdapter::GetURL(),
              "https://ads.example//index.php/apis/get_ads/format/json/game/dt3d/platform/android");
}

TEST_F(AdNetworkServerAdapter_, TheLaterOnEntryWinsAndUnknownProvidersAreSkipped) {
    AdNetworkServerAdapter* a = Adapter();
    // The last "on" entry is "zz", which maps to nothing, and p1 is off, so g1 decides and Greedy
    // is stored.
    EXPECT_TRUE(a->ApplyReply(Reply(R"({"adProviderId":"g1","flag":"on"},{"adProviderId":"p1","flag":"off"},)"
                                    R"({"adProviderId":"zz","flag":"on"})")));
    EXPECT_EQ(Current(), "Greedy");
    EXPECT_TRUE(
        a->ApplyReply(Reply(R"({"adProviderId":"g1","flag":"on"},{"adProviderId":"p1","flag":"on"})")));
    EXPECT_EQ(Current(), "Plakc");
    // The only entry that is on has no network and the known one is off. Nothing is chosen, the
    // call returns false and Plakc stays.
    EXPECT_FALSE(
        a->ApplyReply(Reply(R"({"adProviderId":"zz","flag":"on"},{"adProviderId":"g1","flag":"off"})")));
    EXPECT_EQ(Current(), "Plakc");
}

TEST_F(AdNetworkServerAdapter_, EmptyNonJsonOrPartialRepliesChangeNothing) {
    AdNetworkServerAdapter* a = Adapter();
    // Greedy differs from the network of p1, the provider used in the replies below, so a reply
    // applied by mistake would show up as Plakc.
    SavedData::StoreData(SavedData::STR_PREF::PREF_CURRENT_ADNETWORK, "Greedy");
    const std::string full = Reply(R"({"adProviderId":"p1","flag":"on"})");
    // Two of these hold a valid p1 entry followed by a broken part: an entry without an id, and a
    // scene without objects. They must change nothing either, so a reply has to be read to its end
    // before the choice is stored.
    const std::string bad[] = {
        "",
        "<html>502 Bad Gateway</html>",
        full.substr(0, full.size() / 2),  // cut off in transfer
        R"({"status":1})",
        R"({"json":{"scenes":{}}})",
        R"({"json":{"scenes":[{"objects":[{"adproviders":[{"adProviderId":"p1","flag":"on"},{"flag":"on"}]}]}]}})",
        R"({"json":{"scenes":[{"objects":[{"adproviders":[{"adProviderId":"p1","flag":"on"}]}]},{"sceneId":"x"}]}})",
        "[1,2,3]",
    };
    for (const std::string& text : bad) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(a->ApplyReply(text));
        EXPECT_EQ(Current(), "Greedy");
    }
    // The uncut text is accepted, which shows that the half above was refused for being cut and
    // not for its shape.
    EXPECT_TRUE(a->ApplyReply(full));
    EXPECT_EQ(Current(), "Plakc");
}

}  // namespace
