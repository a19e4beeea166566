/*
 * Plays child tweens and callbacks on one shared timeline. Building calls place items by start
 * time and extend the total length, and they stop having an effect once the sequence has started.
 * On playback the base class picks a loop and a local time, RenderLoop turns these into a stretch
 * of timeline, and RenderRange renders the children and fires the callbacks inside it. Children
 * are marked nested, so their own Step does nothing and only the sequence moves them.
 */
#include "platform/tween/Sequence.h"

#include <algorithm>
#include <numeric>

#include "platform/engine/Log.h"
#include "platform/tween/TweenManager.h"

namespace engine::tween {
namespace {

struct SequenceMaker : Sequence {};

}  // namespace

SequencePtr Sequence::Create() {
    SequencePtr s = std::make_shared<SequenceMaker>();
    TweenManager::Add(s);
    return s;
}

SequencePtr Sequence::Self() {
    // Needs a shared_ptr owner, which Create provides.
    return std::static_pointer_cast<Sequence>(shared_from_this());
}

bool Sequence::Accept(const TweenPtr& t) {
    if (!t || t.get() == this || t->mNested || t->mStarted || t->mKilled || mStarted) {
        DT_LOG_WARNING(
            "Sequence: a tween that is null, running, killed or already in a sequence, or a "
            "sequence already started, cannot be added");
        return false;
    }
    if (t->mLoops < 0) {
        DT_LOG_WARNING("Sequence: an endless tween plays once inside a sequence");
        t->mLoops = 1;
    }
    t->mNested = true;
    return true;
}

SequencePtr Sequence::Insert(float at, TweenPtr t) {
    if (!Accept(t)) return Self();
    float start = std::isfinite(at) ? std::max(0.0f, at) : 0.0f;
    mLastStart = start;
    // The child's span is read now, so its delay and loops must be set before it is added.
    // Appending a 1 s tween and joining a 2 s one puts both at 0 and makes the length 2, where the
    // next Append starts.
    mDuration = std::max(mDuration, start + t->TotalSpan());
    mItems.push_back({start, std::move(t), nullptr, false});
    return Self();
}

SequencePtr Sequence::Append(TweenPtr t) {
    return Insert(mDuration, std::move(t));
}
SequencePtr Sequence::Join(TweenPtr t) {
    return Insert(mLastStart, std::move(t));
}

SequencePtr Sequence::AppendInterval(float seconds) {
    if (!mStarted && std::isfinite(seconds)) mDuration += std::max(0.0f, seconds);
    return Self();
}

SequencePtr Sequence::AppendCallback(TweenCallback cb) {
    return InsertCallback(mDuration, std::move(cb));
}

SequencePtr Sequence::InsertCallback(float at, TweenCallback cb) {
    if (mStarted || !cb) return Self();
    float start = std::isfinite(at) ? std::max(0.0f, at) : 0.0f;
    // mLastStart is left alone, so a Join after a callback still lines up with the last added
    // tween.
    mDuration = std::max(mDuration, start);
    mItems.push_back({start, nullptr, std::move(cb), false});
    return Self();
}

// Also runs when this sequence is itself a child and its parent begins a new pass.
void Sequence::ResetPass() {
    Tween::ResetPass();
    mPassLoop = -1;
    mFresh = true;
}

void Sequence::RenderLoop(int loopIndex, float localTime) {
    auto forwardOf = [this](int loop) { return mLoopType == LoopType::Restart || loop % 2 == 0; };
    if (loopIndex != mPassLoop) {
        // Finishes the previous pass up to its far end first, so that children and callbacks
        // between the last frame and the loop end are not lost.
        if (mPassLoop >= 0) RenderRange(mLocal, forwardOf(mPassLoop) ? mDuration : 0.0f, mFresh);
        if (mKilled) return;
        bool forward = forwardOf(loopIndex);
        mPassLoop = loopIndex;
        for (auto& item : mItems) {
            item.done = false;
            if (item.tween) {
                item.tween->ResetPass();
                // Going back over a finished child does not complete it a second time.
                if (!forward) item.tween->mCompleted = true;
            }
        }
        mLocal = forward ? 0.0f : mDuration;
        mFresh = true;
    }
    // Loop time runs forward; a backward (yoyo) pass walks the timeline from its end.
    float target = forwardOf(loopIndex) ? localTime : mDuration - localTime;
    RenderRange(mLocal, target, mFresh);
    mFresh = false;
    mLocal = target;
}

void Sequence::RenderRange(float from, float to, bool inclusiveStart) {
    auto self = shared_from_this();  // a callback may kill us and drop the last handle
    // Indices are sorted rather than the items, and the sort is stable, so items with equal keys
    // play in the order they were added.
    std::vector<size_t> order(mItems.size());
    std::iota(order.begin(), order.end(), size_t{0});
    bool forward = to >= from;
    if (forward) {
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return mItems[a].start < mItems[b].start; });
    } else {
        auto end = [&](size_t i) {
            return mItems[i].start + (mItems[i].tween ? mItems[i].tween->TotalSpan() : 0);
        };
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return end(a) > end(b); });
    }
    for (size_t i : order) {
        if (mKilled) return;
        Item& item = mItems[i];
        if (!item.tween) {
            // Only a fresh pass includes its start point. With steps 0 to 0.5 and 0.5 to 1, a
            // callback at 0 fires in the first step, and one at 0.5 also fires there and not again
            // in the second.
            bool reached = inclusiveStart ? item.start >= from : item.start > from;
            if (forward && reached && item.start <= to) item.callback();
            continue;
        }
        Tween& t = *item.tween;
        if (item.done || t.mKilled) continue;
        float span = t.TotalSpan();
        if (forward ? item.start > to : item.start + span < to) continue;
        if (!t.IsAlive()) {
            t.mKilled = true;  // its target is gone; the rest of the sequence plays on
            continue;
        }
        // An item passed entirely within one long step is clamped to its far end, so it still
        // lands on its final value.
        float local = std::clamp(to - item.start, 0.0f, span);
        float pos = local - t.mDelay;
        if (forward && pos < 0) continue;  // still in its own delay
        t.RenderAt(std::max(0.0f, pos));
        // Finished children are skipped for the rest of the pass, so they stop overwriting a value
        // that a later tween may be driving.
        if (forward ? local >= span : local <= 0) item.done = true;
    }
}

}  // namespace engine::tween
