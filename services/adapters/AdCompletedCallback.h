// AdCompletedCallback: a rewarded video's completion. It holds its owner (the screen or popup that
// pays) through a weak handle and runs at most once: a late or repeated reward report, or one for
// an owner that is gone, pays nothing.
#pragma once

#include <functional>
#include <utility>

#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"

namespace dt {

class AdCompletedCallback {
public:
    AdCompletedCallback() = default;
    // Without an owner the callback only runs once; with one, also only while it exists.
    AdCompletedCallback(std::function<void(bool)> fn) : mFn(std::move(fn)) {}  // NOLINT: implicit
    AdCompletedCallback(engine::Object* owner, std::function<void(bool)> fn)
        : mOwner(owner), mHasOwner(owner != nullptr), mFn(std::move(fn)) {}

    explicit operator bool() const { return bool(mFn); }
    // Runs the callback once, when its owner still exists; empties it either way.
    void Invoke(bool paid) {
        std::function<void(bool)> fn = std::move(mFn);
        mFn = nullptr;
        if (!fn || (mHasOwner && !mOwner.Get())) return;
        fn(paid);
    }

private:
    engine::Ref<engine::Object> mOwner;
    bool mHasOwner = false;
    std::function<void(bool)> mFn;
};

}  // namespace dt
