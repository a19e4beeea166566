/*
 * Stores keyframes in time order, evaluates them as cubic segments and converts them to and from
 * JSON. Evaluation first wraps the time into the key range, then finds the pair of keys around it
 * and blends them. AddKey is the one place that inserts keys, so the constructor, the factories
 * and both readers share its ordering, finiteness and size rules. FromJson skips what it cannot
 * read, while TryFromJson refuses the whole curve and is the form used for component fields.
 */
#include "platform/engine/anim/AnimationCurve.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"

namespace engine {
namespace {

// Must stay within uint16_t, because Evaluate hands key indices back in that type.
constexpr size_t kMaxKeys = 4096;

// Blends two neighbouring keys, with s running from 0 at a to 1 at b. With values 0 and 10, flat
// tangents and s = 0.5, the weight of b is -0.25 + 0.75 = 0.5, giving 5.
float Hermite(const Keyframe& a, const Keyframe& b, float t) {
    float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    // An infinite tangent on either facing side holds a's value for the whole segment; the jump
    // comes when time reaches b.
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
    float s = (t - a.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    // Tangents are slopes per second, so they are scaled by the segment's duration to match s.
    float m0 = a.outTangent * dt, m1 = b.inTangent * dt;
    return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * m0 + (-2 * s3 + 3 * s2) * b.value +
           (s3 - s2) * m1;
}

// Maps a time outside [start, end] back into it according to the wrap mode.
float Wrap(WrapMode mode, float t, float start, float end) {
    float span = end - start;
    if (mode == WrapMode::Clamp || span <= 0) return std::clamp(t, start, end);
    float rel = t - start;
    if (mode == WrapMode::Loop) {
        // fmod keeps the sign of its first argument, hence the correction. With keys spanning 1 to
        // 3, time 3.5 maps to 1.5, and time 0.5 gives -0.5 + 2 = 1.5 and maps to 2.5.
        float r = std::fmod(rel, span);
        if (r < 0) r += span;
        return start + r;
    }
    // A full cycle is there and back, twice the span, and its second half is mirrored. With keys
    // spanning 1 to 3, time 4 gives r = 3, which folds to 4 - 3 = 1 and maps to 2.
    float r = std::fmod(rel, 2 * span);
    if (r < 0) r += 2 * span;
    return start + (r <= span ? r : 2 * span - r);
}

// A missing key means clamp without a warning; an unknown value also gives clamp but is logged.
WrapMode ParseWrap(const nlohmann::json& j, const char* key) {
    if (!j.contains(key)) return WrapMode::Clamp;
    const auto& v = j[key];
    if (v.is_string()) {
        auto s = v.get<std::string>();
        if (s == "loop") return WrapMode::Loop;
        if (s == "pingPong") return WrapMode::PingPong;
        if (s == "clamp") return WrapMode::Clamp;
    }
    DT_LOG_WARNING("AnimationCurve: unknown {} {}, using clamp", key, v.dump());
    return WrapMode::Clamp;
}

const char* WrapName(WrapMode m) {
    switch (m) {
        case WrapMode::Loop:
            return "loop";
        case WrapMode::PingPong:
            return "pingPong";
        default:
            return "clamp";
    }
}

float ReadTangent(const nlohmann::json& k, const char* key) {
    if (!k.contains(key)) return 0;
    const auto& v = k[key];
    if (v.is_number()) return v.get<float>();
    // JSON has no infinity; a stepped key writes "inf".
    if (v.is_string() && (v == "inf" || v == "Infinity")) return INFINITY;
    if (v.is_string() && (v == "-inf" || v == "-Infinity")) return -INFINITY;
    return 0;
}

}  // namespace

// Keys may come in any order. For equal times the later one wins, and keys AddKey refuses are
// dropped silently.
AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    for (const auto& k : keys) AddKey(k);
}

int AnimationCurve::AddKey(const Keyframe& key) {
    // A NaN time would break the ordering that the binary searches depend on.
    if (!std::isfinite(key.time) || !std::isfinite(key.value)) return -1;
    auto it = std::lower_bound(mKeys.begin(), mKeys.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    if (it != mKeys.end() && it->time == key.time) {
        *it = key;
    } else {
        // Only a new time can be refused for size; replacing a key still works when the list is
        // full. The index returned can shift when an earlier key is inserted later.
        if (mKeys.size() >= kMaxKeys) return -1;
        it = mKeys.insert(it, key);
    }
    return static_cast<int>(it - mKeys.begin());
}

float AnimationCurve::Evaluate(float time) const {
    uint16_t segment = 0;
    return Evaluate(time, segment);
}

float AnimationCurve::Evaluate(float time, uint16_t& segment) const {
    if (mKeys.empty()) return 0;
    // A non-finite time cannot be wrapped or searched for, so it gives the first key's value.
    if (mKeys.size() == 1 || !std::isfinite(time)) return mKeys.front().value;
    float start = mKeys.front().time, end = mKeys.back().time;
    if (time < start)
        time = Wrap(preWrapMode, time, start, end);
    else if (time > end)
        time = Wrap(postWrapMode, time, start, end);
    // The first key after time, as upper_bound finds it: the remembered one or the one after it
    // when they fit, else a search.
    const size_t n = mKeys.size();
    // The remembered number is the index of the segment's right-hand key, so valid ones start at
    // 1. The initial 0 never fits, and the increment below then tries the first segment. With keys
    // at 0, 1 and 2, a remembered 1 and time 1.5, index 1 fails and index 2 fits without a search.
    size_t i = segment;
    auto fits = [&](size_t k) { return k > 0 && k < n && mKeys[k - 1].time <= time && time < mKeys[k].time; };
    if (!fits(i) && !fits(++i)) {
        auto it = std::upper_bound(mKeys.begin(), mKeys.end(), time,
                                   [](float t, const Keyframe& k) { return t < k.time; });
        if (it == mKeys.begin()) return mKeys.front().value;
        // Reached when time is exactly the last key's, including times clamped to it, since
        // segments exclude their right end. The remembered segment is left as it was.
        if (it == mKeys.end()) return mKeys.back().value;
        i = size_t(it - mKeys.begin());
    }
    segment = uint16_t(i);
    return Hermite(mKeys[i - 1], mKeys[i], time);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return AnimationCurve({{t0, v1, 0, 0}});
    // Giving both facing tangents the line's own slope makes the cubic a straight line: from (0,
    // 0) to (2, 10) the slope is 5 and time 1 gives 5.
    float slope = (v1 - v0) / (t1 - t0);
    return AnimationCurve({{t0, v0, 0, slope}, {t1, v1, slope, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return AnimationCurve({{t0, v1, 0, 0}});
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    // With equal times the second key replaces the first, leaving a single key.
    return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

AnimationCurve AnimationCurve::FromJson(const nlohmann::json& j) {
    AnimationCurve c;
    if (!j.is_object()) {
        DT_LOG_WARNING("AnimationCurve: expected an object, got {}", j.type_name());
        return c;
    }
    c.preWrapMode = ParseWrap(j, "preWrapMode");
    c.postWrapMode = ParseWrap(j, "postWrapMode");
    if (!j.contains("keys")) return c;
    const auto& keys = j["keys"];
    if (!keys.is_array()) {
        DT_LOG_WARNING("AnimationCurve: \"keys\" is not an array");
        return c;
    }
    for (const auto& k : keys) {
        if (!k.is_object() || !k.contains("time") || !k["time"].is_number() || !k.contains("value") ||
            !k["value"].is_number()) {
            DT_LOG_WARNING("AnimationCurve: skipped key {}", k.dump());
            continue;
        }
        Keyframe key{k["time"].get<float>(), k["value"].get<float>(), ReadTangent(k, "inTangent"),
                     ReadTangent(k, "outTangent")};
        if (c.AddKey(key) < 0) DT_LOG_WARNING("AnimationCurve: skipped key {}", k.dump());
    }
    return c;
}

bool AnimationCurve::TryFromJson(const nlohmann::json& j, AnimationCurve& out, std::string& error) {
    const nlohmann::json* keys = &j;
    // Filled separately and moved to out only at the end, so a failure halfway leaves the caller's
    // curve untouched.
    AnimationCurve c;
    if (j.is_object()) {
        for (const char* key : {"preWrapMode", "postWrapMode"}) {
            if (!j.contains(key)) continue;
            const auto& v = j[key];
            // Checked before ParseWrap, which would otherwise replace a bad value with clamp
            // instead of failing.
            if (!v.is_string() || (v != "clamp" && v != "loop" && v != "pingPong")) {
                error = std::string("bad ") + key;
                return false;
            }
        }
        c.preWrapMode = ParseWrap(j, "preWrapMode");
        c.postWrapMode = ParseWrap(j, "postWrapMode");
        if (!j.contains("keys")) {
            error = "curve without \"keys\"";
            return false;
        }
        keys = &j["keys"];
    }
    if (!keys->is_array()) {
        error = "curve keys are not a list";
        return false;
    }
    // Checking the count up front means AddKey below can refuse a key only for a non-finite time
    // or value.
    if (keys->size() > kMaxKeys) {
        error = "curve has too many keys";
        return false;
    }
    for (size_t i = 0; i < keys->size(); ++i) {
        const auto& k = (*keys)[i];
        bool ok = k.is_object() && k.contains("time") && k["time"].is_number() && k.contains("value") &&
                  k["value"].is_number();
        for (const char* t : {"inTangent", "outTangent"})
            if (ok && k.contains(t) && !k[t].is_number() && !k[t].is_string()) ok = false;
        Keyframe key;
        if (ok) {
            key = {k["time"].get<float>(), k["value"].get<float>(), ReadTangent(k, "inTangent"),
                   ReadTangent(k, "outTangent")};
            ok = c.AddKey(key) >= 0;
        }
        if (!ok) {
            error = "curve key " + std::to_string(i) + " is malformed: " + k.dump();
            return false;
        }
    }
    out = std::move(c);
    return true;
}

// Lets untyped field code read and copy curves. Both callbacks assign through dst, so it must
// point to an already constructed AnimationCurve.
template <>
const ValueOps& OpsOf<AnimationCurve>() {
    static const ValueOps ops{
        "curve",
        [](const nlohmann::json& j, void* dst, ReadContext&, std::string& error) {
            return AnimationCurve::TryFromJson(j, *static_cast<AnimationCurve*>(dst), error);
        },
        [](const void* src, void* dst, const CopyContext&) {
            *static_cast<AnimationCurve*>(dst) = *static_cast<const AnimationCurve*>(src);
        }};
    return ops;
}

nlohmann::json AnimationCurve::ToJson() const {
    // Infinite tangents are written as the strings ReadTangent accepts, so stepped keys survive a
    // round trip.
    auto tangent = [](float t) -> nlohmann::json {
        if (std::isfinite(t)) return t;
        return t > 0 ? "inf" : "-inf";
    };
    nlohmann::json keys = nlohmann::json::array();
    for (const auto& k : mKeys)
        keys.push_back({{"time", k.time},
                        {"value", k.value},
                        {"inTangent", tangent(k.inTangent)},
                        {"outTangent", tangent(k.outTangent)}});
    return {{"keys", keys}, {"preWrapMode", WrapName(preWrapMode)}, {"postWrapMode", WrapName(postWrapMode)}};
}

}  // namespace engine
