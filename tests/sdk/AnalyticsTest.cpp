#include <gtest/gtest.h>

#include "platform/sdk/EngineAnalytics.h"
#include "platform/sdk/LoggingAnalytics.h"
#include "tests/sdk/SdkFixture.h"

using namespace engine::sdk;

namespace {

class EngineAnalytics_ : public sdktest::SdkTest {
protected:
    EngineAnalytics& analytics = EngineAnalytics::Instance();
};

TEST_F(EngineAnalytics_, EventsKeepTheirParametersInOrderAndNullStaysNull) {
    EXPECT_EQ(analytics.CustomEvent("MH BT Leaderboard"), AnalyticsResult::Ok);
    // std::monostate stands for a null value. It stays in the list as a parameter of its own, so
    // four are kept, and it is written as empty text: "Missing=".
    AnalyticsParams p = {{"Shared", std::string("Success")},
                         {"Currency_Value", int64_t{50}},
                         {"Missing", std::monostate{}},
                         {"Flag", true}};
    EXPECT_EQ(analytics.CustomEvent("EV Facebook Share", p), AnalyticsResult::Ok);
    ASSERT_EQ(analytics.Events().size(), 2u);
    // An event sent without parameters is marked as such and recorded as "(no parameters)".
    EXPECT_FALSE(analytics.Events()[0].hasParams);
    const AnalyticsEvent* e = analytics.Last("EV Facebook Share");
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->params.size(), 4u);
    EXPECT_EQ(e->params[1].key, "Currency_Value");
    EXPECT_TRUE(std::holds_alternative<std::monostate>(*e->Find("Missing")));
    EXPECT_EQ(EngineAnalytics::ToText(*e->Find("Missing")), "");
    EXPECT_EQ(EngineAnalytics::ToText(*e->Find("Flag")), "True");
    EXPECT_TRUE(analytics.Calls().Has("CustomEvent", {"EV Facebook Share", "Shared=Success",
                                                      "Currency_Value=50", "Missing=", "Flag=True"}));
    EXPECT_TRUE(analytics.Calls().Has("CustomEvent", {"MH BT Leaderboard", "(no parameters)"}));
}

TEST_F(EngineAnalytics_, RefusedEventsAreLoggedAndNotKept) {
    // The scripted result is used up by the next event; the empty name after it gets its own
    // InvalidData.
    analytics.ScriptNextResult(AnalyticsResult::NotInitialized);
    EXPECT_EQ(analytics.CustomEvent("Game Launch"), AnalyticsResult::NotInitialized);
    EXPECT_EQ(analytics.CustomEvent(""), AnalyticsResult::InvalidData);
    // The name is acceptable here, so the infinite number alone causes the refusal.
    EXPECT_EQ(analytics.CustomEvent("x", {{"d", std::numeric_limits<double>::infinity()}}),
              AnalyticsResult::InvalidData);
    analytics.SetEnabled(false);
    EXPECT_EQ(analytics.CustomEvent("gameStart"), AnalyticsResult::AnalyticsDisabled);
    EXPECT_TRUE(analytics.Events().empty());
    EXPECT_TRUE(logs().Contains("EngineAnalytics: event Game Launch refused: NotInitialized"));
    // All four refused calls are recorded although no event was kept.
    EXPECT_EQ(analytics.Calls().Count("CustomEvent"), 4);
}

class LoggingAnalytics_ : public sdktest::SdkTest {};

TEST_F(LoggingAnalytics_, EveryCallOnlyWritesOneLogLine) {
    auto& back = LoggingAnalytics::Instance();
    back.LogEvent("APP_QUIT");
    // The form with parameters is recorded under its own name, LogEventWithParams, and an empty
    // value is still written, as "Screen=".
    back.LogEvent("EV Facebook Login", {{"Login", "Success"}, {"Screen", ""}});
    back.SetUserGender("Male");
    EXPECT_TRUE(logs().Contains("Analytics log: event APP_QUIT"));
    EXPECT_TRUE(logs().Contains("Analytics log: event EV Facebook Login {Login=Success, Screen=}"));
    EXPECT_TRUE(logs().Contains("Analytics log: user gender Male"));
    EXPECT_EQ(back.Calls().Methods(),
              (std::vector<std::string>{"LogEvent", "LogEventWithParams", "SetUserGender"}));
}

}  // namespace
