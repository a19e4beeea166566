/*
 * Owns the mesh and a table of agent slots, where freed slots are reused and a generation count
 * tells old handles from new ones.
 */
#include "platform/engine/nav/NavWorld.h"

namespace engine::nav {

NavWorld::NavWorld() = default;
NavWorld::~NavWorld() = default;

bool NavWorld::Bake(std::span<const NavSourceMesh> sources, const NavBakeSettings& settings) {
    const bool ok = mMesh.Bake(sources, settings);
    // Agents are told whether or not the bake succeeded, since the old mesh may be gone either
    // way.
    for (Slot& s : mSlots)
        if (s.agent) s.agent->OnMeshChanged();
    return ok;
}

AgentHandle NavWorld::CreateAgent(glm::vec3 position) {
    uint32_t index;
    if (!mFree.empty()) {
        index = mFree.back();
        mFree.pop_back();
    } else {
        index = static_cast<uint32_t>(mSlots.size());
        mSlots.emplace_back();
    }
    mSlots[index].agent = std::make_unique<NavAgent>(*this, position);
    ++mLive;
    return AgentHandle{index, mSlots[index].generation};
}

void NavWorld::DestroyAgent(AgentHandle handle) {
    if (!Agent(handle)) return;
    Slot& s = mSlots[handle.index];
    s.agent.reset();
    // Outdates handles to this slot: after {3, 1} is destroyed, slot 3 holds generation 2 and {3,
    // 1} reads as null. Wrapping skips 0, which means no agent.
    if (++s.generation == 0) s.generation = 1;
    mFree.push_back(handle.index);
    --mLive;
}

NavAgent* NavWorld::Agent(AgentHandle handle) {
    if (!handle || handle.index >= mSlots.size()) return nullptr;
    Slot& s = mSlots[handle.index];
    return s.generation == handle.generation ? s.agent.get() : nullptr;
}

void NavWorld::Update(float dt) {
    for (Slot& s : mSlots)
        if (s.agent) s.agent->Step(dt);
}

}  // namespace engine::nav
