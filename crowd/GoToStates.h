// The walks to a point or after a moving NPC, each completing on arrival:
//   GoToSpot     walk or run to the state's first child (full arrival test)
//   GoToSpotRun  "Run" at Speed to _TargetTransform (short test)
//   Chase        walk or run after the NPC below _Target (or _Target itself); sets the agent's
//                stopping distance to 0.3 on the first entry, and it stays so
//   ChaseWalk    "Walk" at Speed after the NPC below _TargetGo (short test)
// The escapes, which end the mission:
//   GoAway        walks to a child of the state drawn at the first entry and reports the escape
//                 (MissionManager::ReachedTheDestination) on arrival, once per entry
//   GoAwayPoints  on a point below a GoAway: reports the escape once the NPC comes within _Range,
//                 only when the point is the destination the NPC walks to
//   WalkAway      walks to a random point of the route below it; on arrival the mission is over
//                 whatever the NPC's role, unless something else has already decided it
// And the driver's seat of an auto-rickshaw:
//   DriveAutoRickshaw  agent and colliders off, animation speed set by the vehicle
//                      (AutoRikshawDriveReceiver); ignores completion and every mission event
#pragma once

#include "crowd/Movement.h"

namespace dt {

class GoToSpot : public Movement {
    ENGINE_COMPONENT(GoToSpot, Movement)
    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::Transform> mTarget;
};

class GoToSpotRun : public State {
    ENGINE_COMPONENT(GoToSpotRun, State)
    static void Reflect(engine::TypeBuilder<GoToSpotRun>& t);
    engine::Ref<engine::Transform> _TargetTransform;

    int32_t AnimationState() const override;
    void Start() override;
    void Update() override;
};

class Chase : public Movement {
    ENGINE_COMPONENT(Chase, Movement)
    static void Reflect(engine::TypeBuilder<Chase>& t);
    engine::Ref<engine::Transform> _Target;

    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::Transform> mTargetTransform;
    float mStoppingDistance = 0.3f;
};

class ChaseWalk : public State {
    ENGINE_COMPONENT(ChaseWalk, State)
    static void Reflect(engine::TypeBuilder<ChaseWalk>& t);
    engine::Ref<engine::GameObject> _TargetGo;

    int32_t AnimationState() const override;
    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::Transform> mTargetTransform;
};

class GoAway : public Movement {
    ENGINE_COMPONENT(GoAway, Movement)
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnCompleted() override;
    MissionManager* MissionManagerRef();
    void SetMissionManagerRef(MissionManager* v) { mMissionManagerRef = v; }
    engine::Transform* Destination() const { return mDestination.Get(); }

private:
    engine::Ref<engine::Transform> mDestination;
    engine::Ref<MissionManager> mMissionManagerRef;
    bool mCompletedThisEntry = false;
};

class GoAwayPoints : public engine::Component {
    ENGINE_COMPONENT(GoAwayPoints, engine::Component)
    static void Reflect(engine::TypeBuilder<GoAwayPoints>& t);
    float _Range = 1;

    void Start() override;
    void Update() override;
    bool ReachedTheTarget() const { return mReachedTheTarget; }

private:
    bool mReachedTheTarget = false;
    engine::Ref<GoAway> mGoAway;
    engine::Ref<engine::Transform> mCrowd;
    engine::Ref<MissionManager> mMissionManager;
};

class WalkAway : public State {
    ENGINE_COMPONENT(WalkAway, State)
    int32_t AnimationState() const override;
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnCompleted() override;
    MissionManager* MissionManagerRef();
    void SetMissionManagerRef(MissionManager* v) { mMissionManagerRef = v; }
    engine::Transform* Destination() const { return mDestination.Get(); }

private:
    engine::Ref<MissionManager> mMissionManagerRef;
    engine::Ref<engine::Transform> mDestination;
    bool mCompletedThisEntry = false;
};

class DriveAutoRickshaw : public State {
    ENGINE_COMPONENT(DriveAutoRickshaw, State)
    static void Reflect(engine::TypeBuilder<DriveAutoRickshaw>& t);
    float _Time = -1;

    DriveAutoRickshaw();
    int32_t AnimationState() const override { return mAnimationState; }
    void SetAnimationState(int32_t v) override { mAnimationState = v; }
    void Start() override;
    void Update() override;
    void OnCompleted() override {}
    void EventOccured(MissionManager::MissionEvent, CrowdAI*, engine::GameObject*) override {}
    // The vehicle's word: 1 while it drives, 0 while it waits or stands.
    void AutoRikshawDriveReceiver(float speed_);
    // What a vehicle calls on its driver: passed on when the driver sits in this state, else
    // ignored (false).
    static bool TellDriver(CrowdAI* driver_, float speed_);

private:
    int32_t mAnimationState;
    float mTime = 0;
};

}  // namespace dt
