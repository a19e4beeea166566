// AudioClipLibrary: the clips of the game's content, by name, read from a JSON clip list:
// {"clips": [{"name": "BUTTON_CLICK", "file": "ui/click.wav"},
//            {"name": "BUS_ENGINE", "tone": 110, "length": 2.0},
//            {"name": "MAIN_BG", "length": 95.5}]}
// Files are WAV, relative to the list's folder and never outside it. LoadList reads and checks the
// head of each (format, chunks, length); the samples are read on the clip's first Get. Bad entries
// are logged and skipped.
#pragma once

#include <filesystem>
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
    // Null (logged once per call) when there is no clip of that name. A clip from a WAV file gets
    // its samples here, on its first Get (main thread, before any voice holds it): the file is
    // read whole and converted; a file gone or changed since the list was read is logged and the
    // clip plays silent.
    std::shared_ptr<const AudioClip> Get(std::string_view name) const;
    size_t Count() const { return mClips.size(); }

private:
    void ReadSamples(AudioClip& clip) const;

    std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> mClips;
    // Files of the clips whose samples are not read yet.
    mutable std::map<std::string, std::filesystem::path, std::less<>> mFiles;
};

}  // namespace engine::audio
