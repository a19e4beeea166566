#include "core/VideoAdapter.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace dt {

void VideoAdapter::PlayVideo(engine::sdk::VideoControlMode playMode, const std::string& VideoName) {
    std::string video = VideoName.empty() ? kDefaultVideo : VideoName;
    auto& player = engine::sdk::FullScreenVideo::Instance();
    // The player ends a running video before the new one and reports that end later; when both
    // have the same name, that report must not end the new one.
    if (player.IsPlaying() && player.State().name == video) ++mStaleEnds;
    mVideo = video;
    mPlaying = true;
    engine::Log::Debug("VideoAdapter PlayVideo " + mVideo);
    player.Play(mVideo, playMode, {0, 0, 0, 255});
}

void VideoAdapter::OnEnable() {
    auto& player = engine::sdk::FullScreenVideo::Instance();
    // An end reported while this adapter was disabled was not heard.
    if (mPlaying && !(player.IsPlaying() && player.State().name == mVideo)) {
        mPlaying = false;
        mStaleEnds = 0;
    }
    player.onFinished.Add(this, [this](const std::string& video) {
        if (!mPlaying || video != mVideo) return;
        if (mStaleEnds > 0) {
            --mStaleEnds;
            return;
        }
        mPlaying = false;
    });
}

void VideoAdapter::OnDisable() {
    engine::sdk::FullScreenVideo::Instance().onFinished.Remove(this);
}

void VideoAdapter::OnDestroy() {
    ReleaseInstance();
}

}  // namespace dt
