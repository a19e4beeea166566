#include <gtest/gtest.h>

#include "platform/engine/MainThread.h"
#include "platform/engine/Random.h"
#include "platform/engine/io/Settings.h"
#include "tests/support/TestEnv.h"

using namespace engine;

class Random_ : public dttest::DtTest {};

TEST_F(Random_, IntegerRangeExcludesUpperBoundAndHandlesEmptyRange) {
    for (int i = 0; i < 1000; ++i) {
        int v = Random::Range(3, 6);
        EXPECT_GE(v, 3);
        EXPECT_LT(v, 6);
    }
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(7, 2), 7);
}

TEST_F(Random_, SameSeedSameStream) {
    Random::InitState(99);
    int a = Random::Range(0, 1000000);
    float b = Random::value();
    Random::InitState(99);
    EXPECT_EQ(Random::Range(0, 1000000), a);
    EXPECT_EQ(Random::value(), b);
}

class MainThreadQueue : public dttest::DtTest {};

TEST_F(MainThreadQueue, PostedDuringPumpWaitsForNextPump) {
    int ran = 0;
    MainThread::Post([&] {
        ++ran;
        MainThread::Post([&] { ran += 10; });
    });
    EXPECT_EQ(ran, 0);
    MainThread::Pump();
    EXPECT_EQ(ran, 1);
    MainThread::Pump();
    EXPECT_EQ(ran, 11);
}

class SettingsStore : public dttest::DtTest {};

TEST_F(SettingsStore, TypedReadsFallBack) {
    Settings::Set("port", "8080");
    Settings::Set("offline", "true");
    EXPECT_EQ(Settings::GetInt("port"), 8080);
    EXPECT_TRUE(Settings::GetBool("offline"));
    EXPECT_EQ(Settings::GetInt("missing", 7), 7);
    Settings::Set("bad", "x1");
    EXPECT_EQ(Settings::GetInt("bad", 3), 3);
}
