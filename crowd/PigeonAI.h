// PigeonAI: a pigeon that sits and coos now and then until its take-off (Play, the hero reaching
// its location, or with `isBulletFire` every shot fired), then flies and perches along the route of
// `_wayPoint`'s children, each perch lasting that point's WaitTime, and ends the route by `_Type`
// (at a Stopping end it stays or, with `isHide`, vanishes).
#pragma once

#include <vector>

#include "gameplay/MissionManager.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

namespace engine {
class Animator;
class Transform;
}  // namespace engine

namespace dt {

class ThreeDSoundHandler;

class PigeonAI : public engine::Component {
    ENGINE_COMPONENT(PigeonAI, engine::Component)
    static void Reflect(engine::TypeBuilder<PigeonAI>& t);

    enum class Type : int { Stopping = 0, ReverseTravelling = 1, LoopFromFirst = 2 };
    ENGINE_NESTED_ENUM(Type, "Stopping", "ReverseTravelling", "LoopFromFirst")

    engine::Ref<engine::Transform> target;
    engine::Ref<engine::GameObject> _wayPoint;
    std::vector<engine::Ref<engine::Transform>> mWayPoints;
    int pointNo = 0;
    float delay = 0;
    bool isBulletFire = false;
    bool isFly = false;
    float moveSpeed = 3;
    float rotateSpeed = 6;
    float speed = 0;
    bool isHide = true;
    bool isReachedLocation = false;
    Type _Type = Type::Stopping;
    engine::Ref<engine::Animator> anim;
    engine::Ref<ThreeDSoundHandler> mThreeSoundHandler;
    bool mPlayBird3DSound = true;

    engine::Routine PlayBirdIdleSound();
    engine::Routine Wait();
    void OnPlayButtonEventReceiver();
    void ReachedLocation();
    void MissionEventReceiver(MissionManager::MissionEvent missionEvent_, engine::GameObject* go_);
    void SetType(Type type_);
    virtual void RotateTowards(engine::Transform* goTransform_, engine::Transform* target_);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void TakeOff();
};

}  // namespace dt
