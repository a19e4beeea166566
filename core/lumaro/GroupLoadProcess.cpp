/*
 * Passes each call on to the child processes and folds their answers into one. The group has no
 * operation of its own, so it overrides every query the base class would answer from one.
 */
#include "core/lumaro/GroupLoadProcess.h"

#include "platform/engine/Log.h"

namespace dt {

std::shared_ptr<GroupLoadProcess> GroupLoadProcess::Create() {
    return std::make_shared<GroupLoadProcess>();
}

GroupLoadProcess::GroupLoadProcess() {
    // The base class starts with activation allowed; a group holds it, and Add hands that hold to
    // each child.
    mAllowSceneActivation = false;
}

GroupLoadProcess& GroupLoadProcess::Add(std::shared_ptr<LoadProcess> process_) {
    if (!process_) {
        DT_LOG_ERROR("GroupLoadProcess: an empty process was not added");
        return *this;
    }
    process_->SetAllowSceneActivation(mAllowSceneActivation);
    mProcesses.push_back(std::move(process_));
    return *this;
}

// Add every child before this call: Add starts nothing, and a second Start returns early.
void GroupLoadProcess::Start() {
    if (StartedBefore("GroupLoadProcess")) return;
    mStarted = true;
    for (auto& p : mProcesses)
        if (!p->IsStarted()) p->Start();
}

bool GroupLoadProcess::IsDone() const {
    // An empty group counts as done and loaded, although its progress stays 0.
    for (auto& p : mProcesses)
        if (!p->IsDone()) return false;
    return true;
}

bool GroupLoadProcess::IsLoaded() const {
    for (auto& p : mProcesses)
        if (!p->IsLoaded()) return false;
    return true;
}

float GroupLoadProcess::Progress() const {
    if (mProcesses.empty()) return 0.f;
    float sum = 0.f;
    for (auto& p : mProcesses) sum += p->Progress();
    // Each child weighs the same whatever its size: 1, 0.5 and 0 give 0.5.
    return sum / float(mProcesses.size());
}

int GroupLoadProcess::Priority() const {
    return mProcesses.empty() ? 0 : mProcesses.front()->Priority();
}

void GroupLoadProcess::SetPriority(int priority_) {
    // The value is not stored, so a child added later keeps its own priority.
    for (auto& p : mProcesses) p->SetPriority(priority_);
}

bool GroupLoadProcess::AllowSceneActivation() const {
    return mAllowSceneActivation;
}

void GroupLoadProcess::SetAllowSceneActivation(bool allow_) {
    mAllowSceneActivation = allow_;
    for (auto& p : mProcesses) p->SetAllowSceneActivation(allow_);
}

}  // namespace dt
