// AnimationCurve: keyframes with in/out tangents, evaluated as cubic Hermite segments, with a wrap
// mode before the first and after the last key. Used by curve-driven tweens, camera moves and clips.
// A curve (and a list of curves) is also a component field kind: content gives the FromJson object
// or a bare key array; a malformed key list is refused as a whole (the loader logs it and keeps the
// default), and Instantiate copies the keys.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/ComponentType.h"

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;   // slope arriving at the key (value per second)
    float outTangent = 0;  // slope leaving the key; an infinite tangent makes the segment a step
};

enum class WrapMode { Clamp, Loop, PingPong };

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // An empty curve evaluates to 0, a single key to its value.
    float Evaluate(float time) const;
    // The same value; `segment` (start it at 0) keeps the key found last time, so a playhead that
    // stays in or moves on from its segment finds its keys without a search.
    float Evaluate(float time, uint16_t& segment) const;

    // Keeps keys sorted by time; a key at an existing time replaces it. Returns its index.
    int AddKey(const Keyframe& key);
    const std::vector<Keyframe>& keys() const { return mKeys; }
    int length() const { return static_cast<int>(mKeys.size()); }

    WrapMode preWrapMode = WrapMode::Clamp;
    WrapMode postWrapMode = WrapMode::Clamp;

    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

    // {"keys":[{"time":0,"value":0,"inTangent":0,"outTangent":1},...],
    //  "preWrapMode":"clamp"|"loop"|"pingPong","postWrapMode":...}. Bad entries are logged and skipped.
    static AnimationCurve FromJson(const nlohmann::json& j);
    // Strict form for content fields and clips: the object above or a bare key array. Any bad key,
    // wrap name or shape gives false with `error` set and leaves `out` as it was.
    static bool TryFromJson(const nlohmann::json& j, AnimationCurve& out, std::string& error);
    nlohmann::json ToJson() const;

private:
    std::vector<Keyframe> mKeys;
};

template <>
const ValueOps& OpsOf<AnimationCurve>();

}  // namespace engine
