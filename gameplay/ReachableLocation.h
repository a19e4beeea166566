// ReachableLocation: one vantage node of the navigation graph, a world-space interface element
// whose child image is its arrow. On arrival it offers its neighbours (`_LocationList`), each of
// which shows its arrow once its conditions hold (a delay in real time, a prop in the hero's hand,
// a group of NPCs dead), and tells its receivers. A tap on an arrow calls cbSelected.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "data/DataTypes.h"
#include "gameplay/MicroMovement.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Maths.h"
#include "platform/engine/Ref.h"

namespace dt {

class DirectionalNavigationHandler;

class ReachableLocation : public engine::Component {
    ENGINE_COMPONENT(ReachableLocation, engine::Component)
    static void Reflect(engine::TypeBuilder<ReachableLocation>& t);

    enum class EntryType : int { ENTRY_FALL_FROM_SKY = 0, ENTRY_IN_FROM_RIGHT = 1 };
    ENGINE_NESTED_ENUM(EntryType, "ENTRY_FALL_FROM_SKY", "ENTRY_IN_FROM_RIGHT")
    enum class ReceiverType : int { HUMAN = 0, PIGEON = 1, VEHICAL = 2, ANY = 3 };
    ENGINE_NESTED_ENUM(ReceiverType, "HUMAN", "PIGEON", "VEHICAL", "ANY")

    struct CameraSetting {
        bool _UseDefault = true;
        glm::vec2 _PanConstraint{150, 120};
        float _V_RotOffset = 0;
        glm::vec3 _InitRot{0};
        static void Reflect(engine::RecordBuilder<CameraSetting>& r);
    };
    struct ConditionDataContainer {
        float _ArrowDelayTime = 0;
        ThrowableType _ThrowableTypeObject = ThrowableType::None;
        UtilityType _UtilityTypeObject = UtilityType::None;
        // NPC roots that must be dead; an entry without an NPC counts as dead.
        std::vector<engine::Ref<engine::GameObject>> _CrowdList;
        static void Reflect(engine::RecordBuilder<ConditionDataContainer>& r);
    };
    struct LocationReachedEventReceiver {
        ReceiverType _ReceiverType = ReceiverType::HUMAN;
        std::vector<engine::Ref<engine::GameObject>> _Receivers;
        std::string _fnName = "OnPlayerLocationReached";
        bool _OneShot = false;
        // Sends `_fnName` to each receiver; one without the component its type needs is logged and
        // skipped, and the others are still told.
        void Notify();
        static void Reflect(engine::RecordBuilder<LocationReachedEventReceiver>& r);
    };

    std::vector<engine::Ref<engine::Transform>> _LocationList;
    bool _IsAim = false;
    bool _IsLeftCrouch = false;
    std::vector<LocationReachedEventReceiver> _LocationReachedEventReceiverList;
    CameraSetting _CamSetting;
    EntryType _SelectedEntry = EntryType::ENTRY_FALL_FROM_SKY;
    ConditionDataContainer _ConditionObject;

    void cbSelected();
    void cbMicroMovementOver();
    void ActivateReachableLocations();
    void DeActivateReachableLocations();
    void PlayerReached();
    glm::vec3 GetGroundPos() const;
    void ResetCondtionStatementVariable();
    void SetArrowGraphics(bool enable_);
    glm::vec3 RotateVectorXZ(float angle_, glm::vec3 targetPos_) const;

    bool IsLeftCrouch() const { return _IsLeftCrouch; }
    EntryType SelectedEntry() const { return _SelectedEntry; }
    MicroMovement* CurrSelectedMicroMovement() const { return mCurrSelectedMicroMovement.Get(); }
    void SetCurrSelectedMicroMovement(MicroMovement* m) {
        mCurrSelectedMicroMovement = m;
        mIsMicroMovementActive = m != nullptr;
    }
    bool IsMicroMovementActive() const { return mIsMicroMovementActive; }
    MicroMovement::Type CurrMicroMovementType() const { return mCurrMicroMovementType; }
    bool HandleArrowCondition() const { return mHandleArrowCondition; }
    void SetHandleArrowCondition(bool v) { mHandleArrowCondition = v; }
    bool ArrowShown() const;

    void Start() override;
    void Update() override;

private:
    bool CheckTimerCondition();
    bool GetPickableCondtionStatus() const;
    bool GetCrowdCondtionStatus();

    std::map<std::string, engine::Ref<MicroMovement>> mMicroMovementDict;
    engine::Ref<DirectionalNavigationHandler> mDirectionalNavigationHandler;
    engine::Ref<MicroMovement> mCurrSelectedMicroMovement;
    bool mIsMicroMovementActive = false;
    MicroMovement::Type mCurrMicroMovementType = MicroMovement::Type::LONG_JUMP;
    bool mHandleArrowCondition = true;
    float mTimerCounter = 0;
    bool mIsTimerStarted = false;
    bool mIsTimerCondtionCompleted = false;
    bool mIsAllEnemyKilled = false;
};

// The tap target of a node's arrow: a collider on the arrow image's object. A tap chooses the node
// above it while the arrow shows; a hidden arrow ignores taps.
class ReachableLocationArrow : public engine::Component {
    ENGINE_COMPONENT(ReachableLocationArrow, engine::Component)
    static void Reflect(engine::TypeBuilder<ReachableLocationArrow>& t);
    void OnMouseUpAsButton();
};

}  // namespace dt
