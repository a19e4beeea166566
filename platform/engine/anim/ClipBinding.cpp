/*
 * Connects the curves of a controller's clips to the objects below a root and writes the sampled
 * values to them. Bind resolves every curve once, giving curves that move the same property of the
 * same transform one shared target, whichever state they belong to. Apply then samples the playing
 * states into per-target slots, fills channels that have no curve, and writes the blend. A lone
 * state that moves only bones, with one curve each, takes a shorter path without slots. Objects
 * can disappear after binding, so they are looked up again before use.
 */
#include "platform/engine/anim/ClipBinding.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>
#include <string>
#include <unordered_map>

#include "platform/engine/GameObject.h"
#include "platform/engine/Maths.h"
#include "platform/engine/Transform.h"
#include "platform/engine/anim/Avatar.h"
#include "platform/engine/graphics/SpriteRenderer.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"

namespace engine {
namespace {

// First match depth-first, in hierarchy order, so the nearest bone of a name wins.
void IndexByName(const GameObject* g, std::unordered_map<std::string, Transform*>& out) {
    // The object passed in is not indexed itself, only what lies below it.
    for (const auto& c : g->childObjects()) {
        out.emplace(c->name, c->transform());
        IndexByName(c.get(), out);
    }
}

// "Hips/Spine/Head" gives "Head", and a path without a slash is returned whole. The view points
// into the argument.
std::string_view LastName(std::string_view path) {
    size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Null is also the normal answer for bone properties and Active, which need no component;
// NeedsComponent tells that apart from a missing one.
Component* ComponentFor(ClipProperty p, Transform* t) {
    GameObject* g = t->gameObject();
    switch (p) {
        case ClipProperty::Alpha:
            return g->GetComponent<ui::CanvasGroup>();
        case ClipProperty::Color:
            // A Graphic is preferred when the object has a SpriteRenderer as well.
            if (auto* gr = g->GetComponent<ui::Graphic>()) return gr;
            return g->GetComponent<SpriteRenderer>();
        case ClipProperty::FillAmount:
            return g->GetComponent<ui::Image>();
        case ClipProperty::AnchoredPosition:
        case ClipProperty::SizeDelta:
            return dynamic_cast<ui::RectTransform*>(t);
        default:
            return nullptr;
    }
}

// One bit per channel from the lowest up: 3 channels give 7.
uint8_t FullMask(int channels) {
    return uint8_t((1u << channels) - 1u);
}

bool NeedsComponent(ClipProperty p) {
    return !IsBoneProperty(p) && p != ClipProperty::Active;
}

glm::vec4 FromColor(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}
Color ToColor(const glm::vec4& v) {
    return {v.x, v.y, v.z, v.w};
}

}  // namespace

// Maps state time to clip time by fraction, as the two lengths may differ: 3 seconds into a
// looping 2 second state is 1.5 loops, so a 4 second clip is read at 2. Without looping the clip
// holds its last moment.
float ClipBinding::ClipTime(const AnimatorStateDef& state, const AnimationClip& clip, float stateTime) {
    float n = state.length > 0 ? stateTime / state.length : 0;
    // A non-finite time falls back to the clip's start, so no NaN reaches the curves.
    if (!std::isfinite(n)) n = 0;
    float f = state.loop ? n - std::floor(n) : std::clamp(n, 0.0f, 1.0f);
    return f * clip.length;
}

// Only forgets the bindings; objects keep the values last written to them.
void ClipBinding::Clear() {
    mController = nullptr;
    mTargets.clear();
    mTransforms.clear();
    mComponents.clear();
    mBlendTurns.clear();
    mStates.clear();
    mCurveTargets.clear();
    mSlots.clear();
    mTouched.clear();
    mLive.clear();
    mModelRoots.clear();
}

// The controller pointer is kept and read on each Apply, so the graph must stay alive until Clear
// or the next Bind. A null root or controller leaves nothing bound.
void ClipBinding::Bind(Transform* root, const AnimatorController* controller, const Avatar* avatar) {
    Clear();
    if (!root || !controller) return;
    mController = controller;
    std::unordered_map<std::string, Transform*> byName;
    if (avatar) IndexByName(root->gameObject(), byName);
    // Finds the target already made for a transform and property. Sharing it between states is
    // what lets a transition blend two clips on one bone.
    std::map<std::pair<const Object*, ClipProperty>, int> index;
    mStates.resize(controller->states.size());
    for (size_t s = 0; s < controller->states.size(); ++s) {
        const auto& clip = controller->states[s].clip;
        if (!clip) continue;
        // The state's curves occupy one run of mCurveTargets, beginning here.
        mStates[s].first = uint32_t(mCurveTargets.size());
        mStates[s].count = uint32_t(clip->curves.size());
        for (size_t k = 0; k < clip->curves.size(); ++k) {
            const ClipCurve& c = clip->curves[k];
            // Pushed even if the curve binds to nothing, so that entry k of the run always belongs
            // to curve k of the clip. -1 marks a curve that sampling skips.
            mCurveTargets.push_back(-1);
            Transform* t = nullptr;
            // An empty path means the root itself, with or without an avatar.
            if (c.path.empty()) {
                t = root;
            } else if (avatar && IsBoneProperty(c.property)) {
                auto it = byName.find(std::string(avatar->ModelBone(LastName(c.path))));
                t = it == byName.end() ? nullptr : it->second;
            } else {
                // Curves that are not for bones go by path even when there is an avatar.
                t = root->Find(c.path);
            }
            if (!t) continue;
            Component* comp = ComponentFor(c.property, t);
            if (NeedsComponent(c.property) && !comp) continue;
            auto key = std::make_pair(static_cast<const Object*>(t), c.property);
            auto [it, added] = index.emplace(key, int(mTargets.size()));
            if (added) {
                Target& target = mTargets.emplace_back();
                target.property = c.property;
                target.channels = uint8_t(ChannelCount(c.property));
                // Targets, transforms and components grow together, so one index serves all three.
                mTransforms.emplace_back(t);
                mComponents.emplace_back(comp);
            }
            mCurveTargets.back() = it->second;
        }
    }
    mSlots.assign(mTargets.size(), Slot{});
    mBlendTurns.assign(mTargets.size(), {});
    // A state whose curves each move a bone of their own is sampled and written in one pass.
    std::vector<uint8_t> seen(mTargets.size());
    // Two curves on one target, or one bound curve that is not for a bone, rule the short path
    // out. Unbound curves do not count.
    for (StateCurves& state : mStates) {
        std::fill(seen.begin(), seen.end(), 0);
        bool direct = true;
        for (uint32_t k = 0; k < state.count; ++k) {
            const int ti = mCurveTargets[state.first + k];
            if (ti < 0) continue;
            direct = direct && !seen[size_t(ti)] && IsBoneProperty(mTargets[size_t(ti)].property);
            seen[size_t(ti)] = 1;
        }
        state.direct = direct;
    }
    // Model roots: the child of root above each bound bone.
    for (size_t i = 0; i < mTargets.size(); ++i) {
        Transform* bone = mTransforms[i].Get();
        if (!IsBoneProperty(mTargets[i].property) || !bone) continue;
        const GameObject* g = bone->gameObject();
        // The root has no child of its own above it, so a curve on the root adds no model root.
        if (g == root->gameObject()) continue;
        // Climbs until the parent is the root: for Body/Hips/Spine below the root, the result is
        // Body.
        while (g->transform()->parent() && g->transform()->parent() != root)
            g = g->transform()->parent()->gameObject();
        bool known = false;
        for (const auto& r : mModelRoots) known = known || r.Get() == g;
        if (!known) mModelRoots.emplace_back(const_cast<GameObject*>(g));
    }
}

// Turns angles in degrees into a rotation, keeping the cosine and sine of each axis from the last
// call. When only y changes, only y is computed again. A bit in known says that an axis has been
// computed at all.
glm::quat ClipBinding::Turns::Of(const glm::vec3& d) {
    for (int i = 0; i < 3; ++i) {
        // Compared as bits: -0 and 0 make turns of different signs.
        if ((known & (1u << i)) && std::bit_cast<uint32_t>(degrees[i]) == std::bit_cast<uint32_t>(d[i]))
            continue;
        degrees[i] = d[i];
        const glm::quat q = Quaternion::EulerAxis(i, d[i]);
        // A turn about one axis has only w and that axis's component, so two numbers hold it.
        cos[i] = q.w;
        sin[i] = i == 0 ? q.x : i == 1 ? q.y : q.z;
        known |= uint8_t(1u << i);
    }
    // As Quaternion::Euler multiplies them (w first).
    return glm::quat(cos[1], 0, sin[1], 0) * glm::quat(cos[0], sin[0], 0, 0) *
           glm::quat(cos[2], 0, 0, sin[2]);
}

// Writes a rotation and remembers the angles it came from, for Read and SampleDirect to give back.
// The kept cosines and sines belong to writtenDegrees, so they are usable only once wrote is set.
void ClipBinding::Rotate(Target& t, Transform* tr, const glm::vec3& d) {
    for (int i = 0; i < 3; ++i) {
        // The turns of the angles kept; compared as bits, as -0 and 0 make turns of different signs.
        if (t.wrote && std::bit_cast<uint32_t>(t.writtenDegrees[i]) == std::bit_cast<uint32_t>(d[i]))
            continue;
        const glm::quat q = Quaternion::EulerAxis(i, d[i]);
        t.cos[i] = q.w;
        t.sin[i] = i == 0 ? q.x : i == 1 ? q.y : q.z;
    }
    // As Quaternion::Euler multiplies them (w first).
    tr->SetLocalRotation(glm::quat(t.cos[1], 0, t.sin[1], 0) * glm::quat(t.cos[0], t.sin[0], 0, 0) *
                         glm::quat(t.cos[2], 0, 0, t.sin[2]));
    t.wrote = true;
    t.writtenDegrees = d;
    // Read back from the transform, so later comparisons are with what it really holds and not
    // with what was passed in.
    t.written = tr->localRotation();
}

glm::vec4 ClipBinding::Read(const Target& t, Transform* tr, Component* c) const {
    switch (t.property) {
        case ClipProperty::LocalPosition:
            return glm::vec4(tr->localPosition(), 0);
        case ClipProperty::LocalRotation:
            // One rotation has many sets of angles, and 370 degrees could come back as 10. While
            // the bone still has the rotation written last, the angles behind it are returned
            // unchanged.
            if (t.wrote && tr->localRotation() == t.written) return glm::vec4(t.writtenDegrees, 0);
            return glm::vec4(tr->localEulerAngles(), 0);
        case ClipProperty::LocalScale:
            return glm::vec4(tr->localScale(), 0);
        case ClipProperty::Active:
            // All channels get the same number here; only x is used when writing.
            return glm::vec4(tr->gameObject()->activeSelf() ? 1.f : 0.f);
        case ClipProperty::Alpha:
            return glm::vec4(static_cast<ui::CanvasGroup*>(c)->alpha());
        case ClipProperty::Color:
            if (auto* g = dynamic_cast<ui::Graphic*>(c)) return FromColor(g->color);
            return FromColor(static_cast<SpriteRenderer*>(c)->color);
        case ClipProperty::FillAmount:
            return glm::vec4(static_cast<ui::Image*>(c)->fillAmount());
        case ClipProperty::AnchoredPosition:
            return glm::vec4(static_cast<ui::RectTransform*>(c)->anchoredPosition(), 0, 0);
        case ClipProperty::SizeDelta:
            return glm::vec4(static_cast<ui::RectTransform*>(c)->sizeDelta(), 0, 0);
    }
    return glm::vec4(0);
}

// Evaluates a state's curves into the slots without touching any object. Side 0 is the current
// state and side 1 the next. A bad state or one without a clip adds nothing.
void ClipBinding::Sample(int state, float stateTime, int side) {
    if (!mController || state < 0 || size_t(state) >= mStates.size()) return;
    const AnimatorStateDef& def = mController->states[size_t(state)];
    if (!def.clip) return;
    const AnimationClip& clip = *def.clip;
    const float t = ClipTime(def, clip, stateTime);
    const StateCurves& curves = mStates[size_t(state)];
    const int* targets = mCurveTargets.data() + curves.first;
    const uint8_t bit = uint8_t(1u << side);
    for (uint32_t k = 0; k < curves.count; ++k) {
        const int ti = targets[k];
        if (ti < 0) continue;
        const ClipCurve& c = clip.curves[k];
        Target& target = mTargets[size_t(ti)];
        Slot& slot = mSlots[size_t(ti)];
        // Lists a target once even if both sides or several curves use it. This relies on Apply
        // having zeroed has after the previous frame.
        if (!slot.has) mTouched.push_back(ti);
        slot.has |= bit;
        const uint8_t mask = c.channelMask & FullMask(target.channels);
        slot.mask[side] |= mask;
        // Each side has its own segments, as two clips with different keys can play on one target
        // during a transition.
        uint16_t* segments = side ? slot.segment : target.segment;
        // Visits the set bits from the lowest up, as m &= m - 1 clears the lowest one: mask 5
        // evaluates channels 0 and 2.
        for (unsigned m = mask; m; m &= m - 1) {
            const int ch = std::countr_zero(m);
            slot.value[side][ch] = c.channels[ch].Evaluate(t, segments[ch]);
        }
    }
}

// Completes a side that animates only some channels: a position curve with y alone has mask 2, so
// x and z are taken from the object. A side with no curve at all is left to Write.
void ClipBinding::Fill(const Target& t, Slot& s, Transform* tr, Component* c) const {
    const uint8_t full = FullMask(t.channels);
    const bool fillA = (s.has & 1) && s.mask[0] != full, fillB = (s.has & 2) && s.mask[1] != full;
    // Skips the read when no channel is missing, which for a rotation can mean working out angles.
    if (!fillA && !fillB) return;
    const glm::vec4 now = Read(t, tr, c);
    for (int side = 0; side < 2; ++side) {
        if (!(side ? fillB : fillA)) continue;
        for (unsigned m = full & ~unsigned(s.mask[side]); m; m &= m - 1) {
            const int ch = std::countr_zero(m);
            s.value[side][ch] = now[ch];
        }
    }
}

// Blends the two sides by progress, 0 being all current and 1 all next, and stores the result in
// the object. Fill must have run before, or channels without a curve would hold stale values.
void ClipBinding::Write(size_t target, const Slot& s, float progress, Transform* tr, Component* c) {
    Target& t = mTargets[target];
    bool hasA = s.has & 1, hasB = s.has & 2;
    if (t.property == ClipProperty::LocalRotation) {
        // One side alone: its angles are what a read gives back while the bone keeps the rotation.
        if (progress <= 0 && hasA) return Rotate(t, tr, glm::vec3(s.value[0]));
        if (progress >= 1 && hasB) return Rotate(t, tr, glm::vec3(s.value[1]));
        // Only the side that shows is built; a blend builds both.
        auto& turns = mBlendTurns[target];
        glm::quat now = tr->localRotation();
        glm::quat a = hasA && progress < 1 ? turns[0].Of(glm::vec3(s.value[0])) : now;
        glm::quat b = hasB && progress > 0 ? turns[1].Of(glm::vec3(s.value[1])) : now;
        // Rotations are blended as quaternions, not angle by angle. The blend is not recorded in
        // the target, so a later Read uses the transform's own angles once its rotation differs
        // from the one recorded.
        tr->SetLocalRotation(progress <= 0 ? a : progress >= 1 ? b : Quaternion::Slerp(a, b, progress));
        return;
    }
    // The current value stands in for a side without a curve, where that side shows.
    const bool needNow = (!hasA && progress < 1) || (!hasB && progress > 0);
    glm::vec4 now = needNow ? Read(t, tr, c) : glm::vec4(0);
    glm::vec4 a = hasA ? s.value[0] : now;
    glm::vec4 b = hasB ? s.value[1] : now;
    // Going from 2 to 6 at progress 0.25 gives 3. At the ends one side is taken exactly.
    glm::vec4 v = progress <= 0 ? a : progress >= 1 ? b : a + (b - a) * progress;
    switch (t.property) {
        case ClipProperty::LocalPosition:
            tr->SetLocalPosition(glm::vec3(v));
            break;
        case ClipProperty::LocalScale:
            tr->SetLocalScale(glm::vec3(v));
            break;
        case ClipProperty::Active: {
            // On and off cannot be blended, so the next state's value takes over at half way.
            bool on = (progress < 0.5f ? a : b).x > 0.5f;
            // Called only on a change, since SetActive can run other code.
            if (tr->gameObject()->activeSelf() != on) tr->gameObject()->SetActive(on);
            break;
        }
        case ClipProperty::Alpha:
            static_cast<ui::CanvasGroup*>(c)->SetAlpha(v.x);
            break;
        case ClipProperty::Color:
            if (auto* g = dynamic_cast<ui::Graphic*>(c))
                g->color = ToColor(v);
            else
                static_cast<SpriteRenderer*>(c)->color = ToColor(v);
            break;
        case ClipProperty::FillAmount:
            static_cast<ui::Image*>(c)->SetFillAmount(v.x);
            break;
        case ClipProperty::AnchoredPosition:
            static_cast<ui::RectTransform*>(c)->SetAnchoredPosition(glm::vec2(v));
            break;
        case ClipProperty::SizeDelta:
            static_cast<ui::RectTransform*>(c)->SetSizeDelta(glm::vec2(v));
            break;
        case ClipProperty::LocalRotation:
            break;
    }
}

// Samples and writes in one loop, without slots. The state index is not checked here: Apply does
// that, and also makes sure the state is marked direct.
void ClipBinding::SampleDirect(int state, float stateTime) {
    const AnimatorStateDef& def = mController->states[size_t(state)];
    if (!def.clip) return;
    const AnimationClip& clip = *def.clip;
    const float time = ClipTime(def, clip, stateTime);
    const StateCurves& curves = mStates[size_t(state)];
    const int* targets = mCurveTargets.data() + curves.first;
    // Each target has one curve and a bone write runs no code, so reading each target just before
    // its own write reads what a read of all before any write would.
    for (uint32_t k = 0; k < curves.count; ++k) {
        const int ti = targets[k];
        if (ti < 0) continue;
        Target& t = mTargets[size_t(ti)];
        Transform* tr = mTransforms[size_t(ti)].Get();
        // The bone has gone since Bind; the others still play.
        if (!tr) continue;
        const ClipCurve& c = clip.curves[k];
        // The three channels of a bone property, x, y and z.
        const uint8_t mask = c.channelMask & 7u;
        // Channels without a curve keep the bone's value: a rotation's angles are those written
        // last while the bone still has the rotation they made.
        glm::vec3 v(0);
        if (mask != 7u) {
            switch (t.property) {
                case ClipProperty::LocalPosition:
                    v = tr->localPosition();
                    break;
                case ClipProperty::LocalRotation:
                    v = t.wrote && tr->localRotation() == t.written ? t.writtenDegrees
                                                                    : tr->localEulerAngles();
                    break;
                // Direct states bind only bone properties, so what is neither position nor
                // rotation is handled as scale.
                default:
                    v = tr->localScale();
                    break;
            }
        }
        for (unsigned m = mask; m; m &= m - 1) {
            const int ch = std::countr_zero(m);
            v[ch] = c.channels[ch].Evaluate(time, t.segment[ch]);
        }
        switch (t.property) {
            case ClipProperty::LocalPosition:
                tr->SetLocalPosition(v);
                break;
            case ClipProperty::LocalRotation:
                Rotate(t, tr, v);
                break;
            default:
                tr->SetLocalScale(v);
                break;
        }
    }
}

// Samples both sides, then fills, then writes, in that order over all targets.
void ClipBinding::Apply(AnimatorCore::PlayheadView current, AnimatorCore::PlayheadView next, float progress) {
    if (!mController) return;
    if (next.state < 0 && current.state >= 0 && size_t(current.state) < mStates.size() &&
        mStates[size_t(current.state)].direct) {
        SampleDirect(current.state, current.time);
        return;
    }
    mTouched.clear();
    Sample(current.state, current.time, 0);
    if (next.state >= 0) {
        Sample(next.state, next.time, 1);
    } else {
        // With no next state nothing is sampled for side 1, so the current side must show fully.
        progress = 0;
    }
    // Must come before the clamp, which would let NaN through.
    if (!std::isfinite(progress)) progress = 0;
    progress = std::clamp(progress, 0.0f, 1.0f);
    // Channels no playing curve animates keep the target's current value, read before any write.
    mLive.resize(mTouched.size());
    for (size_t i = 0; i < mTouched.size(); ++i) {
        const size_t ti = size_t(mTouched[i]);
        mLive[i] = Resolve(ti);
        // A target whose object or component has gone is passed over, here and in the write loop.
        if (mLive[i].transform) Fill(mTargets[ti], mSlots[ti], mLive[i].transform, mLive[i].component);
    }
    // Bone writes run no code; any other write might change or remove what follows.
    bool resolveAgain = false;
    for (size_t i = 0; i < mTouched.size(); ++i) {
        const size_t ti = size_t(mTouched[i]);
        Target& target = mTargets[ti];
        Slot& slot = mSlots[ti];
        const Live live = resolveAgain ? Resolve(ti) : mLive[i];
        if (live.transform) Write(ti, slot, progress, live.transform, live.component);
        resolveAgain = resolveAgain || !IsBoneProperty(target.property);
        // Cleared even if nothing was written. A slot left marked would not be listed by Sample
        // again, and its target would stop moving.
        slot.has = 0;
        slot.mask[0] = slot.mask[1] = 0;
    }
}

// A null transform tells the caller to skip the target. Losing a needed component has the same
// effect as losing the transform, so Write and Read never get a null component they would use.
ClipBinding::Live ClipBinding::Resolve(size_t target) const {
    Transform* tr = mTransforms[target].Get();
    if (!tr || !NeedsComponent(mTargets[target].property)) return {tr, nullptr};
    Component* c = mComponents[target].Get();
    return {c ? tr : nullptr, c};
}

}  // namespace engine
