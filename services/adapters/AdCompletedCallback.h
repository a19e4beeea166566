// AdCompletedCallback: a rewarded video's completion. It holds its owner (the screen or popup that
// pays) through a weak handle and runs at most once: a late or repeated reward report, or one for
// an owner that is gone, pays nothing.
#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"

namespace dt {

class AdCompletedCallback {
public:
    AdCompletedCallback() = default;
    // Without an owner the callback only runs once; with one, also only while it exists.
    template <class F, class = std::enable_if_t<std::is_invocable_v<F&, bool> &&
                                                !std::is_same_v<std::decay_t<F>, AdCompletedCallback>>>
    AdCompletedCallback(F&& fn) : mFn(std::forward<F>(fn)) {}  // NOLINT: implicit, like a function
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
