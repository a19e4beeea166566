// NavWorld: the navigation mesh of the loaded scenes and the agents walking on it. The frame loop
// calls Update with the scaled frame time; agents are addressed by generation-checked handles so
// a stale handle reads as none.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/engine/nav/BakedNavMesh.h"
#include "platform/engine/nav/NavAgent.h"

namespace engine::nav {

struct AgentHandle {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 = none
    explicit operator bool() const { return generation != 0; }
    bool operator==(const AgentHandle&) const = default;
};

class NavWorld {
public:
    NavWorld();
    ~NavWorld();
    NavWorld(const NavWorld&) = delete;
    NavWorld& operator=(const NavWorld&) = delete;

    // Bakes the mesh; agents on the old mesh are placed again where they stand, without a path.
    bool Bake(std::span<const NavSourceMesh> sources, const NavBakeSettings& settings = {});
    BakedNavMesh& Mesh() { return mMesh; }
    const BakedNavMesh& Mesh() const { return mMesh; }
    bool SamplePosition(glm::vec3 source, NavMeshHit& hit, float maxDistance, int areaMask) const {
        return mMesh.SamplePosition(source, hit, maxDistance, areaMask);
    }

    AgentHandle CreateAgent(glm::vec3 position);
    void DestroyAgent(AgentHandle handle);
    NavAgent* Agent(AgentHandle handle);
    size_t AgentCount() const { return mLive; }

    // Moves every enabled agent by dt seconds of scaled time.
    void Update(float dt);

private:
    struct Slot {
        std::unique_ptr<NavAgent> agent;
        uint32_t generation = 1;
    };
    BakedNavMesh mMesh;
    std::vector<Slot> mSlots;
    std::vector<uint32_t> mFree;
    size_t mLive = 0;
};

}  // namespace engine::nav
