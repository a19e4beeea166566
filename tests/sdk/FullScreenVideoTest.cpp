#include "platform/sdk/FullScreenVideo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/io/Paths.h"
#include "tests/sdk/SdkFixture.h"

using namespace engine::sdk;

namespace {

class FullScreenVideo_ : public sdktest::SdkTest {
protected:
    FullScreenVideo& video = FullScreenVideo::Instance();
    std::vector<std::string> ended;

    // Each test starts with this listener in place; a test that resets the player has to add it
    // again.
    FullScreenVideo_() {
        video.onFinished.Add(this, [this](const std::string& n) { ended.push_back(n); });
    }

    // A content folder of the test's own, holding one video file with this text.
    void UseContent(const std::string& fileName, const std::string& text) {
        std::string dir = env.DataDir() + "/content";
        std::filesystem::create_directories(dir + "/videos");
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the player reads it.
        std::ofstream(dir + "/videos/" + fileName) << text;
        engine::Paths::SetContentDir(dir);
    }
};

TEST_F(FullScreenVideo_, TheShippedStartVideoPlaysForItsStatedLengthAndEndsOnALaterFrame) {
    video.Play("DorvanTolvar.mp4", VideoControlMode::Hidden);
    VideoState s = video.State();
    EXPECT_TRUE(s.playing);
    EXPECT_EQ(s.name, "DorvanTolvar.mp4");
    EXPECT_DOUBLE_EQ(s.lengthSeconds, 12);
    EXPECT_EQ(s.background, (Rgba8{0, 0, 0, 255}));
    AdvanceSeconds(11.5);
    Frame(2);
    // At 11.5 of 12 seconds the video is still running, and the two frames added no time of their
    // own.
    EXPECT_DOUBLE_EQ(video.State().positionSeconds, 11.5);
    EXPECT_TRUE(ended.empty());
    AdvanceSeconds(0.5);
    Frame();
    EXPECT_FALSE(video.IsPlaying());
    EXPECT_EQ(ended, std::vector<std::string>{"DorvanTolvar.mp4"});
    EXPECT_TRUE(video.Calls().Has("Play", {"DorvanTolvar.mp4", "Hidden", "0,0,0,255"}));
}

TEST_F(FullScreenVideo_, AMissingOrBadFileEndsAtOnceWithALogLine) {
    // The file is readable and has the expected shape, but its negative length must be refused.
    UseContent("Broken.mp4", "{\"format\": \"dt-video\", \"seconds\": -3}");
    struct Case {
        std::string name;
        const char* why;
    };
    // The cases cover an absent file, a bad length, a name that climbs out of the video folder and
    // an empty name.
    for (const Case& c :
         {Case{"Nothing.mp4", "no such file"}, Case{"Broken.mp4", "length missing or out of range"},
          Case{"../settings.json", "invalid file name"}, Case{"", "invalid file name"}}) {
        SCOPED_TRACE(c.name);
        ended.clear();
        logs().Clear();
        video.Play(c.name, VideoControlMode::Hidden);
        EXPECT_FALSE(video.IsPlaying());
        EXPECT_TRUE(ended.empty());
        EXPECT_TRUE(logs().ContainsSubstring(c.why));
        Frame();
        // A failed start still reports its end, one frame later, so code that waits for the video
        // can go on.
        EXPECT_EQ(ended, std::vector<std::string>{c.name});
    }
}

TEST_F(FullScreenVideo_, ControlModesDecideWhatATouchOrTheCloseControlDoes) {
    struct Case {
        VideoControlMode mode;
        bool tapEnds;
        bool stopEnds;
    };
    // A tap ends only CancelOnInput, the close control ends Full and Minimal, and Hidden ignores
    // both.
    for (const Case& c :
         {Case{VideoControlMode::Full, false, true}, Case{VideoControlMode::Minimal, false, true},
          Case{VideoControlMode::CancelOnInput, true, false}, Case{VideoControlMode::Hidden, false, false}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        video.Play("V2Intro.mp4", c.mode);
        video.Tap();
        EXPECT_EQ(video.IsPlaying(), !c.tapEnds);
        video.Stop();
        // A video that the tap ended stays ended after Stop(), so it plays on only if neither
        // control applies.
        EXPECT_EQ(video.IsPlaying(), !c.tapEnds && !c.stopEnds);
        video.Reset();
        video.onFinished.Add(this, [this](const std::string& n) { ended.push_back(n); });
    }
}

TEST_F(FullScreenVideo_, ANewPlayEndsTheRunningOne) {
    video.Play("DorvanTolvar.mp4", VideoControlMode::Hidden);
    video.Play("V2Intro.mp4", VideoControlMode::Hidden);
    Frame();
    // Only the replaced video is reported as finished; the new one keeps running.
    EXPECT_EQ(ended, std::vector<std::string>{"DorvanTolvar.mp4"});
    EXPECT_EQ(video.State().name, "V2Intro.mp4");
}

}  // namespace
