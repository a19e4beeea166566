/*
 * Builds animation clips from JSON and serves them by name through one shared cache. The clip's
 * own fields fall back to defaults, while a curve entry that cannot be used is dropped and the
 * rest of the clip kept. A table of property names and channel keys drives the parsing and also
 * answers the queries about a property. Loading goes from the cache to the JSON text helper and
 * then to FromJson, whose result is shared as const.
 */
#include "platform/engine/anim/AnimationClip.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/anim/AnimAssets.h"

namespace engine {
namespace {

using json = nlohmann::json;

constexpr size_t kMaxCurves = 4096;

struct PropertyInfo {
    const char* name;
    ClipProperty property;
    const char* channels[4];
};
// Info indexes this table by enum value, so the rows must stay in the order of ClipProperty.
// Unused channel slots are null, which is how ChannelCount gets 2 for sizeDelta and 4 for color.
constexpr PropertyInfo kProperties[] = {
    {"localPosition", ClipProperty::LocalPosition, {"x", "y", "z"}},
    {"localRotation", ClipProperty::LocalRotation, {"x", "y", "z"}},
    {"localScale", ClipProperty::LocalScale, {"x", "y", "z"}},
    {"active", ClipProperty::Active, {"value"}},
    {"alpha", ClipProperty::Alpha, {"value"}},
    {"color", ClipProperty::Color, {"r", "g", "b", "a"}},
    {"fillAmount", ClipProperty::FillAmount, {"value"}},
    {"anchoredPosition", ClipProperty::AnchoredPosition, {"x", "y"}},
    {"sizeDelta", ClipProperty::SizeDelta, {"x", "y"}},
};

const PropertyInfo& Info(ClipProperty p) {
    return kProperties[static_cast<int>(p)];
}

}  // namespace

int ChannelCount(ClipProperty p) {
    int n = 0;
    for (const char* c : Info(p).channels)
        if (c) ++n;
    return n;
}

const char* PropertyName(ClipProperty p) {
    return Info(p).name;
}

std::shared_ptr<const AnimationClip> AnimationClip::FromJson(const json& j, std::string_view label) {
    if (!j.is_object()) {
        DT_LOG_ERROR("Clip {}: not an object", label);
        return nullptr;
    }
    auto clip = std::make_shared<AnimationClip>();
    clip->name = j.value("name", std::string(label));
    // A missing or non-numeric length silently becomes 1, so the warning below is reached only
    // when the key exists, which the const lookup in it relies on.
    float length = j.contains("length") && j["length"].is_number() ? j["length"].get<float>() : 1.f;
    if (!std::isfinite(length) || length <= 0) {
        DT_LOG_WARNING("Clip {}: length {} is not a positive time, using 1", label, j["length"].dump());
        length = 1;
    }
    clip->length = length;
    clip->loop = j.contains("loop") && j["loop"].is_boolean() && j["loop"].get<bool>();
    // Named so that the reference below has something to bind to that lives as long as the loop.
    const json empty = json::array();
    const json& curves = j.contains("curves") ? j["curves"] : empty;
    if (!curves.is_array()) DT_LOG_WARNING("Clip {}: \"curves\" is not a list", label);
    for (size_t i = 0; curves.is_array() && i < curves.size(); ++i) {
        const json& c = curves[i];
        // The limit counts curves kept so far; skipped entries do not use it up.
        if (clip->curves.size() >= kMaxCurves) {
            DT_LOG_WARNING("Clip {}: too many curves, rest skipped", label);
            break;
        }
        ClipCurve cc;
        std::string prop = c.is_object() ? c.value("property", std::string()) : std::string();
        const PropertyInfo* info = nullptr;
        for (const auto& p : kProperties)
            if (prop == p.name) info = &p;
        if (!info || !c.contains("path") || !c["path"].is_string()) {
            DT_LOG_WARNING("Clip {}: curve {} has no known property and path, skipped", label, i);
            continue;
        }
        cc.path = c["path"].get<std::string>();
        cc.property = info->property;
        bool ok = true;
        // The bound of 4 is needed because color fills all four slots and has no null to stop at.
        for (int ch = 0; ch < 4 && info->channels[ch]; ++ch) {
            if (!c.contains(info->channels[ch])) continue;
            std::string error;
            if (!AnimationCurve::TryFromJson(c[info->channels[ch]], cc.channels[ch], error)) {
                DT_LOG_WARNING("Clip {}: curve {} ({} {}) {}: {}, skipped", label, i, cc.path, prop,
                               info->channels[ch], error);
                // One malformed channel discards the whole curve entry, including channels already
                // read.
                ok = false;
                break;
            }
            // A channel with an empty key list leaves its bit clear, as if it were absent. A color
            // curve with keys for only "r" and "a" gets mask 1 + 8 = 9.
            if (cc.channels[ch].length() > 0) cc.channelMask |= uint8_t(1u << ch);
        }
        // An entry without a single keyed channel is dropped here without a log line.
        if (ok && cc.channelMask) clip->curves.push_back(std::move(cc));
    }
    if (j.contains("events")) ParseAnimationEvents(j["events"], clip->events, "Clip " + std::string(label));
    return clip;
}

namespace {
anim::AssetCache<AnimationClip>& Cache() {
    // Constructed on first use and shared by Load, Add and Clear.
    static anim::AssetCache<AnimationClip> c("Clip", "clips", ClipLibrary::kMaxFileBytes);
    return c;
}
}  // namespace

std::shared_ptr<const AnimationClip> ClipLibrary::Load(std::string_view name) {
    return Cache().Load(name, [](const std::string& text, const std::string& label) {
        return anim::FromJsonText<AnimationClip>("Clip", text, label);
    });
}

void ClipLibrary::Add(const std::string& name, std::shared_ptr<const AnimationClip> clip) {
    Cache().Add(name, std::move(clip));
}

void ClipLibrary::Clear() {
    Cache().Clear();
}

}  // namespace engine
