/*
 * Follows an analytics event from the common front to two back ends, the engine's analytics
 * service and the logging service. A test builds the front with the adapters it wants, sends an
 * event, and then looks at the log lines, the events held by the engine service and the calls
 * recorded by the logging service. A back end that is missing or refuses an event must not keep it
 * from the other one. The device report is tested on the logging adapter alone, with a local
 * environment and world instead of the fixture.
 */
#include "services/CommonAnalyticAdapter.h"

#include <gtest/gtest.h>

#include "platform/engine/app/SystemInfo.h"
#include "platform/engine/io/Settings.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/engine/io/PlayerPrefs.h"
#include "platform/sdk/EngineAnalytics.h"
#include "platform/sdk/LoggingAnalytics.h"
#include "platform/sdk/StandIns.h"
#include "services/EngineAnalyticAdapter.h"
#include "services/FlurryAdapter.h"
#include "tests/support/TestEnv.h"

using dt::AnalyticParams;
using dt::CommonAnalyticAdapter;
using engine::sdk::EngineAnalytics;
using engine::sdk::LoggingAnalytics;

namespace {

class CommonAnalyticAdapter_ : public dttest::DtTest {
protected:
    // Both services are shared instances, so events and scripted results from an earlier test
    // would otherwise be counted here.
    CommonAnalyticAdapter_() { engine::sdk::StandIns::ResetAll(); }
    ~CommonAnalyticAdapter_() override { engine::sdk::StandIns::ResetAll(); }
    // The analytics object as the start-up scene holds it.
    CommonAnalyticAdapter* Front(bool withEngine = true, bool withFlurry = true) {
        // The front is added last, when the chosen adapters are already on the object. It is
        // returned through Instance() and not from AddComponent, so that the tests use the same
        // lookup as other callers.
        auto* go = engine::GameObject::Create("Analytics");
        if (withEngine) go->AddComponent<dt::EngineAnalyticAdapter>();
        if (withFlurry) go->AddComponent<dt::FlurryAdapter>();
        go->AddComponent<CommonAnalyticAdapter>();
        return CommonAnalyticAdapter::Instance();
    }
    EngineAnalytics& engineService = EngineAnalytics::Instance();
    LoggingAnalytics& logService = LoggingAnalytics::Instance();
};

TEST_F(CommonAnalyticAdapter_, ParametersReachBothBackEndsEngineUnchangedLoggingAsText) {
    CommonAnalyticAdapter* front = Front();
    ASSERT_NE(front, nullptr);
    // One parameter of each kind used here: text, a whole number and an empty value. The empty one
    // is written differently along the way: "null" in the front's log line, an unchanged
    // std::monostate in the engine service, and nothing after the equals sign in the logging
    // service.
    AnalyticParams p = {{"MissionType_ChapterName", std::string("AGENT_City")},
                        {"Mission_No", int64_t{3}},
                        {"Currency_Id", std::monostate{}}};
    front->LogEventWithParams("PG SC Pre Game", p);

    EXPECT_TRUE(
        logs().Contains("Common LogEventWithParams PG SC Pre Game {MissionType_ChapterName: AGENT_City, "
                        "Mission_No: 3, Currency_Id: null}"));
    const auto* e = engineService.Last("PG SC Pre Game");
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(e->hasParams);
    ASSERT_EQ(e->params.size(), 3u);
    // std::get throws if the number was turned into text on the way, so this checks the type as
    // well as the value.
    EXPECT_EQ(std::get<int64_t>(*e->Find("Mission_No")), 3);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(*e->Find("Currency_Id")));

    EXPECT_TRUE(logs().Contains("Flurry LogEventWithParams PG SC Pre Game"));
    EXPECT_TRUE(logService.Calls().Has(
        "LogEventWithParams",
        {"PG SC Pre Game", "MissionType_ChapterName=AGENT_City", "Mission_No=3", "Currency_Id="}));
}

TEST_F(CommonAnalyticAdapter_, EventWithoutParametersGoesWithoutAMap) {
    // Having no parameters selects the plain LogEvent call in the logging service, and the engine
    // service records the event with hasParams false.
    Front()->LogEventWithParams("Game Launch", std::nullopt);
    EXPECT_TRUE(logs().Contains("Common LogEventWithParams Game Launch"));
    const auto* e = engineService.Last("Game Launch");
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(e->hasParams);
    EXPECT_TRUE(logs().Contains("Flurry LogEvent Game Launch"));
    EXPECT_TRUE(logService.Calls().Has("LogEvent", {"Game Launch"}));
    EXPECT_EQ(logService.Calls().Count("LogEventWithParams"), 0);
}

