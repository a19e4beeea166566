// Shared fixture of the platform stand-in tests: every stand-in starts fresh, its polls are
// installed in the service pump, and Frame() steps one frame as the frame loop would.
#pragma once

#include "platform/engine/Clock.h"
#include "platform/engine/ServicePump.h"
#include "platform/sdk/StandIns.h"
#include "tests/support/TestEnv.h"

namespace sdktest {

class SdkTest : public dttest::DtTest {
protected:
    SdkTest() {
        engine::sdk::StandIns::ResetAll();
        engine::sdk::StandIns::Install();
    }
    ~SdkTest() override {
        engine::sdk::StandIns::Uninstall();
        engine::sdk::StandIns::ResetAll();
    }
    // One frame: the stand-ins' polls, then the main-thread queue.
    static void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) engine::ServicePump::RunAll();
    }
    static void AdvanceSeconds(double s) { engine::Clock::Advance(static_cast<int64_t>(s * 1e6)); }
};

}  // namespace sdktest
