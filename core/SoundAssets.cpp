/*
 * Gives the sound code its audio services from the current world and loads their content on demand
 * from the audio folder. Clip resolves names through a library whose list is read at the first
 * request, while EnsureMixer loads a mixer only while at most one group exists. A mixer that fails
 * to load is logged and the function returns, so a later call tries again.
 */
#include "core/SoundAssets.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

#include "platform/engine/AudioClipLibrary.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"
#include "platform/engine/World.h"

namespace dt::sound {
namespace {

constexpr size_t kMaxMixerBytes = 256u * 1024u;

// Asset names come from content, which may arrive in a bundle: a plain name only, so the path
// built from it stays in the audio folder.
bool PlainName(const std::string& name) {
    // A name like "../x" fails on the dot and the slash. The unsigned char parameter keeps isalnum
    // defined for bytes above 127.
    return !name.empty() && name.size() <= 128 && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '-';
    });
}

struct Clips {
    engine::audio::AudioClipLibrary library;
    bool listRead = false;
};

}  // namespace

engine::audio::AudioSystem& System() {
    return engine::World::Current().Service<engine::audio::AudioSystem>();
}

engine::audio::AudioClipLibrary& ClipLibrary() {
    return engine::World::Current().Service<Clips>().library;
}

std::shared_ptr<const engine::audio::AudioClip> Clip(const engine::AssetRef& clip) {
    if (clip.empty()) return nullptr;
    auto& clips = engine::World::Current().Service<Clips>();
    // The flag is set before loading, so a missing or empty list is not read again on every
    // request. A library already filled through ClipLibrary() is left as it is.
    if (!clips.listRead && clips.library.Count() == 0) {
        clips.listRead = true;
        clips.library.LoadList(engine::Paths::ContentDir() + "/audio/clips.json");
    }
    return clips.library.Get(clip.name);
}

void EnsureMixer(const engine::AssetRef& mixer) {
    engine::audio::AudioMixer& m = System().Mixer();
    if (m.GroupCount() > 1 || mixer.empty()) return;
    if (!PlainName(mixer.name)) {
        DT_LOG_ERROR("Sound: mixer name '{}' is not a plain asset name", mixer.name);
        return;
    }
    const std::string path = engine::Paths::ContentDir() + "/audio/" + mixer.name + ".json";
    const std::optional<std::string> text = engine::Files::ReadAllText(path, kMaxMixerBytes);
    if (!text) {
        DT_LOG_ERROR("Sound: cannot read mixer '{}'", path);
        return;
    }
    // With exceptions turned off, malformed text gives a discarded value, which is not an object,
    // so the check below catches both cases.
    const nlohmann::json asset = nlohmann::json::parse(*text, nullptr, false);
    if (!asset.is_object()) {
        DT_LOG_ERROR("Sound: mixer '{}' is not a JSON object", path);
        return;
    }
    m.Load(asset);
}

}  // namespace dt::sound