TEST_F(CommonAnalyticAdapter_, OneBackEndFailingNeverStopsTheOther) {
    // Engine adapter missing from the scenes: a warning, and the logging back end still has it.
    Front(false, true)->LogEventWithParams("APP_MINIMIZE", std::nullopt);
    EXPECT_TRUE(logs().ContainsPrefix("Exception Raised in Engine Analytics"));
    EXPECT_EQ(engineService.Count("APP_MINIMIZE"), 0);
    EXPECT_TRUE(logService.Calls().Has("LogEvent", {"APP_MINIMIZE"}));

    // The engine service refusing the event changes nothing for the logging back end.
    engine::DestroyImmediate(CommonAnalyticAdapter::Instance()->gameObject());
    engineService.ScriptNextResult(engine::sdk::AnalyticsResult::InvalidData);
    // The first front was destroyed above, so Instance() has to find this new one, which has both
    // adapters. If the old one were still there, its missing engine adapter would hide what the
    // scripted refusal does.
    Front()->LogEventWithParams("APP_MAXIMIZE", std::nullopt);
    EXPECT_TRUE(logService.Calls().Has("LogEvent", {"APP_MAXIMIZE"}));
}

TEST_F(CommonAnalyticAdapter_, MissingLoggingBackEndIsOnlyAWarning) {
    Front(true, false)->LogEventWithParams("gameStart", std::nullopt);
    EXPECT_EQ(engineService.Count("gameStart"), 1);
    EXPECT_TRUE(logs().Contains("Exception Raised in Flurry Analytics"));
}

TEST_F(CommonAnalyticAdapter_, InstanceSearchesOnceNeverCreatesAndKeepsTheFoundOne) {
    EXPECT_EQ(CommonAnalyticAdapter::Instance(), nullptr);
    // A second search shows that the failed lookup above didn't leave a new object behind.
    EXPECT_EQ(engine::FindObjectOfType<CommonAnalyticAdapter>(), nullptr);
    CommonAnalyticAdapter* front = Front();
    // The front lives in the persistent scene, so it isn't lost when a game scene is unloaded.
    EXPECT_EQ(front->gameObject()->scene(), world.PersistentScene());
    // The count is set through one pointer and read through a fresh lookup, which works only if
    // both reach the same object.
    front->SetInGameRetryCount(2);
    EXPECT_EQ(CommonAnalyticAdapter::Instance()->InGameRetryCount(), 2);
}

TEST(FlurryAdapter, DeviceInfoIsSentOncePerInstallation) {
    // The environment is declared before the world and so outlives it and the objects in it.
    dttest::TestEnv env;
    engine::World world;
    engine::sdk::StandIns::ResetAll();
    auto* flurry = engine::GameObject::Create("Flurry")->AddComponent<dt::FlurryAdapter>();
    flurry->DeviceInfo();
    engine::PlayerPrefs::Close();  // stored and flushed at once
    // After Close the marker has to come back from storage. If it had been held only in memory,
    // this call would report again and the count below would be 2.
    flurry->DeviceInfo();
    EXPECT_EQ(env.LogSink().Count("Flurry LogEventWithParams DeviceInfo"), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("DeviceInfoOnlyOnce"), 1);
    const auto* call = LoggingAnalytics::Instance().Calls().Last("LogEventWithParams");
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->args.size(), 7u);  // the name and six device values
}

TEST(FlurryAdapter, DeviceInfoDescribesTheDeviceAsSystemInfoDoes) {
    dttest::TestEnv env;
    engine::World world;
    engine::sdk::StandIns::ResetAll();
    engine::Settings::Set("device.model", "Tolvar Phone 3");
    // The two memory sizes differ, so a mix-up of graphics and system memory would be noticed.
    engine::Settings::Set("device.graphics_memory_mb", "2048");
    engine::Settings::Set("device.memory_mb", "3072");
    auto* flurry = engine::GameObject::Create("Flurry")->AddComponent<dt::FlurryAdapter>();
    flurry->DeviceInfo();
    const auto* call = LoggingAnalytics::Instance().Calls().Last("LogEventWithParams");
    ASSERT_NE(call, nullptr);
    // Arguments are texts of the form key=value. Matching the key together with its equals sign
    // keeps a longer key with the same start from being taken. For "Device_Brand" the first 12 + 1
    // characters are cut off. A missing key gives "(none)", so the comparison fails with a
    // readable message.
    auto value = [&](const std::string& key) {
        for (const std::string& a : call->args)
            if (a.starts_with(key + "=")) return a.substr(key.size() + 1);
        return std::string("(none)");
    };
    EXPECT_EQ(value("Device_Brand"), "Tolvar Phone 3");
    EXPECT_EQ(value("Device_Brand"), engine::SystemInfo::deviceModel());
    EXPECT_EQ(value("Device_GraphicsMemory"), "2048");
    EXPECT_EQ(value("Device_SystemMemory"), "3072");
    EXPECT_EQ(value("Device_OSInfo"), engine::SystemInfo::operatingSystem());
    EXPECT_EQ(value("Device_ProcessorCount"), std::to_string(engine::SystemInfo::processorCount()));
}

}  // namespace
