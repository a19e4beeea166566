/*
 * Drives an engine load through one small interface, with a template adapter covering both engine
 * operation types. Activation and priority live in the process itself, so they can be set before
 * an operation exists; Start hands them over, and the setters forward later changes at once.
 */
#include "core/lumaro/LoadProcess.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/net/AssetBundle.h"

namespace dt {
namespace {

// The engine holds a scene load whose activation is not allowed at this progress.
constexpr float kLoadedProgress = 0.9f;

// An engine scene load or bundle asset load (both have isDone, progress, allowSceneActivation
// and priority) as a LoadOperation.
template <class Op>
class EngineOperation final : public LoadOperation {
public:
    explicit EngineOperation(std::shared_ptr<Op> op) : mOp(std::move(op)) {}
    bool isDone() const override { return mOp->isDone(); }
    float progress() const override { return mOp->progress(); }
    void SetAllowSceneActivation(bool allow) override { mOp->allowSceneActivation = allow; }
    void SetPriority(int priority) override { mOp->priority = priority; }

private:
    // Shared ownership keeps the engine operation alive as long as its wrapper.
    std::shared_ptr<Op> mOp;
};

template <class Op>
std::unique_ptr<LoadOperation> WrapOperation(std::shared_ptr<Op> op) {
    // A null operation stays null instead of becoming a wrapper around nothing, so the mOperation
    // checks below also cover a load that never began.
    if (!op) return nullptr;
    return std::make_unique<EngineOperation<Op>>(std::move(op));
}

}  // namespace

std::unique_ptr<LoadOperation> LoadProcess::Wrap(std::shared_ptr<engine::AsyncOperation> operation) {
    return WrapOperation(std::move(operation));
}

std::unique_ptr<LoadOperation> LoadProcess::Wrap(std::shared_ptr<engine::AssetBundleRequest> request) {
    return WrapOperation(std::move(request));
}

bool LoadProcess::StartedBefore(const char* what) const {
    // Only tests the flag; the caller sets mStarted itself, as GroupLoadProcess::Start does.
    if (!mStarted) return false;
    DT_LOG_WARNING("{}: already started; a load process starts once", what);
    return true;
}

void LoadProcess::Start() {
    AsyncProcess::Start();
    // Tested after the base Start, so an operation created during that step still receives the
    // settings.
    if (mOperation) {
        mOperation->SetAllowSceneActivation(AllowSceneActivation());
        mOperation->SetPriority(Priority());
    }
}

bool LoadProcess::IsDone() const {
    return mOperation && mOperation->isDone();
}

float LoadProcess::Progress() const {
    if (!mOperation) return 0.f;
    float p = mOperation->progress();
    if (AllowSceneActivation()) return p;
    // While held, 0.45 reads as 0.5 and 0.9 as 1; the cap stops a raw 1 from reading as 1.11. Once
    // activation is allowed the raw value is returned, so the reading can fall from 1 back to 0.9.
    return std::min(1.f, p / kLoadedProgress);
}

bool LoadProcess::IsLoaded() const {
    return mOperation && mOperation->progress() >= kLoadedProgress;
}

int LoadProcess::Priority() const {
    return mPriority;
}

void LoadProcess::SetPriority(int priority_) {
    mPriority = priority_;
    if (mOperation) mOperation->SetPriority(priority_);
}

bool LoadProcess::AllowSceneActivation() const {
    return mAllowSceneActivation;
}

void LoadProcess::SetAllowSceneActivation(bool allow_) {
    mAllowSceneActivation = allow_;
    if (mOperation) mOperation->SetAllowSceneActivation(allow_);
}

}  // namespace dt
