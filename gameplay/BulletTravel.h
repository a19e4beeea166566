// BulletTravel: the kill-cam bullet of a mission scene. The deciding shot places it at the gun's
// muzzle (SetTargetPoint); half a second of game time later it flies to the hit point along
// `_BulletTravelSpeedCurve` on unscaled time, watched by the bullet camera, and on arrival tells
// the target NPC to die. A flight ends within 0.1 of its end point, or at the curve's end (a curve
// that never reaches 1 still lands).
#pragma once

#include "gameplay/WinCamHandler.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Maths.h"
#include "platform/engine/Ref.h"
#include "platform/engine/anim/AnimationCurve.h"

namespace dt {

class MissionNpc;

class BulletTravel : public engine::Component {
    ENGINE_COMPONENT(BulletTravel, engine::Component)
    static void Reflect(engine::TypeBuilder<BulletTravel>& t);

    engine::Event<> OnBulletReached;
    engine::Ref<engine::GameObject> mBulletGO;
    float _duration = 2;
    engine::AnimationCurve _BulletTravelSpeedCurve;

    void SetTargetPoint(glm::vec3 startPoint_, glm::vec3 endPoint_, MissionNpc* humanTarget_,
                        glm::quat rotation_);
    void Activate();
    WinCamHandler* BulletCam() const { return mBulletCam.Get(); }
    bool IsFlying() const { return mUpdateBulletPosition; }
    float FlightTime() const { return time; }
    glm::vec3 StartPoint() const { return startPos; }
    glm::vec3 TargetPoint() const { return mTargetDestinationPoint; }

    // Starts the kill-cam for the shot that decided the mission: the sight snaps to the eye, the
    // bullet camera moves to the gameplay camera and the bullet starts at the muzzle.
    static void StartKillCam(MissionNpc* target_, glm::vec3 endPoint_);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void cbBulletReached();

    engine::Ref<WinCamHandler> mBulletCam;
    glm::vec3 startPos{0};
    float time = 0;
    engine::Ref<MissionNpc> mTargetHuman;
    glm::vec3 mTargetDestinationPoint{0};
    bool mUpdateBulletPosition = false;
};

}  // namespace dt
