// AudioClipLibrary: the clips of the game's content, by name, read from a JSON clip list:
// {"clips": [{"name": "BUTTON_CLICK", "file": "ui/click.wav"},
//            {"name": "BUS_ENGINE", "tone": 110, "length": 2.0},
//            {"name": "MAIN_BG", "length": 95.5}]}
// Files are WAV, relative to the list's folder and never outside it, read and checked by LoadList
// and converted to samples on first Get. Bad entries are logged and skipped.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/audio/AudioClip.h"

namespace engine::audio {

class AudioClipLibrary {
public:
    // Adds the list's clips; returns how many were added.
    int LoadList(const std::string& listPath);
    void Add(std::shared_ptr<AudioClip> clip);
    // Null (logged once per call) when there is no clip of that name. A clip from a WAV file is
    // converted to samples here, on its first Get (main thread, before any voice holds it).
    std::shared_ptr<const AudioClip> Get(std::string_view name) const;
    size_t Count() const { return mClips.size(); }

private:
    std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> mClips;
};

}  // namespace engine::audio
