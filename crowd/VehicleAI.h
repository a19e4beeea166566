// VehicleAI: a bus, taxi or auto-rickshaw that drives the route of `_wayPoint`'s children once the
// mission starts (or the hero reaches its location), waits each point's WaitTime and ends the route
// by `_Type`. Driving runs in the physics step, waiting in the frame step. A taxi or bus halts while
// an NPC stands in its trigger; an auto-rickshaw never halts and animates its driver (when the
// driver sits in a DriveAutoRickshaw state).
#pragma once

#include <vector>

#include "gameplay/MissionManager.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

namespace engine {
class Animator;
class Collider;
class Rigidbody;
class Transform;
}  // namespace engine

namespace dt {

class CrowdAI;
class ThreeDSoundHandler;

class VehicleAI : public engine::Component {
    ENGINE_COMPONENT(VehicleAI, engine::Component)
    static void Reflect(engine::TypeBuilder<VehicleAI>& t);

    enum class Type : int { Stopping = 0, ReverseTravelling = 1, LoopFromFirst = 2 };
    ENGINE_NESTED_ENUM(Type, "Stopping", "ReverseTravelling", "LoopFromFirst")
    enum class TypeVehicle : int { Type0 = 0, Type1 = 1, TypeAny = 2 };
    ENGINE_NESTED_ENUM(TypeVehicle, "Type0", "Type1", "TypeAny")

    engine::Ref<engine::Transform> target;
    engine::Ref<engine::Rigidbody> rbVehicle;
    engine::Ref<engine::GameObject> _wayPoint;
    std::vector<engine::Ref<engine::Transform>> mWayPoints;
    int pointNo = 0;
    float delay = 0;
    float moveSpeed = 5;
    float rotateSpeed = 2;
    bool isReachedLocation = false;
    bool isAuto = false;
    bool isDrive = false;
    bool isCollide = false;
    float speed = 0;
    bool isFirstTimeAuto = true;
    float mTime = 0;
    bool isWait = false;
    glm::vec3 dir{0};
    float dist = 0, move = 0;
    Type _Type = Type::Stopping;
    engine::Ref<engine::Animator> anim;
    engine::Ref<CrowdAI> _CrowdAI;
    TypeVehicle _TypeVehicle = TypeVehicle::TypeAny;
    std::vector<engine::Ref<engine::GameObject>> mListVehicles;
    engine::Ref<ThreeDSoundHandler> mThreeSoundHandleRef;

    void VehicleSelection();
    void startAuto();
    void MissionEventReceiver(MissionManager::MissionEvent missionEvent_, engine::GameObject* go_);
    void OnPlayButtonEventReceiver();
    void ReachedLocation();
    engine::Routine Wait();
    void Delay();
    void SetType(Type type_);
    virtual void RotateTowards(engine::Transform* goTransform_, engine::Transform* target_);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider* other_);
    void OnTriggerStay(engine::Collider* other_);
    void OnTriggerExit(engine::Collider* other_);

private:
    // Tells the driver's drive state the speed (1 drive, 0 stop) when it is in one.
    void TellDriver(float speed_);
    void PlayEngine();
    void StopEngine();
    static bool IsPedestrian(engine::Collider* c_);

    // NPC colliders inside the trigger: the halt holds until the last of them has left.
    std::vector<engine::Ref<engine::Collider>> mPedestrians;
};

}  // namespace dt
