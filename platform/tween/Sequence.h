// Sequence: a timeline of tweens and callbacks played as one tween. Tweens put into a sequence leave
// the manager and are stepped by the sequence; they must not have started yet.
#pragma once

#include <vector>

#include "platform/tween/Tween.h"

namespace engine::tween {

class Sequence;
using SequencePtr = std::shared_ptr<Sequence>;

class Sequence : public Tween {
public:
    // A new empty sequence, registered with the TweenManager.
    static SequencePtr Create();

    SequencePtr Append(TweenPtr t);  // after everything so far
    SequencePtr Join(TweenPtr t);    // at the start of the last added tween
    SequencePtr Insert(float atPosition, TweenPtr t);
    SequencePtr AppendInterval(float seconds);
    SequencePtr AppendCallback(TweenCallback cb);
    SequencePtr InsertCallback(float atPosition, TweenCallback cb);

protected:
    float LoopDuration() const override { return mDuration; }
    void RenderLoop(int loopIndex, float localTime) override;
    void ResetPass() override;

private:
    struct Item {
        float start = 0;
        TweenPtr tween;  // null for a callback
        TweenCallback callback;
        bool done = false;  // reached its far end in the current pass direction
    };
    bool Accept(const TweenPtr& t);
    void RenderRange(float from, float to, bool inclusiveStart);
    SequencePtr Self();

    std::vector<Item> mItems;
    float mDuration = 0;
    float mLastStart = 0;
    int mPassLoop = -1;
    float mLocal = 0;
    bool mFresh = true;
};

}  // namespace engine::tween
