// CoverBoss: a guard walks to its point of a ring of radius 1 around a boss. BossManager (added to
// the boss's controller) lays the ring out once, over the guards registered by its start, at
// equal angles from +x towards +z; a guard registering later is given no point and stands.
#pragma once

#include <vector>

#include "crowd/Movement.h"

namespace dt {

class CoverBoss : public Movement {
    ENGINE_COMPONENT(CoverBoss, Movement)
    static void Reflect(engine::TypeBuilder<CoverBoss>& t);
    engine::Ref<engine::Transform> _Boss;

    void Start() override;
    void Update() override;
    void StartMoving(int counter_, int totalGuys_);
    glm::vec3 Direction() const { return mDirection; }
    bool HasRingPoint() const { return mHasPoint; }
    // Ring points every 360 / count whole degrees; empty (logged) for a count outside 1..360.
    static std::vector<glm::vec3> GetPosition(glm::vec3 pivot_, int vectorsCount_);

private:
    glm::vec3 mDirection{0};
    bool mHasPoint = false;
};

class BossManager : public engine::Component {
    ENGINE_COMPONENT(BossManager, engine::Component)
    std::vector<engine::Ref<engine::GameObject>> gos;
    // False once the ring is laid out.
    bool Register(engine::GameObject* guard_);
    void Start() override;

private:
    bool mLaidOut = false;
};

}  // namespace dt
