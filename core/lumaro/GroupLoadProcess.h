// GroupLoadProcess: several load processes driven as one (a whole scene group). It starts its
// children in order, is loaded and done when all of them are, reports their plain average
// progress, and passes activation and priority on to every child, so a group of scenes can load
// with activation held and then activate together.
#pragma once

#include <memory>
#include <vector>

#include "core/lumaro/LoadProcess.h"

namespace dt {

class GroupLoadProcess : public LoadProcess {
public:
    // An empty group, activation held.
    static std::shared_ptr<GroupLoadProcess> Create();
    GroupLoadProcess();

    // Gives the child the group's current activation and appends it; returns the group.
    GroupLoadProcess& Add(std::shared_ptr<LoadProcess> process_);
    const std::vector<std::shared_ptr<LoadProcess>>& Processes() const { return mProcesses; }

    bool IsDone() const override;
    float Progress() const override;
    void Start() override;
    int Priority() const override;
    void SetPriority(int priority_) override;
    bool IsLoaded() const override;
    bool AllowSceneActivation() const override;
    void SetAllowSceneActivation(bool allow_) override;

private:
    std::vector<std::shared_ptr<LoadProcess>> mProcesses;
};

}  // namespace dt
