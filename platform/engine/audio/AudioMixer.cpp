/*
 * Holds the mixer's groups and named parameters and works out the gain a group ends up with.
 * Groups lie in one vector and point to their parent by index; AddGroup accepts only a parent that
 * already exists, so GroupGain can multiply volumes up to Master. A parameter tied to a group acts
 * on that group's volume, one without a group keeps its own value. Load adds groups before
 * parameters, because parameters look up their group by name.
 */
#include "platform/engine/audio/AudioMixer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"

namespace engine::audio {

namespace {
// Groups are visited up to the root; bounds the walk even if the tree were edited into a loop.
constexpr int kMaxDepth = 64;
// Applied to groups and parameters separately; Master counts as one of the groups.
constexpr size_t kMaxEntries = 256;
}  // namespace

AudioMixer::AudioMixer() {
    // Must stay at index 0: it is the default parent, and its parent of -1 is what ends the walk
    // in GroupGain.
    mGroups.push_back(Group{"Master", -1, 0.0f});
}

int AudioMixer::AddGroup(std::string name, int parent, float volumeDb) {
    if (parent < 0 || parent >= GroupCount() || FindGroup(name) >= 0 || mGroups.size() >= kMaxEntries) {
        DT_LOG_ERROR("AudioMixer: group '{}' not added (bad parent, duplicate name or too many groups)",
                     name);
        return -1;
    }
    // Groups are only appended, so an index handed out stays valid.
    mGroups.push_back(Group{std::move(name), parent, std::clamp(volumeDb, kMinDb, kMaxDb)});
    return GroupCount() - 1;
}

int AudioMixer::FindGroup(std::string_view name) const {
    for (int i = 0; i < GroupCount(); ++i)
        if (mGroups[i].name == name) return i;
    return -1;
}

// The pointer is good only until the next AddGroup, which may move the vector's storage.
const AudioMixer::Group* AudioMixer::GetGroup(int index) const {
    return index >= 0 && index < GroupCount() ? &mGroups[index] : nullptr;
}

bool AudioMixer::ExposeGroupVolume(std::string parameter, int group) {
    if (!GetGroup(group) || Find(parameter) || mParameters.size() >= kMaxEntries) {
        DT_LOG_ERROR("AudioMixer: parameter '{}' not exposed", parameter);
        return false;
    }
    // The volume at this moment becomes the authored value that ClearFloat goes back to, so set
    // the group's starting volume before exposing it.
    const float v = mGroups[group].volumeDb;
    mParameters.push_back(Parameter{std::move(parameter), group, v, v});
    return true;
}

bool AudioMixer::ExposeValue(std::string parameter, float initial) {
    if (Find(parameter) || !std::isfinite(initial) || mParameters.size() >= kMaxEntries) {
        DT_LOG_ERROR("AudioMixer: parameter '{}' not exposed", parameter);
        return false;
    }
    mParameters.push_back(Parameter{std::move(parameter), -1, initial, initial});
    return true;
}

AudioMixer::Parameter* AudioMixer::Find(std::string_view name) {
    for (Parameter& p : mParameters)
        if (p.name == name) return &p;
    return nullptr;
}

const AudioMixer::Parameter* AudioMixer::Find(std::string_view name) const {
    // The cast is sound because the other Find only reads; it is non-const just for the pointer it
    // returns.
    return const_cast<AudioMixer*>(this)->Find(name);
}

bool AudioMixer::SetFloat(std::string_view parameter, float value) {
    Parameter* p = Find(parameter);
    if (!p || !std::isfinite(value)) return false;
    // Only group volumes are clamped, so 35 is stored as 20, while a plain value such as 5000 is
    // kept as given.
    if (p->group >= 0) {
        value = std::clamp(value, kMinDb, kMaxDb);
        mGroups[p->group].volumeDb = value;
    }
    p->value = value;
    return true;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& value) const {
    const Parameter* p = Find(parameter);
    if (!p) return false;
    // Read from the group because two parameters may drive the same one; p->value would miss a
    // change made through the other.
    value = p->group >= 0 ? mGroups[p->group].volumeDb : p->value;
    return true;
}

bool AudioMixer::ClearFloat(std::string_view parameter) {
    Parameter* p = Find(parameter);
    // Goes through SetFloat so that the group's volume is restored along with the parameter.
    return p && SetFloat(parameter, p->authored);
}

float AudioMixer::DbToLinear(float db) {
    // Written as a negated test so that NaN also gives silence. At -80 the result is exactly 0,
    // where the formula would give 0.0001.
    if (!(db > kMinDb)) return 0.0f;
    // 20 dB is a factor of 10: 0 gives 1, -20 gives 0.1, 20 gives 10.
    return std::pow(10.0f, std::min(db, kMaxDb) / 20.0f);
}

// A group at -6 dB under Master at -6 dB gets about 0.501 * 0.501 = 0.251. One silent group on the
// way up makes the whole product 0.
float AudioMixer::GroupGain(int group) const {
    float gain = 1.0f;
    for (int depth = 0; GetGroup(group) && depth < kMaxDepth; ++depth) {
        gain *= DbToLinear(mGroups[group].volumeDb);
        group = mGroups[group].parent;
    }
    return gain;
}

void AudioMixer::Load(const nlohmann::json& asset) {
    // value() throws when a key is present with the wrong type, such as a string for "volume".
    // What was added before the throw stays; later groups and all exposed entries are then left
    // out.
    try {
        LoadEntries(asset);
    } catch (const nlohmann::json::exception& e) {
        DT_LOG_ERROR("AudioMixer: asset has a value of the wrong type ({}); rest skipped", e.what());
    }
}

void AudioMixer::LoadEntries(const nlohmann::json& asset) {
    if (!asset.is_object()) {
        DT_LOG_ERROR("AudioMixer: asset is not an object");
        return;
    }
    if (auto it = asset.find("groups"); it != asset.end() && it->is_array()) {
        for (const auto& g : *it) {
            if (!g.is_object() || !g.contains("name") || !g["name"].is_string()) {
                DT_LOG_ERROR("AudioMixer: group entry without a name skipped");
                continue;
            }
            const std::string parentName = g.value("parent", std::string("Master"));
            const float volume = g.value("volume", 0.0f);
            // Only groups added so far are found, so a parent has to be listed before its
            // children.
            const int parent = FindGroup(parentName);
            if (parent < 0) {
                DT_LOG_ERROR("AudioMixer: group '{}' names unknown parent '{}'", g["name"].get<std::string>(),
                             parentName);
                continue;
            }
            const std::string name = g["name"].get<std::string>();
            // Master already exists and AddGroup would refuse it as a duplicate, so its entry only
            // sets the volume. Without a "parent" key it names itself as parent, which passes the
            // lookup above.
            if (name == "Master")
                mGroups[0].volumeDb = std::clamp(volume, kMinDb, kMaxDb);
            else
                AddGroup(name, parent, volume);
        }
    }
    if (auto it = asset.find("exposed"); it != asset.end() && it->is_array()) {
        for (const auto& e : *it) {
            if (!e.is_object() || !e.contains("name") || !e["name"].is_string()) {
                DT_LOG_ERROR("AudioMixer: exposed entry without a name skipped");
                continue;
            }
            const std::string name = e["name"].get<std::string>();
            // When an entry has both a group name and a value, the group wins and the value is
            // ignored.
            if (e.contains("group") && e["group"].is_string()) {
                const int group = FindGroup(e["group"].get<std::string>());
                if (group < 0)
                    DT_LOG_ERROR("AudioMixer: parameter '{}' names an unknown group", name);
                else
                    ExposeGroupVolume(name, group);
            } else if (e.contains("value") && e["value"].is_number()) {
                ExposeValue(name, e["value"].get<float>());
            } else {
                DT_LOG_ERROR("AudioMixer: parameter '{}' has neither a group nor a value", name);
            }
        }
    }
}

}  // namespace engine::audio
