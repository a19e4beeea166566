// WebProcess: a process over one web request (a plain download or a bundle fetched through the
// download cache). It reports done, progress and the request's error text; deciding what an
// error means is the owner's job. Owners call Dispose() when they are finished with it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/lumaro/AsyncProcess.h"

namespace engine {
class AssetBundle;
}

namespace dt {

// The engine request behind a web process.
class WebOperation {
public:
    virtual ~WebOperation() = default;
    virtual bool isDone() const = 0;
    virtual float progress() const = 0;
    virtual const std::string& error() const = 0;
    virtual uint64_t downloadedBytes() const = 0;
    virtual const std::vector<uint8_t>& bytes() const = 0;
    virtual std::shared_ptr<engine::AssetBundle> assetBundle() const = 0;
    virtual void SetPriority(int priority) = 0;
    virtual void Dispose() = 0;
    // The connection failed (refused, dropped, no answer in time), not the answer.
    virtual bool connectionFailed() const { return false; }
};

class WebProcess : public AsyncProcess {
public:
    bool IsDone() const override;
    float Progress() const override;
    void Start() override;
    virtual void Dispose();

    // Thread priority of the request: 0 low, 1 below normal, 2 normal, 4 high.
    int Priority() const { return mPriority; }
    void SetPriority(int priority_);
    // Empty when there is no error or no request.
    std::string Error() const;
    // The error was the connection, not the answer: worth another try.
    bool ConnectionFailed() const { return mRequest && mRequest->connectionFailed(); }

protected:
    WebProcess() = default;
    std::unique_ptr<WebOperation> mRequest;
    int mPriority = 2;
};

// A process for a request its owner sets up; it adds nothing.
class HTTPRequestProcess : public WebProcess {};

}  // namespace dt
