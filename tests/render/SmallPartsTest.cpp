// The window backend's small parts that need no window: frame pacing, key names, audio mixing,
// sprite names.
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

#include "platform/render/AudioDevice.h"
#include "platform/render/FramePacer.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/KeyNames.h"
#include "platform/render/WindowRunner.h"
#include "tests/support/TestEnv.h"

using namespace engine::render;

namespace {

class FramePacer_ : public dttest::DtTest {};

// WaitBefore takes the current time in seconds and returns how long to hold the frame. Each call
// also moves the grid on, so the expectations depend on one another and on their order.
TEST_F(FramePacer_, FramesFollowAFixedGridWithoutCatchingUp) {
    FramePacer p;
    p.SetTargetFrameRate(50);  // 20 ms
    EXPECT_DOUBLE_EQ(p.WaitBefore(1.000), 0.0);
    EXPECT_NEAR(p.WaitBefore(1.005), 0.015, 1e-9);  // a quick frame waits for its slot at 1.020
    EXPECT_NEAR(p.WaitBefore(1.030), 0.010, 1e-9);  // the next slot is 1.040, not 1.050
    // The slot at 1.060 was missed by 5 ms, less than one 20 ms period. The following slot
    // therefore stays at 1.080 and does not slide to 1.085.
    EXPECT_NEAR(p.WaitBefore(1.065), 0.0, 1e-9);    // slightly late: shown at once, grid kept
    EXPECT_NEAR(p.WaitBefore(1.070), 0.010, 1e-9);  // slot 1.080
    EXPECT_DOUBLE_EQ(p.WaitBefore(2.000), 0.0);     // far behind: the grid restarts
    // The restart at 2.000 puts the next slot at 2.020; the slots missed during the gap are not
    // made up.
    EXPECT_NEAR(p.WaitBefore(2.001), 0.019, 1e-9);
}

TEST_F(FramePacer_, RatesAtOrBelowZeroUseTheDefaultAndAreCapped) {
    FramePacer p;
    p.SetTargetFrameRate(-1);
    EXPECT_EQ(p.targetFrameRate(), FramePacer::kDefaultRate);
    p.SetTargetFrameRate(30);
    EXPECT_EQ(p.targetFrameRate(), 30);
    p.SetTargetFrameRate(100000);
    EXPECT_EQ(p.targetFrameRate(), 1000);
}

TEST_F(FramePacer_, SettingTheSameRateKeepsTheGridAndANewRateRestartsIt) {
    FramePacer p;
    p.SetTargetFrameRate(50);
    EXPECT_DOUBLE_EQ(p.WaitBefore(1.000), 0.0);
    for (int i = 0; i < 3; ++i) p.SetTargetFrameRate(50);  // once a frame, as the window loop may
    EXPECT_NEAR(p.WaitBefore(1.005), 0.015, 1e-9);         // still the slot at 1.020
    p.SetTargetFrameRate(0);                               // the default rate: a new grid
    EXPECT_DOUBLE_EQ(p.WaitBefore(1.021), 0.0);
    // The new grid starts at 1.021, so the next slot is 1.021 + 1/60, and 1 ms of that has already
    // gone.
    EXPECT_NEAR(p.WaitBefore(1.022), 1.0 / 60 - 0.001, 1e-9);
    p.SetTargetFrameRate(-5);  // also the default: kept
    // The rates 0 and -5 both resolve to the default, so nothing changes and the second slot of
    // the same grid, about 1.0543, still holds: a wait of about 14.3 ms.
    EXPECT_NEAR(p.WaitBefore(1.040), 1.021 + 2.0 / 60 - 1.040, 1e-9);
}

class KeyNames_ : public dttest::DtTest {};

TEST_F(KeyNames_, DesktopKeysUseTheEngineNames) {
    struct Case {
        int key;
        const char* name;
    };
    // Several keys may share one engine name, as the two Return keys do, and a key the engine has
    // no name for gives an empty string.
    for (const Case& c : {Case{SDLK_ESCAPE, "Escape"}, Case{SDLK_AC_BACK, "Escape"}, Case{SDLK_a, "A"},
                          Case{SDLK_z, "Z"}, Case{SDLK_0, "Alpha0"}, Case{SDLK_9, "Alpha9"},
                          Case{SDLK_SPACE, "Space"}, Case{SDLK_RETURN, "Return"},
                          Case{SDLK_LEFT, "LeftArrow"}, Case{SDLK_F12, "F12"}, Case{SDLK_LSHIFT, "LeftShift"},
                          Case{SDLK_KP_ENTER, "Return"}, Case{SDLK_KP_5, ""}, Case{SDLK_VOLUMEUP, ""}}) {
        EXPECT_EQ(KeyNames::FromSdl(c.key), c.name) << c.key;
    }
    EXPECT_STREQ(KeyNames::kBack, "Escape");
}

class AudioDevice_ : public dttest::DtTest {};

TEST_F(AudioDevice_, TheBufferIsZeroedMixedAndClamped) {
    // The buffer starts non-zero so that a missing clear shows. Four frames fill eight floats, two
    // samples per frame.
    float buf[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    AudioDevice::Fill({}, buf, 4);
    for (float v : buf) EXPECT_EQ(v, 0.0f);
    int frames = 0;
    AudioDevice::Fill(
        [&](float* s, int n) {
            frames = n;
            EXPECT_EQ(s[0], 0.0f);  // arrives silent
            s[0] = 0.5f;
            s[1] = 3.0f;
            s[2] = -7.0f;
            // NaN and infinity become silence, unlike finite values out of range, which are
            // clamped to -1 or 1. Infinity must not come out as 1.
            s[3] = NAN;
            s[4] = INFINITY;
        },
        buf, 4);
    EXPECT_EQ(frames, 4);
    EXPECT_EQ(buf[0], 0.5f);
    EXPECT_EQ(buf[1], 1.0f);
    EXPECT_EQ(buf[2], -1.0f);
    EXPECT_EQ(buf[3], 0.0f);
    EXPECT_EQ(buf[4], 0.0f);
    AudioDevice::Fill([&](float*, int) { FAIL() << "no frames, no call"; }, buf, 0);
}

TEST_F(AudioDevice_, TheDummyDriverCallsTheMixer) {
    // SDL reads this variable when its audio subsystem starts, so it has to be set before Open.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioDevice out;
    std::atomic<int> calls{0};
    // The counter is atomic because the mixer runs on the device's thread while the test thread
    // reads it.
    out.SetMixer([&](float*, int) { ++calls; });
    if (!out.Open()) {
        unsetenv("SDL_AUDIODRIVER");
        GTEST_SKIP() << "SDL has no dummy audio driver here";
    }
    EXPECT_GT(out.sampleRate(), 0);
    // The dummy device pulls buffers on its own thread; wait briefly for the first one.
    for (int i = 0; i < 200 && calls == 0; ++i) SDL_Delay(5);
    EXPECT_GT(calls.load(), 0);
    // The counter is declared after the device and so is destroyed first. Removing the mixer and
    // closing here keeps the audio thread from touching it after that.
    out.SetMixer({});
    out.Close();
    EXPECT_FALSE(out.IsOpen());
    // Shutting the subsystem down as well lets a later test start audio with its own choice of
    // driver.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    unsetenv("SDL_AUDIODRIVER");
}

class GlRenderer_ : public dttest::DtTest {};

TEST_F(GlRenderer_, SpriteNamesStayInsideTheSpriteFolder) {
    for (const char* ok : {"btn_play", "UI/Icons/coin", "hero 2", "a.b-c_d"})
        EXPECT_TRUE(GlRenderer::IsSafeSpriteName(ok)) << ok;
    // Spaces and dots within a path segment are fine, but an empty, "." or ".." segment is
    // refused, and so is a leading or trailing slash.
    for (const char* bad :
         {"", "../secrets", "a/../../b", "/etc/passwd", "a//b", "a/", "./a", "c:\\x", "a\nb", "name%00"})
        EXPECT_FALSE(GlRenderer::IsSafeSpriteName(bad)) << bad;
    EXPECT_FALSE(GlRenderer::IsSafeSpriteName(std::string(200, 'a')));
}

}  // namespace

namespace {

class WindowRunner_ : public dttest::DtTest {
protected:
    static bool Parse(std::vector<std::string> args, engine::render::RunOptions& o, std::string& error) {
        // The program name goes in before the pointers are gathered, because inserting may move
        // the strings. The pointers refer to this function's own copy of the arguments and are
        // valid only until it returns.
        args.insert(args.begin(), "prog");
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        return engine::render::WindowRunner::ParseArgs(static_cast<int>(argv.size()), argv.data(), o, error);
    }
};

TEST_F(WindowRunner_, ScreenshotAndFrameArguments) {
    engine::render::RunOptions o;
    std::string error;
    ASSERT_TRUE(
        Parse({"--headless", "--screenshot", "out.png", "--frames", "12", "--data-dir", "d"}, o, error));
    EXPECT_EQ(o.screenshotPath, "out.png");
    EXPECT_EQ(o.frames, 12);
    engine::render::RunOptions one;
    ASSERT_TRUE(Parse({"--screenshot", "a.png"}, one, error));
    EXPECT_EQ(one.frames, 1);  // a screenshot alone is taken after the first frame
    engine::render::RunOptions none;
    ASSERT_TRUE(Parse({}, none, error));
    EXPECT_EQ(none.frames, 0);
    // A value must be present, be wholly numeric and be at least 1, so "5x" is not read as 5. Each
    // failure also has to leave a message.
    for (const auto& bad : std::vector<std::vector<std::string>>{{"--frames"},
                                                                 {"--frames", "0"},
                                                                 {"--frames", "-3"},
                                                                 {"--frames", "5x"},
                                                                 {"--frames", ""},
                                                                 {"--screenshot"}}) {
        engine::render::RunOptions o2;
        error.clear();
        EXPECT_FALSE(Parse(bad, o2, error)) << bad[0];
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
