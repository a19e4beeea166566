/*
 * Exercises the gate that answers whether there is a connection and raises a popup when there is
 * not. The fixture loads a scene with a popup manager and a gate, then each test steers the answer
 * through the offline setting or a content server on the loopback. Reachability holds its state
 * statically, so the fixture resets it before the scene loads and again at the end. The last test
 * leaves the network aside and checks that one gate stays in charge.
 */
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
    // The scene text names its components by type string, so the types are registered before it is
    // loaded. The two instances are read last because loading the scene is what creates them.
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

    // A content server on the loopback, answering the reachability check.
    tools::ContentServerOptions LocalServer() {
        tools::ContentServerOptions options;
        options.root = env.DataDir();
        options.keepAliveSeconds = 0;
        return options;
    }

    dttest::Driver d{world};
    ConnectivityGate* gate = nullptr;
    PopupManager* popups = nullptr;
};

TEST_F(ConnectivityGate_, OfflineShowsTheNoInternetPopupWhichItsButtonAndOutsideTapsHide) {
    engine::Settings::Set("net.offline", "true");
    ASSERT_NE(gate, nullptr);
    // The first pass closes the popup through its button, the second through a tap outside. The
    // second pass also proves that a closed popup can be raised again, since the count must return
    // to 1.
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

TEST_F(ConnectivityGate_, TheFirstCheckPassesAgainstALiveServer) {
    tools::ContentServer server(LocalServer());
    ASSERT_TRUE(server.Start());
    engine::Settings::Set("content.server", server.BaseUrl());
    // A new run: no check has run when the gate comes up, and the gate starts one at once.
    engine::Destroy(gate->gameObject());
    // Destroy takes effect as the frame runs. Without this step the old gate would still be
    // registered and the new one would remove itself as a later copy.
    d.Step();
    // Reset only after the old gate is gone, so the Checking state seen below can come only from
    // the new gate.
    Reachability::Reset();
    engine::GameObject::Create("Gate")->AddComponent<ConnectivityGate>();
    gate = ConnectivityGate::Instance();
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(Reachability::state(), engine::ReachabilityState::Checking);
    // Frames never wait on the network; the short sleep only lets the loopback server answer.
    ASSERT_TRUE(d.StepUntil(
        [] {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return Reachability::state() != engine::ReachabilityState::Checking;
        },
        2000));
    // With the server stopped before the question is asked, a true answer has to rest on the check
    // that already finished.
    server.Stop();
    d.Step();
    EXPECT_TRUE(gate->CheckInternet());  // the first question of the run
    EXPECT_EQ(popups->PopupCount(), 0);
}

TEST_F(ConnectivityGate_, AskedWhileTheCheckRunsThereIsNoConnectionYet) {
    tools::ContentServer server(LocalServer());
    ASSERT_TRUE(server.Start());
    engine::Settings::Set("content.server", server.BaseUrl());
    Reachability::Reset();
    // No frame is stepped between starting the check and asking, so the gate is questioned while
    // the state is still open.
    Reachability::StartCheck();
    EXPECT_FALSE(gate->CheckInternet());  // still verifying: the popup shows
    EXPECT_EQ(popups->PopupCount(), 1);
    server.Stop();
}

TEST_F(ConnectivityGate_, ALaterCopyDestroysItselfAndTheFirstSurvivesLoads) {
    auto* copy = engine::GameObject::Create("Gate2");
    copy->AddComponent<ConnectivityGate>();
    d.Step();
    EXPECT_EQ(d.Find("Gate2"), nullptr);
    // This load replaces the scene the gate came from, so the pointer comparison below shows that
    // the same object lived on.
    d.LoadSceneText(R"({"objects": [{"id": 1, "name": "Other", "components": [{"type": "Transform"}]}]})");
    d.Step();
    EXPECT_EQ(ConnectivityGate::Instance(), gate);
}

}  // namespace
