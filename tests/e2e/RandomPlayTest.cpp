// A soak of the whole game headless: from the main home screen, seeded random play (taps on any
// button that takes a tap, taps anywhere, back keys, idle frames) for a bounded number of frames.
// No crash, no error line but those an offline install logs by design, and flat memory: the
// resident set and the world's object count after the warm-up and at the end stay within a margin.
// DT_SOAK_FRAMES (default 4000) and DT_SOAK_SEED change the run, e.g. DT_SOAK_FRAMES=200000.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/Clock.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"
#include "platform/engine/app/Application.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/sdk/FullScreenVideo.h"
#include "tests/e2e/GameRun.h"
#include "tests/support/TestEnv.h"

namespace {

int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

std::string PathOf(const engine::GameObject* go) {
    std::string path = go->name;
    for (engine::Transform* t = go->transform()->parent(); t; t = t->parent())
        path = t->gameObject()->name + "/" + path;
    return path;
}

// Lines an offline fresh install logs as designed (see the start-up flow's test).
bool Expected(const std::string& t) {
    return t.starts_with("LOCAL_DISK_DATA:LOCAL_SAVEDBread Error:Could not find file") ||
           t == "Reachability: no content.server setting" || t.starts_with("[BundleManager] ") ||
           (t.starts_with("WebRequest: ") && t.find("/AssetBundles/") != std::string::npos) ||
           (t.starts_with("Content: templates/Hero_") &&
            t.find("unknown component type") != std::string::npos) ||
           // The in-game button while no mission content fills the in-game scene group: refused.
           t.starts_with("StateController: state 'HUD' has no scenes to load");
}

class RandomPlay : public ::testing::Test {
protected:
    // Taps one of the buttons that would take a tap now; false when there is none.
    bool TapSomeButton() {
        std::vector<std::string> tappable;
        for (engine::ui::Selectable* s : engine::FindObjectsOfType<engine::ui::Selectable>()) {
            std::string path = PathOf(s->gameObject());
            if (game.driver().ui().CheckTap(path) == dttest::TapResult::Tapped) tappable.push_back(path);
        }
        if (tappable.empty()) return false;
        const std::string& path = tappable[rng() % tappable.size()];
        taps.push_back(path);
        return game.driver().Tap(path) == dttest::TapResult::Tapped;
    }
    void Play(int frames) {
        auto& video = engine::sdk::FullScreenVideo::Instance();
        const int end = played + frames;
        while (played < end) {
            const int64_t before = engine::Time::frameCount;
            if (video.IsPlaying()) engine::Clock::Advance(int64_t((video.State().lengthSeconds + 0.1) * 1e6));
            if (engine::Application::quitRequested()) {  // the quit button: the player starts it again
                engine::Application::ResetQuit();
                ASSERT_TRUE(game.Launch());
                ASSERT_TRUE(game.ToMainHome());
            }
            const unsigned pick = rng() % 16;
            if (pick < 7) {
                if (!TapSomeButton()) game.driver().Step();
            } else if (pick < 9) {
                game.PressBack();
            } else if (pick < 11) {
                const glm::vec2 at{float(rng() % unsigned(engine::Screen::width())),
                                   float(rng() % unsigned(engine::Screen::height()))};
                game.driver().HoldFinger(at, int(rng() % 3));
            } else {
                game.driver().Step(1 + int(rng() % 30));
            }
            played += int(std::max<int64_t>(1, engine::Time::frameCount - before));
        }
    }

    dttest::TestEnv env;
    dttest::GameRun game;
    std::mt19937 rng{uint32_t(EnvInt("DT_SOAK_SEED", 1))};
    std::vector<std::string> taps;
    int played = 0;
};

TEST_F(RandomPlay, ThousandsOfRandomFramesRunCleanInFlatMemory) {
    const int frames = EnvInt("DT_SOAK_FRAMES", 4000);
    ASSERT_TRUE(game.Launch());
    ASSERT_TRUE(game.ToMainHome());
    Play(frames / 4);  // warm-up: every screen once built, caches filled
    const size_t rss = dttest::GameRun::ResidentBytes();
    const size_t objects = game.world().ObjectCount();
    Play(frames - frames / 4);
    const size_t rssEnd = dttest::GameRun::ResidentBytes();
    const size_t objectsEnd = game.world().ObjectCount();

    std::string tapped;
    for (size_t i = taps.size() > 12 ? taps.size() - 12 : 0; i < taps.size(); ++i) tapped += taps[i] + "; ";
    SCOPED_TRACE("the last taps: " + tapped);
    EXPECT_GT(taps.size(), size_t(frames / 40)) << "hardly anything took a tap";
    EXPECT_LT(rssEnd, rss + (48u << 20)) << "resident " << rss << " -> " << rssEnd << " bytes";
    EXPECT_LT(objectsEnd, objects + objects / 2 + 200) << "objects " << objects << " -> " << objectsEnd;
    for (const engine::LogLine& line : env.LogSink().Lines())
        if (line.level == engine::LogLevel::Error && !Expected(line.text)) ADD_FAILURE() << line.text;
    std::map<std::string, int> byPath;
    for (const auto& t : taps) ++byPath[t];
    for (const auto& [path, n] : byPath) std::printf("  %5d %s\n", n, path.c_str());
    std::printf("random play: %d frames, %zu taps, resident %zu -> %zu KiB, objects %zu -> %zu\n", played,
                taps.size(), rss >> 10, rssEnd >> 10, objects, objectsEnd);
}

}  // namespace
