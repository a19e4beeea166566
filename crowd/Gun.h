// Gun: an NPC's gun prop with a pool of eight bullets; FireBullet sends the next one. BulletTrail:
// one bullet, flying to a point near its target and telling the shooter's state when it lands.
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Ref.h"

namespace dt {

class CrowdAI;
class State;

class BulletTrail : public engine::Component {
    ENGINE_COMPONENT(BulletTrail, engine::Component)
    static void Reflect(engine::TypeBuilder<BulletTrail>& t);
    float _Speed = 10;

    void Fire(CrowdAI* crowdAI_, engine::GameObject* target_);
    bool IsFired() const { return mIsBulletFired; }
    glm::vec3 Target() const { return mTarget; }
    void Update() override;

private:
    bool mIsBulletFired = false;
    glm::vec3 mTarget{0};
    engine::Ref<State> mCurrentState;  // the shooter's state at the shot
    int mStateEntry = 0;
    engine::Ref<engine::GameObject> parent;
    glm::vec3 initPos{0};
    engine::Ref<CrowdAI> mCrowdAI;
};

class Gun : public engine::Component {
    ENGINE_COMPONENT(Gun, engine::Component)
    static void Reflect(engine::TypeBuilder<Gun>& t);
    engine::TemplateRef _Bullet;

    void Start() override;
    void FireBullet(engine::GameObject* target_);
    const std::vector<engine::Ref<BulletTrail>>& Bullets() const { return bullets; }
    int Index() const { return mIndex; }

private:
    std::vector<engine::Ref<BulletTrail>> bullets;
    int mNumber = 8;
    int mIndex = 0;
    engine::Ref<CrowdAI> mCrowdAI;
};

}  // namespace dt
