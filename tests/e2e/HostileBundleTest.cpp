// The whole start-up flow against a content server whose mission database bundle is hostile: the
// bomb (ten copies of the next template, seven deep) or the chain (4,000 templates, each holding the
// next). The bundle is refused with its line, the game reaches the main home screen in bounded
// memory, the cached copy is set aside so the next start asks the server again, and offline the bad
// copy is not loaded at all.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "core/lumaro/BundleManager.h"
#include "data/MissionDBManager.h"
#include "platform/engine/io/Settings.h"
#include "tests/e2e/GameRun.h"
#include "tests/support/BundleServer.h"
#include "tests/support/ContentBombs.h"
#include "tests/support/TestEnv.h"

namespace {

struct Hostile {
    const char* name;
    std::map<std::string, std::string> templates;
    const char* first;
    const char* boundLine;
};

class HostileBundle : public ::testing::TestWithParam<int> {
protected:
    static Hostile Case(int i) {
        if (i == 0)
            return {"bomb", dttest::BombTemplates(), "Bomb0",
                    "more than 100000 objects in one load, template copies included"};
        return {"chain", dttest::ChainTemplates("Chain", 4000), "Chain0",
                "is nested more than 16 templates deep (refused)"};
    }
    int Requests(const std::string& bundle) const {
        return server->RequestCount(std::string(dt::BundleManager::kDefaultBundlePath) + "/Android/" +
                                    bundle);
    }
    bool Refused() {
        return env.LogSink().ContainsSubstring("MissionDBManager: infodb holds no usable chapter list");
    }
    // Frames (with a short sleep, so the loopback server answers) until `done` or 20 seconds.
    template <class F>
    bool Frames(F done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < end) {
            if (done()) return true;
            game.driver().Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    // A start to the main home screen, then frames until the mission database was dealt with.
    void StartAndReachMainHome(bool expectRefusal) {
        ASSERT_TRUE(game.Launch());
        ASSERT_TRUE(game.ToMainHome());
        if (expectRefusal) {
            ASSERT_TRUE(Frames([&] { return Refused(); }));
        }
        ASSERT_TRUE(game.ScreenReady("UIMainMenu"));
        ASSERT_NE(dt::MissionDBManager::Instance(), nullptr);
        EXPECT_EQ(dt::MissionDBManager::Instance()->getNoOfChapters(), 2) << "the built-in list stays";
    }

    dttest::TestEnv env;
    dttest::GameRun game;
    std::unique_ptr<tools::ContentServer> server;
};

TEST_P(HostileBundle, IsRefusedTheMenusAreReachedAndTheNextStartDoesNotLoadTheCachedCopy) {
    const Hostile hostile = Case(GetParam());
    std::string error;
    server = dttest::ServeGameBundles(
        env.DataDir(), dt::BundleManager::kDefaultBundlePath,
        [&](const std::string& src) { dttest::PutUnderMissionDb(src, hostile.templates, hostile.first); },
        &error);
    ASSERT_TRUE(server) << error;
    engine::Settings::Set("content.server", server->BaseUrl());

    const size_t before = dttest::GameRun::ResidentBytes();
    StartAndReachMainHome(true);
    // Ten million objects would take gigabytes; the refused load stays well under 256 MiB.
    EXPECT_LT(dttest::GameRun::ResidentBytes(), before + (256u << 20));
    EXPECT_LT(game.world().ObjectCount(), 200000u);
    EXPECT_TRUE(env.LogSink().ContainsSubstring(hostile.boundLine));
    EXPECT_TRUE(env.LogSink().ContainsSubstring(
        "BundleCache: 'infodb': content in it was refused; the cached copy is set aside"));
    EXPECT_EQ(Requests("infodb"), 1);

    // The next start asks the server again instead of building the cached copy.
    env.LogSink().Clear();
    StartAndReachMainHome(true);
    EXPECT_EQ(Requests("infodb"), 2);

    // Offline, the set-aside copy is not loaded at all.
    server->Stop();
    env.LogSink().Clear();
    StartAndReachMainHome(false);
    for (int i = 0; i < 120; ++i) game.driver().Step();
    EXPECT_FALSE(env.LogSink().ContainsSubstring(hostile.boundLine));
    EXPECT_FALSE(Refused());
}

INSTANTIATE_TEST_SUITE_P(BombAndChain, HostileBundle, ::testing::Values(0, 1),
                         [](const auto& info) { return std::string(info.param == 0 ? "Bomb" : "Chain"); });

}  // namespace
