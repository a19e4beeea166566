// VideoAdapter: plays a video file shipped with the application full screen on a black background,
// through the platform's full-screen player. The player runs beside the frame loop: IsPlaying()
// holds from PlayVideo until the player reports the end (a missing file ends on the next frame),
// and a caller that must continue after the video waits for it, e.g. in a routine:
//   VideoAdapter::Instance()->PlayVideo(VideoControlMode::Hidden, "");
//   co_await engine::WaitUntil([] { return !VideoAdapter::Instance()->IsPlaying(); });
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneSingleton.h"
#include "platform/sdk/FullScreenVideo.h"

namespace dt {

class VideoAdapter : public engine::Component,
                     public engine::SceneSingleton<VideoAdapter, engine::singleton::kFind> {
    ENGINE_COMPONENT(VideoAdapter, engine::Component)

    static constexpr const char* kDefaultVideo = "DorvanTolvar.mp4";

    // Plays VideoName, or the start video when VideoName is empty. The game passes Hidden (3): no
    // controls and no cancel.
    void PlayVideo(engine::sdk::VideoControlMode playMode, const std::string& VideoName);
    bool IsPlaying() const { return mPlaying; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    std::string mVideo;  // the video this adapter started, until its end is reported
    bool mPlaying = false;
    int mStaleEnds = 0;  // reports still to come of earlier plays of the same file
};

}  // namespace dt
