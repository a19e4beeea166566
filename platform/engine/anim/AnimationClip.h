// AnimationClip: curves over time on the transforms and interface values below an animator, and the
// clip's events. Clips are content: content/clips/<name>.json, named by an animator state's "clip".
//
// {
//   "name": "Walk", "length": 1.0, "loop": true,
//   "curves": [
//     {"path": "Hips/LegL", "property": "localRotation",          // Euler degrees: x, y, z
//      "x": {"keys": [{"time": 0, "value": 30}, {"time": 0.5, "value": -30}]}, "y": [...], "z": [...]},
//     {"path": "Hips", "property": "localPosition", "y": [...]},  // also localScale
//     {"path": "", "property": "active", "value": [...]},        // the animator's own object
//     {"path": "Panel", "property": "alpha", "value": [...]},    // canvas group
//     {"path": "Panel/Bar", "property": "color", "r": [...], "a": [...]},  // graphic or sprite
//     {"path": "Panel/Bar", "property": "fillAmount", "value": [...]},
//     {"path": "Panel", "property": "anchoredPosition", "x": [...]},     // also sizeDelta
//   ],
//   "events": [{"time": 0.5, "function": "cbStep", "int": 2}]   // normalised, as in a state
// }
// Key times are seconds of the clip. A channel without a curve keeps the target's current value;
// a target without a curve in the playing clips is left alone.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/anim/AnimationCurve.h"
#include "platform/engine/anim/AnimatorController.h"

namespace engine {

enum class ClipProperty : uint8_t {
    LocalPosition,
    LocalRotation,
    LocalScale,
    Active,
    Alpha,
    Color,
    FillAmount,
    AnchoredPosition,
    SizeDelta,
};
constexpr bool IsBoneProperty(ClipProperty p) {
    return p <= ClipProperty::LocalScale;
}
// Number of channels of a property (x y z, r g b a, or one value).
int ChannelCount(ClipProperty p);
const char* PropertyName(ClipProperty p);

struct ClipCurve {
    std::string path;  // below the animator's object; "" is the object itself
    ClipProperty property = ClipProperty::LocalPosition;
    uint8_t channelMask = 0;  // bit i: channels[i] has a curve
    std::array<AnimationCurve, 4> channels;
};

class AnimationClip {
public:
    // Null (with a log line) when the content is not a clip; bad curves are logged and skipped.
    static std::shared_ptr<const AnimationClip> FromJson(const nlohmann::json& j, std::string_view label);

    std::string name;
    float length = 1;  // seconds
    bool loop = false;
    std::vector<ClipCurve> curves;
    std::vector<AnimationEvent> events;  // sorted by time
};

// Clips by asset name: content/clips/<name>.json read once and shared; Add takes precedence.
class ClipLibrary {
public:
    static std::shared_ptr<const AnimationClip> Load(std::string_view name);
    static void Add(const std::string& name, std::shared_ptr<const AnimationClip> clip);
    static void Clear();
    static constexpr size_t kMaxFileBytes = 4u * 1024u * 1024u;
};

}  // namespace engine
