/*
 * Checks the glue between the SDL side and the engine: key names become key codes, pointer and key
 * events go through a sink into Input, and window events reach the components of a World. The
 * tests call the bridge's callbacks directly, so they need no window. The audio tests queue sound
 * in SdlAudioOutput, first with no open device, then on SDL's dummy driver with the queue drained
 * by hand.
 */
#include "platform/render/EngineBridge.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/engine/input/Input.h"
#include "platform/render/KeyNames.h"
#include "platform/render/SdlAudioOutput.h"
#include "tests/support/TestEnv.h"

using namespace engine;
using namespace engine::render;

namespace {

class AppHookRecorder : public Component {
    ENGINE_COMPONENT(AppHookRecorder, Component)
    static void Reflect(TypeBuilder<AppHookRecorder>&) {}

public:
    // Static, so the test can read the order of the hooks without holding the component; it
    // outlives each recorder and must be cleared before use.
    static inline std::vector<std::string> seen;
    void OnApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
    void OnApplicationFocus(bool f) override { seen.push_back(f ? "focus" : "blur"); }
    void OnApplicationQuit() override { seen.push_back("quit"); }
};

class EngineBridge_ : public dttest::DtTest {
protected:
    // Input is shared static state: resetting it on both sides keeps held keys and touches from
    // passing between tests.
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
};

TEST_F(EngineBridge_, EveryKeyNameTheBackendGivesHasAKeyCode) {
    EXPECT_EQ(EngineBridge::KeyCodeFor(KeyNames::kBack), KeyCode::Escape);
    EXPECT_EQ(EngineBridge::KeyCodeFor("A"), KeyCode::A);
    EXPECT_EQ(EngineBridge::KeyCodeFor("Z"), KeyCode::Z);
    EXPECT_EQ(EngineBridge::KeyCodeFor("Alpha7"), KeyCode::Alpha7);
    EXPECT_EQ(EngineBridge::KeyCodeFor("F12"), KeyCode::F12);
    EXPECT_EQ(EngineBridge::KeyCodeFor("LeftArrow"), KeyCode::LeftArrow);
    EXPECT_FALSE(EngineBridge::KeyCodeFor("Mouse0").has_value());
    EXPECT_FALSE(EngineBridge::KeyCodeFor("").has_value());
    // SDL key codes are characters below 0x200 and scancode-based codes from bit 30 up.
    for (int base : {0, 1 << 30}) {
        for (int sdl = base; sdl < base + 0x200; ++sdl) {
            // An empty name means the backend has no name for that code, so only named codes must
            // map.
            std::string name = KeyNames::FromSdl(sdl);
            if (!name.empty()) {
                EXPECT_TRUE(EngineBridge::KeyCodeFor(name).has_value()) << name;
            }
        }
    }
}

TEST_F(EngineBridge_, PointerAndKeysReachTheEngineInput) {
    InputSink sink = EngineBridge::InputToEngine();
    sink.onPointerDown({0, {100, 50}, true});
    sink.onKeyDown("Escape");
    // An unknown name must be harmless: the Escape press sent just before it still has to arrive.
    sink.onKeyDown("NoSuchKey");
    // Queries come after BeginFrame, which follows each batch of sink events. One pointer shows up
    // both as mouse button 0 and as touch 0.
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(100, 50));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    sink.onPointerMove({120, 60}, true);
    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(120, 60));
    sink.onPointerUp({0, {120, 60}, true});
    sink.onKeyUp("Escape");
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
}

TEST_F(EngineBridge_, WindowEventsReachTheApplicationHooks) {
    World world;
    GameObject::Create("app")->AddComponent<AppHookRecorder>();
    AppHookRecorder::seen.clear();
    bool stopped = false;
    AppCallbacks app = EngineBridge::AppToWorld([&] { stopped = true; });
    app.onPause(true);
    app.onPause(false);
    app.onFocus(false);
    app.onFocus(true);
    // Pausing and losing focus must not stop the run; only onQuit calls the function given to
    // AppToWorld.
    EXPECT_FALSE(stopped);
    app.onQuit();
    EXPECT_TRUE(stopped);
    EXPECT_EQ(AppHookRecorder::seen, (std::vector<std::string>{"pause", "resume", "blur", "focus", "quit"}));
}

class SdlAudioOutput_ : public dttest::DtTest {};

TEST_F(SdlAudioOutput_, WithoutADeviceSubmittedSoundIsDropped) {
    AudioDevice device;
    SdlAudioOutput out(device);
    EXPECT_EQ(out.Channels(), 2);
    EXPECT_EQ(out.SampleRate(), 48000);
    // 200 samples are 100 frames of two channels.
    std::vector<float> mix(200, 0.5f);
    out.Submit(mix, 100);
    EXPECT_EQ(out.QueuedFrames(), 0u);
}

TEST_F(SdlAudioOutput_, TheCallbackDrainsInOrderThenPlaysSilenceAndTheQueueIsBounded) {
    // Must be set before Open, since SDL chooses its driver when audio starts. GTEST_SKIP returns
    // at once, so the skip path unsets it too.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioDevice device;
    if (!device.Open()) {
        unsetenv("SDL_AUDIODRIVER");
        GTEST_SKIP() << "SDL has no dummy audio driver here";
    }
    {
        // The inner block destroys the output before the device it was built on is closed.
        SdlAudioOutput out(device);
        device.SetMixer({});  // drive the drain by hand; the dummy device pulls on its own thread
        std::vector<float> mix = {0.1f, 0.2f, 0.3f, 0.4f};
        out.Submit(mix, 2);
        EXPECT_EQ(out.QueuedFrames(), 2u);
        // Filled with 9 so that silence has to be written: of the 4 frames asked for, 2 are
        // queued, and the other 4 samples must become 0.
        float buf[8] = {9, 9, 9, 9, 9, 9, 9, 9};
        out.Drain(buf, 4);
        EXPECT_EQ(std::vector<float>(buf, buf + 8), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f, 0, 0, 0, 0}));
        // A stalled device: far more than the cap is submitted, only the newest quarter second stays.
        std::vector<float> second(static_cast<size_t>(out.SampleRate()) * 2, 0.25f);
        for (int i = 0; i < 8; ++i) out.Submit(second, out.SampleRate());
        // Eight seconds went in, 384000 frames; a quarter second at 48000 leaves 12000.
        EXPECT_EQ(out.QueuedFrames(),
                  static_cast<size_t>(SdlAudioOutput::kMaxQueuedSeconds * out.SampleRate()));
    }
    device.Close();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
