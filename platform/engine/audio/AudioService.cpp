/*
 * Holds one audio state for the whole process, built on first access and never freed, and fills it
 * from the content folder the first time the system or the clips are asked for. Each frame, Update
 * pushes source settings to their voices, places the listener, and then lets the system mix and
 * advance, so the mix hears this frame's positions. Without a current listener the last listener
 * pose stays in use.
 */
#include "platform/engine/audio/AudioService.h"

#include <nlohmann/json.hpp>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/audio/AudioListener.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/io/Files.h"
#include "platform/engine/io/Paths.h"

namespace engine {

namespace {
struct State {
    audio::AudioSystem system;
    audio::AudioClipLibrary clips;
    bool loaded = false;
};
// Outlives every World, so sources destroyed late still find it.
State& S() {
    static auto* s = new State();
    return *s;
}
void EnsureLoaded() {
    State& s = S();
    if (s.loaded) return;
    // Set before loading, so a call back into System() or Clips() during the load does not start
    // it again.
    s.loaded = true;
    AudioService::LoadContent();
}
}  // namespace

audio::AudioSystem& AudioService::System() {
    EnsureLoaded();
    return S().system;
}

audio::AudioClipLibrary& AudioService::Clips() {
    EnsureLoaded();
    return S().clips;
}

void AudioService::SetOutput(std::unique_ptr<audio::AudioOutput> output) {
    S().system.SetOutput(std::move(output));
}

void AudioService::LoadContent() {
    State& s = S();
    s.loaded = true;
    const std::string dir = Paths::ContentDir() + "/audio";
    const std::string mixerPath = dir + "/mixer.json";
    // A reload starts from a fresh mixer, so old groups do not linger when the file is gone or
    // unreadable.
    s.system.Mixer() = audio::AudioMixer();
    if (Files::Exists(mixerPath)) {
        auto text = Files::ReadAllText(mixerPath, 1u << 20);
        // Starts as discarded, so a failed read and a failed parse (exceptions are off) reach the
        // same error branch.
        nlohmann::json json(nlohmann::json::value_t::discarded);
        if (text) json = nlohmann::json::parse(*text, nullptr, false);
        if (json.is_discarded())
            DT_LOG_ERROR("AudioService: {} is not readable JSON; the mixer has only its master group",
                         mixerPath);
        else
            s.system.Mixer().Load(json);
    }
    const std::string clipsPath = dir + "/clips.json";
    if (Files::Exists(clipsPath)) s.clips.LoadList(clipsPath);
}

void AudioService::Update(double realDt) {
    audio::AudioSystem& system = System();
    AudioSource::SyncAll();
    if (AudioListener* listener = AudioListener::Current())
        system.SetListener(listener->transform()->position(), listener->transform()->rotation());
    system.Update(realDt);
}

}  // namespace engine
