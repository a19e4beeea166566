#include "platform/sdk/FullScreenVideo.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"
#include "platform/engine/io/Paths.h"

namespace engine::sdk {

namespace {

namespace fs = std::filesystem;

// A shipped file name: no folders, no parent steps, no hidden files.
bool ValidName(const std::string& name) {
    if (name.empty() || name.size() > 128 || name[0] == '.') return false;
    // The cast keeps bytes above 0x7F, as in UTF-8 names, from comparing as negative where char is
    // signed and being refused with the control characters.
    for (char c : name)
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
    return name.find("..") == std::string::npos;
}

struct VideoFile {
    double seconds = 0;
    std::string caption;
};

// Reads the stand-in format: {"format": "dt-video", "seconds": 12.5, "caption": "..."}.
bool ReadVideo(const std::string& name, VideoFile& out, std::string& why) {
    std::string path = Paths::ContentDir() + "/videos/" + name;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        why = "no such file";
        return false;
    }
    // Checking the size before reading avoids loading a huge file; exactly 65536 bytes still
    // passes.
    auto size = fs::file_size(path, ec);
    if (ec || size > FullScreenVideo::kMaxFileBytes) {
        why = "file too large";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    auto j = nlohmann::json::parse(ss.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object() || j.value("format", std::string()) != "dt-video") {
        why = "not a dt-video file";
        return false;
    }
    // Zero and 3600 are both accepted; a video of zero length ends at the first Poll.
    auto s = j.find("seconds");
    if (s == j.end() || !s->is_number() || !std::isfinite(s->get<double>()) || s->get<double>() < 0 ||
        s->get<double>() > FullScreenVideo::kMaxLengthSeconds) {
        why = "length missing or out of range";
        return false;
    }
    out.seconds = s->get<double>();
    auto c = j.find("caption");
    if (c != j.end() && c->is_string()) out.caption = c->get<std::string>().substr(0, 512);
    return true;
}

const char* ModeName(VideoControlMode m) {
    switch (m) {
        case VideoControlMode::Full:
            return "Full";
        case VideoControlMode::Minimal:
            return "Minimal";
        case VideoControlMode::CancelOnInput:
            return "CancelOnInput";
        case VideoControlMode::Hidden:
            return "Hidden";
    }
    return "Hidden";
}

}  // namespace

FullScreenVideo& FullScreenVideo::Instance() {
    static FullScreenVideo instance;
    return instance;
}

void FullScreenVideo::Play(const std::string& name, VideoControlMode mode, Rgba8 background) {
    mCalls.Add("Play", {name, ModeName(mode),
                        fmt::format("{},{},{},{}", background.r, background.g, background.b, background.a)});
    // The running video ends before the new name is checked, so a Play that then fails still stops
    // it, and both names are reported.
    if (mState.playing) Finish();
    VideoFile file;
    std::string why = "invalid file name";
    if (!ValidName(name) || !ReadVideo(name, file, why)) {
        // A refused name is replaced in the log, as it may hold control characters.
        DT_LOG_ERROR("FullScreenVideo: cannot play {}: {}; ends at once",
                     ValidName(name) ? name : "(invalid name)", why);
        Later([this, name] { onFinished.Raise(name); });
        return;
    }
    mState = VideoState{true, name, file.caption, mode, background, file.seconds, 0};
    mStart = Clock::RealSeconds();
    DT_LOG_INFO("FullScreenVideo: playing {} ({} s)", name, file.seconds);
}

VideoState FullScreenVideo::State() const {
    VideoState s = mState;
    // The stored position stays 0; the real one is worked out here and held between 0 and the
    // length, so 20 s into a 12.5 s video reads 12.5.
    if (s.playing)
        s.positionSeconds = std::min(s.lengthSeconds, std::max(0.0, Clock::RealSeconds() - mStart));
    return s;
}

void FullScreenVideo::Tap() {
    mCalls.Add("Tap");
    if (mState.playing && mState.mode == VideoControlMode::CancelOnInput) Finish();
}

void FullScreenVideo::Stop() {
    mCalls.Add("Stop");
    if (mState.playing && (mState.mode == VideoControlMode::Full || mState.mode == VideoControlMode::Minimal))
        Finish();
}

void FullScreenVideo::Poll() {
    if (mState.playing && Clock::RealSeconds() - mStart >= mState.lengthSeconds) Finish();
}

void FullScreenVideo::Finish() {
    // The name is copied before the state is cleared because the deferred call needs it, and by
    // then mState may already describe another video.
    std::string name = mState.name;
    mState = VideoState{};
    Later([this, name] { onFinished.Raise(name); });
}

void FullScreenVideo::Reset() {
    DropPending();
    mCalls.Clear();
    mState = VideoState{};
    mStart = 0;
    onFinished.Clear();
}

}  // namespace engine::sdk
