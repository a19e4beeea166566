/*
 * Exercises three static services of the engine: random numbers, the main-thread queue and the
 * settings store. The random tests look at range limits and at repeatability after seeding, and
 * the queue test posts work and pumps it by hand. The settings tests put values in through Set or
 * a JSON file, read them back with typed getters and compare the results, in part with the log as
 * well. Clearing the log between reads matters there, since a complaint is expected on the first
 * read of a key and silence on the second.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>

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
    // An inverted range gives its lower bound, just as the empty one does.
    EXPECT_EQ(Random::Range(7, 2), 7);
}

TEST_F(Random_, SameSeedSameStream) {
    Random::InitState(99);
    int a = Random::Range(0, 1000000);
    float b = Random::value();
    // Reseeding rewinds the stream, so the draws must come in the same order as before: first the
    // int, then the float.
    Random::InitState(99);
    EXPECT_EQ(Random::Range(0, 1000000), a);
    EXPECT_EQ(Random::value(), b);
}

class MainThreadQueue : public dttest::DtTest {};

TEST_F(MainThreadQueue, PostedDuringPumpWaitsForNextPump) {
    int ran = 0;
    // Both closures hold ran by reference, so the two pumps have to happen before this test
    // returns.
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

// Numbers are checked before any use: not finite, not a number or outside the range is the fallback.
TEST_F(SettingsStore, OutOfRangeAndNonFiniteNumbersGiveTheDefaultWithALine) {
    std::string path = env.DataDir() + "/settings.json";
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before LoadFile reads it.
    std::ofstream(path) << R"({"net.timeout": 1e300, "a": "inf", "b": "nan", "c": 2.5, "d": "12x", "n": 512.0,
                              "big": 1e12})";
    ASSERT_TRUE(Settings::LoadFile(path));
    struct Case {
        const char* key;
        double want;
        const char* line;
    };
    const Case cases[] = {
        {"net.timeout", 30, "Settings: net.timeout = 1e+300 is outside 0.001..86400; 30 is used"},
        {"a", 30, "Settings: a = 'inf' is not a finite number; 30 is used"},
        {"b", 30, "Settings: b = 'nan' is not a finite number; 30 is used"},
        {"c", 2.5, nullptr},
        {"d", 30, "Settings: d = '12x' is not a number; 30 is used"},
    };
    for (const Case& c : cases) {
        logs().Clear();
        EXPECT_EQ(Settings::GetDouble(c.key, 30, 0.001, 86400), c.want) << c.key;
        if (c.line) {
            EXPECT_TRUE(logs().Contains(c.line)) << c.key;
        } else {
            EXPECT_TRUE(logs().Lines().empty()) << c.key;
        }
        logs().Clear();
        Settings::GetDouble(c.key, 30, 0.001, 86400);
        EXPECT_TRUE(logs().Lines().empty()) << "said once: " << c.key;
    }
    // 512.0 is a whole number and converts; 1e12 does not fit an int and 2.5 is not whole, so both
    // of those fall back to 7.
    EXPECT_EQ(Settings::GetInt("n", 1), 512);
    EXPECT_EQ(Settings::GetInt("big", 7), 7);
    EXPECT_EQ(Settings::GetInt("c", 7), 7);
    EXPECT_TRUE(logs().ContainsPrefix("Settings: big = 1000000000000 is outside"));
}

TEST_F(SettingsStore, OnlyRegularFilesAreReadAndAFifoIsRefusedAtOnce) {
    std::string fifo = env.DataDir() + "/settings.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto start = std::chrono::steady_clock::now();
    // Opening a FIFO for reading normally blocks until a writer appears, so the file type has to
    // be known before such an open.
    EXPECT_FALSE(Settings::LoadFile(fifo));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_TRUE(logs().Contains("Settings: " + fifo + " is not a regular file, ignored"));
    EXPECT_FALSE(Settings::LoadFile(env.DataDir()));
    EXPECT_FALSE(Settings::LoadFile(env.DataDir() + "/absent.json"));
}
