/*
 * Plays videos through the adapter and watches when it stops reporting them as playing. A play
 * ends by the engine clock, not by the number of frames, so the tests move the clock and then step
 * frames for the adapter to notice.
 */
#include "core/VideoAdapter.h"

#include <gtest/gtest.h>

#include "platform/engine/Clock.h"
#include "platform/engine/GameObject.h"
#include "platform/sdk/FullScreenVideo.h"
#include "platform/sdk/StandIns.h"
#include "tests/support/TestEnv.h"

using dt::VideoAdapter;
using engine::sdk::FullScreenVideo;
using engine::sdk::VideoControlMode;

namespace {

class VideoAdapter_ : public dttest::DtTest {
protected:
    // The SDK set-up comes before the adapter is created, so the component never meets state left
    // by an earlier test.
    VideoAdapter_() {
        engine::sdk::StandIns::ResetAll();
        engine::sdk::StandIns::Install();
        engine::GameObject::Create("Video")->AddComponent<VideoAdapter>();
        video = VideoAdapter::Instance();
    }
    ~VideoAdapter_() override {
        engine::sdk::StandIns::Uninstall();
        engine::sdk::StandIns::ResetAll();
    }
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) world.Step(1.f / 60.f);
    }
    VideoAdapter* video = nullptr;
};

TEST_F(VideoAdapter_, NoNamePlaysTheStartVideoFullScreenUntilItsEnd) {
    ASSERT_NE(video, nullptr);
    video->PlayVideo(VideoControlMode::Hidden, "");
    auto state = FullScreenVideo::Instance().State();
    EXPECT_TRUE(state.playing);
    EXPECT_EQ(state.name, "DorvanTolvar.mp4");
    EXPECT_EQ(state.mode, VideoControlMode::Hidden);
    EXPECT_EQ(state.background, (engine::sdk::Rgba8{0, 0, 0, 255}));
    FullScreenVideo::Instance().Tap();  // no cancel in this mode
    Frame(2);
    EXPECT_TRUE(video->IsPlaying());
    engine::Clock::Advance(12 * 1000000LL);
    Frame(2);
    EXPECT_FALSE(video->IsPlaying());
}

TEST_F(VideoAdapter_, AMissingFileEndsAtOnce) {
    video->PlayVideo(VideoControlMode::Hidden, "Missing.mp4");
    // The failure is not reported inside the call: the adapter counts as playing until frames have
    // run.
    EXPECT_TRUE(video->IsPlaying());
    Frame(2);
    EXPECT_FALSE(video->IsPlaying());
    EXPECT_TRUE(logs().ContainsSubstring("cannot play Missing.mp4"));
}

TEST_F(VideoAdapter_, ReplayingTheSameFileIsNotEndedByTheEarlierPlay) {
    video->PlayVideo(VideoControlMode::Hidden, "DorvanTolvar.mp4");
    Frame();
    // The end of the first play may arrive after the second has begun. Both have the same file
    // name, so the name cannot tell them apart, and the late end must not stop the new play.
    video->PlayVideo(VideoControlMode::Hidden, "DorvanTolvar.mp4");  // ends the first play
    Frame(3);
    EXPECT_TRUE(video->IsPlaying());
    engine::Clock::Advance(12 * 1000000LL);
    Frame(2);
    EXPECT_FALSE(video->IsPlaying());
}

}  // namespace
