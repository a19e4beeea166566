/*
 * Forwards the process calls to the web request it owns and answers with neutral values while
 * there is none: not done, progress 0, no error text.
 */
#include "core/lumaro/WebProcess.h"

namespace dt {

void WebProcess::Start() {
    AsyncProcess::Start();
    // A priority set while no request existed was only stored, so it is handed over here.
    if (mRequest) mRequest->SetPriority(mPriority);
}

bool WebProcess::IsDone() const {
    return mRequest && mRequest->isDone();
}

float WebProcess::Progress() const {
    return mRequest ? mRequest->progress() : 0.f;
}

void WebProcess::Dispose() {
    if (!mRequest) return;
    mRequest->Dispose();
    mRequest.reset();
}

void WebProcess::SetPriority(int priority_) {
    mPriority = priority_;
    if (mRequest) mRequest->SetPriority(priority_);
}

std::string WebProcess::Error() const {
    return mRequest ? mRequest->error() : std::string();
}

}  // namespace dt
