/*
 * Checks how pause and focus reports from the platform become one paused state, announced to
 * listeners, and how they are counted in analytics. The fixture creates the analytics adapters and
 * the handler, then subscribes a listener that records each announcement. A table replays short
 * sequences of reports inside one frame and compares announcements, final state and counters.
 */
#include "core/InterruptHandler.h"

#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/sdk/EngineAnalytics.h"
#include "platform/sdk/StandIns.h"
#include "services/CommonAnalyticAdapter.h"
#include "services/EngineAnalyticAdapter.h"
#include "services/FlurryAdapter.h"
#include "tests/support/TestEnv.h"

using dt::InterruptHandler;
using engine::sdk::EngineAnalytics;

namespace {

class InterruptHandler_ : public dttest::DtTest {
protected:
    InterruptHandler_() {
        engine::sdk::StandIns::ResetAll();
        auto* services = engine::GameObject::Create("Analytics");
        services->AddComponent<dt::CommonAnalyticAdapter>();
        services->AddComponent<dt::EngineAnalyticAdapter>();
        services->AddComponent<dt::FlurryAdapter>();
        handler = engine::GameObject::Create("InterruptHandler")->AddComponent<InterruptHandler>();
        // The event is static and the lambda captures this fixture, so the destructor must remove
        // it under the same key or later reports would call into a dead object.
        InterruptHandler::OnApplicationPauseEvent.Add(this, [this](bool p) { heard.push_back(p); });
    }
    ~InterruptHandler_() override {
        InterruptHandler::OnApplicationPauseEvent.Remove(this);
        engine::sdk::StandIns::ResetAll();
    }
    InterruptHandler* handler = nullptr;
    std::vector<bool> heard;
};

// Reports as the platform delivers them between two frames.
enum class Report { Pause, Resume, FocusLost, FocusGained };

TEST_F(InterruptHandler_, SequencesWithinOneFrameAnnounceEachRealChange) {
    struct Case {
        const char* what;
        bool startPaused;
        std::vector<Report> reports;
        std::vector<bool> heard;
        // Counting follows the reports, not the changes: each Pause adds one minimize and each
        // FocusGained one maximize, while Resume and FocusLost add none. A repeated pause is
        // therefore announced to nobody but still counted once.
        int minimize, maximize;
    } cases[] = {
        {"to the background", false, {Report::Pause, Report::FocusLost}, {true}, 1, 0},
        {"back again", true, {Report::FocusGained, Report::Resume}, {false}, 0, 1},
        // Both changes reach the listeners, so none is left believing the game is paused.
        {"pause and resume in one frame", false, {Report::Pause, Report::Resume}, {true, false}, 1, 0},
        {"focus lost and regained", false, {Report::FocusLost, Report::FocusGained}, {true, false}, 0, 1},
        {"a repeated pause", true, {Report::Pause}, {}, 1, 0},
        {"a resume while running", false, {Report::Resume}, {}, 0, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        world.Step(1.f / 30.f);
        // The listener is taken off while the starting state is set, so that this change is not
        // recorded as part of the case.
        InterruptHandler::OnApplicationPauseEvent.Remove(this);
        handler->SetIsPaused(c.startPaused);
        InterruptHandler::OnApplicationPauseEvent.Add(this, [this](bool p) { heard.push_back(p); });
        heard.clear();
        // The counters keep growing from case to case, so only the difference from these values is
        // compared.
        const int minimize = EngineAnalytics::Instance().Count("APP_MINIMIZE");
        const int maximize = EngineAnalytics::Instance().Count("APP_MAXIMIZE");
        for (Report r : c.reports) {
            if (r == Report::Pause || r == Report::Resume)
                world.SendApplicationPause(r == Report::Pause);
            else
                world.SendApplicationFocus(r == Report::FocusGained);
        }
        EXPECT_EQ(heard, c.heard);
        // The state must equal the last announcement. If nothing was announced, the starting state
        // still holds.
        EXPECT_EQ(handler->IsPaused(), c.heard.empty() ? c.startPaused : c.heard.back());
        EXPECT_EQ(EngineAnalytics::Instance().Count("APP_MINIMIZE") - minimize, c.minimize);
        EXPECT_EQ(EngineAnalytics::Instance().Count("APP_MAXIMIZE") - maximize, c.maximize);
    }
    EXPECT_TRUE(logs().Contains("OnApplicationPause True"));
    EXPECT_TRUE(logs().Contains("OnApplicationFocus False"));
}

TEST_F(InterruptHandler_, InstanceIsFoundOnceAndNeverCreated) {
    EXPECT_EQ(InterruptHandler::Instance(), handler);
    engine::Destroy(handler->gameObject());
    world.Step(1.f / 30.f);
    // The search on the next line confirms that asking for the instance did not create a new
    // handler.
    EXPECT_EQ(InterruptHandler::Instance(), nullptr);
    EXPECT_EQ(engine::FindObjectOfType<InterruptHandler>(), nullptr);
}

}  // namespace
