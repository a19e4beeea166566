/*
 * Connects the mixer values kept in the game's fields to the one mixer AudioService holds, and
 * supplies the operations that read them from JSON and copy them. The engine-level AudioMixer
 * forwards its calls without looking at its own name. A group is looked up by name on each Index
 * call, so the field holds no index.
 */
#include "platform/engine/audio/AudioMixerGroup.h"

#include <nlohmann/json.hpp>

#include "platform/engine/audio/AudioService.h"

namespace engine {

namespace {
// A value held as a name: a JSON string (or null for none) of bounded size.
template <class V>
const ValueOps& NameOps(const char* typeName) {
    // One table for each V, made on the first call and never freed; typeName counts only on that
    // call.
    static const ValueOps* ops =
        new ValueOps{typeName,
                     [](const nlohmann::json& j, void* dst, ReadContext&, std::string& error) {
                         if (j.is_null()) {
                             static_cast<V*>(dst)->name.clear();
                             return true;
                         }
                         // The length is checked through a reference, before any copy; on failure
                         // dst keeps its old name.
                         if (!j.is_string() || j.get_ref<const std::string&>().size() > 256) {
                             error = "expected a name";
                             return false;
                         }
                         static_cast<V*>(dst)->name = j.get<std::string>();
                         return true;
                     },
                     [](const void* src, void* dst, const CopyContext&) {
                         *static_cast<V*>(dst) = *static_cast<const V*>(src);
                     }};
    return *ops;
}

// Walks from the group to the root and puts each name in front: "Music_Menu", then
// "Music/Music_Menu", then "Master/Music/Music_Menu". An index below 0 gives an empty path.
std::string GroupPath(const audio::AudioMixer& mixer, int index) {
    std::string path;
    for (int depth = 0; index >= 0 && depth < 64; ++depth) {
        const audio::AudioMixer::Group* g = mixer.GetGroup(index);
        if (!g) break;
        path = path.empty() ? g->name : g->name + "/" + path;
        index = g->parent;
    }
    return path;
}
}  // namespace

template <>
const ValueOps& OpsOf<AudioMixerGroup>() {
    return NameOps<AudioMixerGroup>("mixer group");
}
template <>
const ValueOps& OpsOf<AudioMixer>() {
    return NameOps<AudioMixer>("mixer");
}

int AudioMixerGroup::Index() const {
    // An empty name means no group and is answered without asking the service. GroupGain takes the
    // resulting -1 as gain 1.
    return name.empty() ? -1 : AudioService::System().Mixer().FindGroup(name);
}

bool AudioMixer::SetFloat(std::string_view parameter, float value) const {
    return AudioService::System().Mixer().SetFloat(parameter, value);
}

bool AudioMixer::GetFloat(std::string_view parameter, float& value) const {
    return AudioService::System().Mixer().GetFloat(parameter, value);
}

bool AudioMixer::ClearFloat(std::string_view parameter) const {
    return AudioService::System().Mixer().ClearFloat(parameter);
}

std::vector<AudioMixerGroup> AudioMixer::FindMatchingGroups(std::string_view subPath) const {
    const audio::AudioMixer& mixer = AudioService::System().Mixer();
    std::vector<AudioMixerGroup> out;
    // The text may match anywhere in the path, so "Music" also returns the groups below Music, and
    // an empty subPath returns every group. Results come in index order.
    for (int i = 0; i < mixer.GroupCount(); ++i)
        if (GroupPath(mixer, i).find(subPath) != std::string::npos) out.push_back({mixer.GetGroup(i)->name});
    return out;
}

}  // namespace engine
