// ThrowableTravel: the flight of a thrown object. It turns around the target NPC while closing in
// on a point 1 unit above it (4 units a second), tells the NPC when it arrives and, when it can
// bounce, flies off to a dustbin in range or a random spot beside the NPC and disappears. A flight
// ends once: on arrival (within a small tolerance, then placed exactly) or when its target is gone.
#pragma once

#include "gameplay/WeaponTypes.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Maths.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

namespace dt {

class HeroScript;
class MissionNpc;

class ThrowableTravel : public engine::Component {
    ENGINE_COMPONENT(ThrowableTravel, engine::Component)
    static void Reflect(engine::TypeBuilder<ThrowableTravel>& t);

    // Closer than this counts as arrived: a moving target could keep a float distance above 0.
    static constexpr float kArrival = 1e-3f;

    bool _CanBounce = true;
    float _Range = 10;

    void SetCanBounce(bool v) { _CanBounce = v; }
    HeroScript* Hero();
    void Throw(engine::Transform* target_, ThrowableType type_, bool missionSuccss_);
    void GotHit();
    void Bounce(glm::vec3 targetPos_);

    bool IsFlying() const { return mFirstTransition || mSecondTransition; }
    bool IsBouncing() const { return mSecondTransition; }
    bool WinCameraStarted() const { return mSuccessCameraSwitchedOn; }
    glm::vec3 FlightPoint() const { return mModifiedPos; }

    void Update() override;

private:
    // One frame's turn and approach towards `point_`; true when it got there.
    bool Step(glm::vec3 point_, glm::vec3 pivot_);

    float mSpeed = 8;
    engine::Ref<engine::Transform> mTargetTrans;
    glm::vec3 mModifiedPos{0};
    glm::vec3 mBouncePivot{0};
    bool mFirstTransition = false, mSecondTransition = false;
    bool mMissionSuccess = false;
    bool mSuccessCameraSwitchedOn = false;
    engine::Ref<HeroScript> mHero;
    engine::Ref<MissionNpc> mHuman;
};

}  // namespace dt
