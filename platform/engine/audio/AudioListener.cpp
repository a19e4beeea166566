/*
 * Keeps the enabled listeners in the order they were enabled, so Current gives the earliest one
 * still enabled, or null. The destructor removes the listener again, which does nothing if
 * OnDisable already did.
 */
#include "platform/engine/audio/AudioListener.h"

#include <algorithm>
#include <vector>

#include "platform/engine/audio/AudioModule.h"

namespace engine {

namespace {
std::vector<AudioListener*>& Enabled() {
    // Never freed, so a listener destroyed late at exit still finds the list.
    static auto* list = new std::vector<AudioListener*>();
    return *list;
}
void Forget(AudioListener* l) {
    auto& list = Enabled();
    list.erase(std::remove(list.begin(), list.end(), l), list.end());
}
}  // namespace

AudioListener::~AudioListener() {
    Forget(this);
}

void AudioListener::OnEnable() {
    RegisterAudioComponents();
    Enabled().push_back(this);
}

void AudioListener::OnDisable() {
    Forget(this);
}

AudioListener* AudioListener::Current() {
    return Enabled().empty() ? nullptr : Enabled().front();
}

}  // namespace engine
