// AudioMixer: a tree of groups, each with a volume in decibels, and exposed float parameters set
// and read by name. A parameter either drives a group's volume (dB, clamped to -80..20, where
// -80 is silence) or is a plain value an effect reads (a filter cut-off). Group 0 is "Master".
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace engine::audio {

class AudioMixer {
public:
    static constexpr float kMinDb = -80.0f;
    static constexpr float kMaxDb = 20.0f;

    struct Group {
        std::string name;
        int parent = -1;
        float volumeDb = 0.0f;
    };

    AudioMixer();

    // Returns the new group's index, or -1 (logged) for a bad parent or a duplicate name.
    int AddGroup(std::string name, int parent = 0, float volumeDb = 0.0f);
    int FindGroup(std::string_view name) const;
    const Group* GetGroup(int index) const;
    int GroupCount() const { return int(mGroups.size()); }

    bool ExposeGroupVolume(std::string parameter, int group);
    bool ExposeValue(std::string parameter, float initial);

    // False (and nothing changes) when no parameter has that name or the value is not finite.
    bool SetFloat(std::string_view parameter, float value);
    bool GetFloat(std::string_view parameter, float& value) const;
    // Back to the value the mixer was authored with.
    bool ClearFloat(std::string_view parameter);

    // Linear gain of a group including its parents; 1 for no group (-1).
    float GroupGain(int group) const;

    static float DbToLinear(float db);

    // {"groups": [{"name", "parent", "volume"}], "exposed": [{"name", "group"} | {"name", "value"}]}
    // Wrong entries are logged and skipped.
    void Load(const nlohmann::json& asset);

private:
    struct Parameter {
        std::string name;
        int group = -1;  // -1: a plain value
        float value = 0.0f;
        float authored = 0.0f;
    };
    void LoadEntries(const nlohmann::json& asset);
    Parameter* Find(std::string_view name);
    const Parameter* Find(std::string_view name) const;

    std::vector<Group> mGroups;
    std::vector<Parameter> mParameters;
};

}  // namespace engine::audio
