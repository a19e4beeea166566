// State: base of every NPC behaviour state. A state is an object under the NPC's root (beside the
// controller object) that the controller activates to enter it (CrowdAI::SetAIState) and
// deactivates to leave it. On entry it sets the agent speed, fires its animator trigger and shows
// or hides the speech bubble; its handler table switches states on mission notifications; when its
// work is done it hands over to _NextState (OnCompleted). StatesManager names a first state.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "crowd/HolderInstance.h"
#include "gameplay/MissionManager.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Ref.h"

namespace engine {
class Transform;
}

namespace dt {

class CrowdAI;

class State : public engine::Component {
    ENGINE_COMPONENT(State, engine::Component)
    static void Reflect(engine::TypeBuilder<State>& t);

    struct Handler {
        MissionManager::MissionEvent _Event = MissionManager::MissionEvent::MissionSuccess;
        engine::Ref<dt::State> _State;
        MissionManager::MissionEvent ThisEvent() const { return _Event; }
        dt::State* State() const { return _State.Get(); }
        static void Reflect(engine::RecordBuilder<Handler>& r);
    };
    struct Holder {
        engine::TemplateRef _Go;  // the prop template; empty: no prop
        Bones::BoneType boneType = Bones::BoneType::RHand;
        static void Reflect(engine::RecordBuilder<Holder>& r);
    };

    engine::Ref<State> _NextState;
    std::string _SpeechBubbleText;
    std::vector<Handler> handler;
    Holder _Holder;

    State();
    virtual int32_t AnimationState() const { return mAnimState; }
    virtual void SetAnimationState(int32_t v) { mAnimState = v; }
    float Speed() const { return mSpeed; }
    void SetSpeed(float v) { mSpeed = v; }
    float RotateSpeed() const { return mRotateSpeed; }
    void SetRotateSpeed(float v) { mRotateSpeed = v; }
    CrowdAI* CrowdAIInstance() const;
    void SetCrowdAIInstance(CrowdAI* c);
    // Entries so far; a bullet fired in one entry is dropped when it lands in another.
    int EntryCount() const { return mEntryCount; }

    void Awake() override;
    void Start() override;
    void Update() override {}
    void OnEnable() override;
    void OnDisable() override {}

    virtual void DebugCheats() {}
    // The handler table: every matching handler switches, in order, while the NPC lives.
    virtual void EventOccured(MissionManager::MissionEvent event_, CrowdAI* crowdAI_,
                              engine::GameObject* go_);
    virtual void AnimationStateInBetweenEvent() {}
    virtual void AnimationStateCompleteEvent() {}
    virtual void OnBulletReached() {}
    virtual void OnCompleted();
    virtual void RotateTowards(engine::Transform* goTransform_, engine::Transform* target_);

    // The prop clone on its bone (made once; null without a template or bone).
    engine::GameObject* InstantiateHolder();
    engine::GameObject* GetBone(Bones::BoneType boneType_) const;

    // The load check: logs what this state's data gets wrong and clears what cannot be used
    // (a next state or handler target of another NPC, a trigger the graph lacks).
    using Report = std::function<void(const std::string&)>;
    virtual void CheckData(const Report& report_);

protected:
    // The owner is alive (false without one).
    bool NpcAlive() const;
    void Enter();
    // The timed states' step: counts scaled time while the NPC lives and `limit_` is not
    // negative; true (and the count reset) once it passes `limit_`.
    bool StepTimer(float& elapsed_, float limit_);

    int32_t mAnimState;
    float mSpeed = 0.6f;
    float mRotateSpeed = 8;
    engine::Ref<CrowdAI> mCrowdAIInstance;
    engine::Ref<engine::GameObject> mGo;
    int mEntryCount = 0;
};

class StatesManager : public engine::Component {
    ENGINE_COMPONENT(StatesManager, engine::Component)
    static void Reflect(engine::TypeBuilder<StatesManager>& t);
    engine::Ref<State> _FirstState;
    State* FirstState() const { return _FirstState.Get(); }
};

// The "facing the target" of the attack states: a level look whose vertical part is the source's
// own height.
void LookAtLevel(engine::Transform* source_, engine::Transform* target_);
// The target field of an attack state: the hero's transform when empty, else the controller
// transform of the NPC below it (null when it has none).
engine::Transform* ResolveTarget(engine::Transform* field_);
// A shooter's bullet arrives: the NPC at or above the target takes the shooter's damage, else the
// hero is called (which changes nothing).
void LandShot(CrowdAI* shooter_, engine::Transform* target_);

}  // namespace dt
