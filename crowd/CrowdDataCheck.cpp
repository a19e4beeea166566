/*
 * Goes through one NPC from its root, first configuration and animator, then state by state, and
 * carries on after a problem so that one run reports them all.
 */
#include "crowd/CrowdDataCheck.h"

#include <string>

#include "crowd/AIConfig.h"
#include "crowd/CrowdAI.h"
#include "crowd/State.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace dt {

int CheckCrowdData(CrowdAI& npc_) {
    int problems = 0;
    engine::GameObject* root = npc_.RootObject();
    // Counting and logging happen together, so the result equals the lines logged: a state that
    // reports two bad references adds 2.
    auto log = [&](const std::string& where, const std::string& what) {
        ++problems;
        DT_LOG_ERROR("Crowd data: NPC '{}'{}: {}", root->name, where, what);
    };
    AIConfig* config = npc_.GetAIConfig();
    if (!config)
        log("", "no AIConfig on the NPC root");
    else if (!config->FirstState())
        log("", "no first state; the NPC never starts");
    if (!npc_.CrowdAnimator()) log("", "no animator below the controller");
    for (State* s : root->GetComponentsInChildren<State>(true)) {
        // A misplaced state counts as one problem and its own data stays unchecked.
        if (s->transform()->IsChildOf(npc_.transform())) {
            log(" state '" + s->name() + "'", "lies under the controller object");
            continue;
        }
        // The controller is filled in ahead of CheckData; one already set is kept.
        if (!s->CrowdAIInstance()) s->SetCrowdAIInstance(&npc_);
        s->CheckData([&](const std::string& what) { log(" state '" + s->name() + "'", what); });
    }
    return problems;
}

}  // namespace dt
