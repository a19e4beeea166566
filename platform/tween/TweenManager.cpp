/*
 * Keeps one process-wide pair of lists of tween handles and steps each free tween, meaning one
 * neither killed nor owned by a sequence. A tween made while Update runs waits in the second list
 * and joins the first when the pass ends, so the list being walked does not grow. Killing and the
 * queries look at both lists.
 */
#include "platform/tween/TweenManager.h"

#include <vector>

namespace engine::tween {
namespace {

struct Registry {
    std::vector<TweenPtr> live;
    std::vector<TweenPtr> added;  // made during an update; stepped from the next frame
    bool updating = false;
};

Registry& R() {
    static Registry r;
    return r;
}

bool Free(const TweenPtr& t) {
    return t && t->IsActive() && !t->IsNested();
}

}  // namespace

void TweenManager::Add(TweenPtr t) {
    auto& r = R();
    (r.updating ? r.added : r.live).push_back(std::move(t));
}

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
    auto& r = R();
    if (r.updating) return;
    r.updating = true;
    for (size_t i = 0; i < r.live.size(); ++i) {
        TweenPtr t = r.live[i];
        if (Free(t)) t->Step(t->isIndependentUpdate() ? unscaledDeltaTime : deltaTime);
    }
    r.updating = false;
    // Nested tweens leave the list as well as killed ones: their sequence renders them, and a step
    // from here would advance them twice.
    std::erase_if(r.live, [](const TweenPtr& t) { return !Free(t); });
    for (auto& t : r.added)
        if (Free(t)) r.live.push_back(std::move(t));
    r.added.clear();
}

int TweenManager::Kill(const void* target, bool complete) {
    auto& r = R();
    // Walks a copy, since a callback run by Kill may create a tween, and growing the live list
    // would invalidate its iterators.
    std::vector<TweenPtr> all = r.live;
    all.insert(all.end(), r.added.begin(), r.added.end());
    int n = 0;
    for (auto& t : all)
        if (Free(t) && t->target() == target) {
            t->Kill(complete);
            ++n;
        }
    return n;
}

void TweenManager::KillAll(bool complete) {
    auto& r = R();
    std::vector<TweenPtr> all = r.live;
    all.insert(all.end(), r.added.begin(), r.added.end());
    for (auto& t : all)
        if (Free(t)) t->Kill(complete);
    // Inside an update the lists stay as they are, because Update is still indexing the live one;
    // its own sweep then drops the killed tweens.
    if (!r.updating) {
        r.live.clear();
        r.added.clear();
    }
}

int TweenManager::ActiveCount() {
    int n = 0;
    for (auto* list : {&R().live, &R().added})
        for (auto& t : *list)
            if (Free(t)) ++n;
    return n;
}

bool TweenManager::IsTweening(const void* target) {
    for (auto* list : {&R().live, &R().added})
        for (auto& t : *list)
            if (Free(t) && t->target() == target && t->IsPlaying()) return true;
    return false;
}

}  // namespace engine::tween
