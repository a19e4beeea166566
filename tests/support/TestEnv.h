// TestEnv: every test gets a fresh data folder, a fixed clock, a seeded random stream and a
// capturing log sink. Derive fixtures from DtTest (or use TestEnv directly), which adds a fresh
// engine::World per case.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace dttest {

class TestEnv {
public:
    TestEnv();
    ~TestEnv();
    TestEnv(const TestEnv&) = delete;
    TestEnv& operator=(const TestEnv&) = delete;

    const std::string& DataDir() const { return mDataDir; }
    engine::CapturingLogSink& LogSink() { return *mLog; }

    // 2024-01-01 00:00:00 UTC, the fixed "now" of every test unless a test moves it.
    static constexpr int64_t kDefaultNowUnixMicros = 1704067200LL * 1000000LL;

private:
    std::string mDataDir;
    std::unique_ptr<engine::CapturingLogSink> mLog;
};

// Each case runs in its own World (created after the environment, destroyed before it), so no
// object, routine or scene leaks from one case to the next.
class DtTest : public ::testing::Test {
protected:
    TestEnv env;
    engine::World world;
    engine::CapturingLogSink& logs() { return env.LogSink(); }
};

}  // namespace dttest
