// FullScreenVideo: stand-in for the platform's full-screen video player. A shipped "video" under
// content/videos/ is a small JSON text of our own naming its length (see docs/design-notes.md);
// play time runs on engine::Clock::RealSeconds and the end is reported on a later frame. A missing
// or unreadable file logs a line and ends at once (on the next frame). The window backend draws
// State() and forwards taps and the close control.
#pragma once

#include <string>

#include "platform/sdk/Rgba8.h"
#include "platform/sdk/SdkEvent.h"
#include "platform/sdk/StandIn.h"

namespace engine::sdk {

// The platform player's control modes, by value.
enum class VideoControlMode { Full = 0, Minimal = 1, CancelOnInput = 2, Hidden = 3 };

struct VideoState {
    bool playing = false;
    std::string name;
    std::string caption;  // what the stand-in draws in place of pictures
    VideoControlMode mode = VideoControlMode::Hidden;
    Rgba8 background;
    double lengthSeconds = 0;
    double positionSeconds = 0;
};

class FullScreenVideo : public StandIn {
public:
    static FullScreenVideo& Instance();

    // Plays content/videos/<name>. A new play ends the one running first.
    void Play(const std::string& name, VideoControlMode mode, Rgba8 background = {0, 0, 0, 255});
    VideoState State() const;
    bool IsPlaying() const { return mState.playing; }

    // A touch on the video: ends it in CancelOnInput mode, ignored otherwise.
    void Tap();
    // The close control of the Full and Minimal modes.
    void Stop();

    // Raised on a later frame when a video ends, with its name (also for a missing file).
    SdkEvent<std::string> onFinished;

    // Once a frame (ServicePump "sdk.video"): ends the video when its time is up.
    void Poll();

    void Reset();

    static constexpr size_t kMaxFileBytes = 64 * 1024;
    static constexpr double kMaxLengthSeconds = 3600;

private:
    void Finish();

    VideoState mState;
    double mStart = 0;
};

}  // namespace engine::sdk
