// LoadProcess: a process over one of the engine's asynchronous loads (a scene or an asset). It
// carries scene activation and priority, hands them to the operation when it starts and on every
// change, and reports a held scene load that is fully read (0.9) as progress 1.
#pragma once

#include <memory>

#include "core/lumaro/AsyncProcess.h"

namespace engine {
class AsyncOperation;
class AssetBundleRequest;
}  // namespace engine

namespace dt {

// The engine operation behind a load process, so scene and asset loads share one process shape.
class LoadOperation {
public:
    virtual ~LoadOperation() = default;
    virtual bool isDone() const = 0;
    virtual float progress() const = 0;
    virtual void SetAllowSceneActivation(bool allow) = 0;
    virtual void SetPriority(int priority) = 0;
};

class LoadProcess : public AsyncProcess {
public:
    bool IsDone() const override;
    float Progress() const override;
    void Start() override;

    virtual int Priority() const;
    virtual void SetPriority(int priority_);
    // The operation exists and has read everything (0.9): activation is all that is left.
    virtual bool IsLoaded() const;
    virtual bool AllowSceneActivation() const;
    virtual void SetAllowSceneActivation(bool allow_);

protected:
    LoadProcess() = default;
    static std::unique_ptr<LoadOperation> Wrap(std::shared_ptr<engine::AsyncOperation> operation);
    static std::unique_ptr<LoadOperation> Wrap(std::shared_ptr<engine::AssetBundleRequest> request);
    // True (and logged) when Start already ran: a process is started once.
    bool StartedBefore(const char* what) const;

    std::unique_ptr<LoadOperation> mOperation;
    bool mAllowSceneActivation = true;
    int mPriority = 0;
};

}  // namespace dt
