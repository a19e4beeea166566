// AudioMixerGroup and AudioMixer: the values the game keeps in its fields for the mixer asset and
// its groups (by name; content writes the name as a string). There is one mixer per run, loaded by
// AudioService from the content; an AudioMixer value reaches it whatever its name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/ComponentType.h"

namespace engine {

struct AudioMixerGroup {
    std::string name;
    bool empty() const { return name.empty(); }
    bool operator==(const AudioMixerGroup&) const = default;
    // The group's index in the mixer, -1 for none or an unknown name.
    int Index() const;
};

struct AudioMixer {
    std::string name;
    // Exposed parameters (group volumes in dB). False when the name is unknown or the value bad.
    bool SetFloat(std::string_view parameter, float value) const;
    bool GetFloat(std::string_view parameter, float& value) const;
    bool ClearFloat(std::string_view parameter) const;
    // Groups whose name or path ("Master/Music/Music_Menu") contains subPath.
    std::vector<AudioMixerGroup> FindMatchingGroups(std::string_view subPath) const;
    bool operator==(const AudioMixer&) const = default;
};

template <>
const ValueOps& OpsOf<AudioMixerGroup>();
template <>
const ValueOps& OpsOf<AudioMixer>();

}  // namespace engine
