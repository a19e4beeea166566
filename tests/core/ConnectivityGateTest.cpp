#include "core/ConnectivityGate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/AppServicesTypes.h"
#include "core/lumaro/PopupComponents.h"
#include "core/lumaro/PopupManager.h"
#include "platform/engine/EngineComponents.h"
#include "platform/engine/io/Settings.h"
#include "platform/engine/net/Reachability.h"
#include "tests/support/Driver.h"
#include "tests/support/TestEnv.h"
#include "tools/content-server/ContentServer.h"

using dt::ConnectivityGate;
using dt::PopupManager;
using engine::Reachability;

namespace {

class ConnectivityGate_ : public dttest::DtTest {
protected:
    ConnectivityGate_() {
        engine::RegisterEngineComponents();
        dt::RegisterPopupComponents();
        dt::RegisterAppServicesTypes();
        Reachability::Reset();
        d.LoadSceneText(R"({"objects": [
            {"id": 1, "name": "Popups", "components": [{"type": "Transform"},
                {"type": "PopupManager", "popup": ["PfNointernet"]}]},
            {"id": 2, "name": "Gate", "components": [{"type": "Transform"}, {"type": "ConnectivityGate"}]}]})");
        gate = ConnectivityGate::Instance();
        popups = PopupManager::Instance();
    }
    ~ConnectivityGate_() override { Reachability::Reset(); }

    dttest::Driver d{world};
    ConnectivityGate* gate = nullptr;
    PopupManager* popups = nullptr;
};

TEST_F(ConnectivityGate_, OfflineShowsTheNoInternetPopupWhichItsButtonAndOutsideTapsHide) {
    engine::Settings::Set("net.offline", "true");
    ASSERT_NE(gate, nullptr);
    for (int option : {1, -1}) {
        SCOPED_TRACE(option);
        EXPECT_FALSE(gate->CheckInternet());
        ASSERT_EQ(popups->PopupCount(), 1);
        dt::Popup* shown = popups->currentPopup();
        EXPECT_EQ(shown->name(), "PfNointernet(Clone)");
        EXPECT_TRUE(shown->CanDismmisFromOutSide());
        if (option == 1)
            shown->PopupAction(1);
        else
            shown->OnClickOutSide();
        d.Step();
        EXPECT_EQ(popups->PopupCount(), 0);
    }
    gate->CheckInternet();
    popups->currentPopup()->PopupAction(7);  // no such option: stays
    d.Step();
    EXPECT_EQ(popups->PopupCount(), 1);
}

TEST_F(ConnectivityGate_, AVerifiedConnectionPassesWithoutAPopup) {
    tools::ContentServerOptions options;
    options.root = env.DataDir();
    options.keepAliveSeconds = 0;
    tools::ContentServer server(options);
    ASSERT_TRUE(server.Start());
    engine::Settings::Set("content.server", server.BaseUrl());

    EXPECT_FALSE(gate->CheckInternet());  // the first call starts the check; none verified yet
    EXPECT_EQ(popups->PopupCount(), 1);
    popups->HidePopup();
    // Frames never wait on the network; the short sleep only lets the loopback server answer.
    ASSERT_TRUE(d.StepUntil(
        [] {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return Reachability::state() != engine::ReachabilityState::Checking;
        },
        2000));
    server.Stop();
    d.Step();
    EXPECT_TRUE(gate->CheckInternet());
    EXPECT_EQ(popups->PopupCount(), 0);
}

TEST_F(ConnectivityGate_, ALaterCopyDestroysItselfAndTheFirstSurvivesLoads) {
    auto* copy = engine::GameObject::Create("Gate2");
    copy->AddComponent<ConnectivityGate>();
    d.Step();
    EXPECT_EQ(d.Find("Gate2"), nullptr);
    d.LoadSceneText(R"({"objects": [{"id": 1, "name": "Other", "components": [{"type": "Transform"}]}]})");
    d.Step();
    EXPECT_EQ(ConnectivityGate::Instance(), gate);
}

}  // namespace
