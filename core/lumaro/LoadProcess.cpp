#include "core/lumaro/LoadProcess.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/net/AssetBundle.h"

namespace dt {
namespace {

// The engine holds a scene load whose activation is not allowed at this progress.
constexpr float kLoadedProgress = 0.9f;

class SceneOperation final : public LoadOperation {
public:
    explicit SceneOperation(std::shared_ptr<engine::AsyncOperation> op) : mOp(std::move(op)) {}
    bool isDone() const override { return mOp->isDone(); }
    float progress() const override { return mOp->progress(); }
    void SetAllowSceneActivation(bool allow) override { mOp->allowSceneActivation = allow; }
    void SetPriority(int priority) override { mOp->priority = priority; }

private:
    std::shared_ptr<engine::AsyncOperation> mOp;
};

class AssetOperation final : public LoadOperation {
public:
    explicit AssetOperation(std::shared_ptr<engine::AssetBundleRequest> req) : mReq(std::move(req)) {}
    bool isDone() const override { return mReq->isDone(); }
    float progress() const override { return mReq->progress(); }
    void SetAllowSceneActivation(bool allow) override { mReq->allowSceneActivation = allow; }
    void SetPriority(int priority) override { mReq->priority = priority; }

private:
    std::shared_ptr<engine::AssetBundleRequest> mReq;
};

}  // namespace

std::unique_ptr<LoadOperation> LoadProcess::Wrap(std::shared_ptr<engine::AsyncOperation> operation) {
    if (!operation) return nullptr;
    return std::make_unique<SceneOperation>(std::move(operation));
}

std::unique_ptr<LoadOperation> LoadProcess::Wrap(std::shared_ptr<engine::AssetBundleRequest> request) {
    if (!request) return nullptr;
    return std::make_unique<AssetOperation>(std::move(request));
}

bool LoadProcess::StartedBefore(const char* what) const {
    if (!mStarted) return false;
    DT_LOG_WARNING("{}: already started; a load process starts once", what);
    return true;
}

void LoadProcess::Start() {
    AsyncProcess::Start();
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
