// Pick-ups of a mission scene. Collectables: the base, with the lazily found hero. Throwable: an
// object the hero can throw; a node's arrival offers it (CanPick) by showing its pick icon
// (PickThrowable), whose tap puts it into the hero's inventory and the weapon wheel. UtilityItem:
// an item picked up by a tap on itself. Dustbin: a place where a bounced throwable lands.
#pragma once

#include "gameplay/WeaponTypes.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Maths.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Templates.h"

namespace dt {

class HeroScript;
class MissionManager;

class Collectables : public engine::Component {
    ENGINE_COMPONENT(Collectables, engine::Component)
    HeroScript* Hero();
    void SetHero(HeroScript* h);

private:
    engine::Ref<HeroScript> mHero;
};

class Throwable : public Collectables {
    ENGINE_COMPONENT(Throwable, Collectables)
    static void Reflect(engine::TypeBuilder<Throwable>& t);

    using ThrowableType = dt::ThrowableType;

    bool _CanBounce = false;
    ThrowableType _Type = ThrowableType::Bottle;
    engine::TemplateRef _Icon;

    bool CanBounce() const { return _CanBounce; }
    ThrowableType TypeObject() const { return _Type; }
    void SetTypeObject(ThrowableType t) { _Type = t; }
    MissionManager* MissionManagerRef();
    void SetMissionManagerRef(MissionManager* m);
    engine::GameObject* Icon() const { return mIcon.Get(); }
    bool IsOffered() const { return canPick; }

    void CanPick();
    void OnSelect();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void cbGameOverEventReceiver();
    void cbMeleeStateChangeEventReceiver(MeleeState state_);
    void PlaceIcon();

    engine::Ref<engine::GameObject> mIcon;
    engine::Ref<MissionManager> mMissionManagerRef;
    bool canPick = false;
};

class PickThrowable : public engine::Component {
    ENGINE_COMPONENT(PickThrowable, engine::Component)
    static void Reflect(engine::TypeBuilder<PickThrowable>& t);

    engine::Ref<engine::GameObject> _TutorialFingerObject;

    Throwable* Target() const { return mTarget.Get(); }
    void SetTarget(Throwable* t) { mTarget = t; }
    bool Paused() const { return mPaused; }
    void Activate();
    void DeActivate();
    // A tap on the icon's collider.
    void OnMouseDown();
    static bool IsPointerOverGameObject(int fingerId);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Ref<Throwable> mTarget;
    bool mPaused = false;
};

class UtilityItem : public Collectables {
    ENGINE_COMPONENT(UtilityItem, Collectables)
    static void Reflect(engine::TypeBuilder<UtilityItem>& t);

    UtilityType _Type = UtilityType::Key;
    UtilityType Type() const { return _Type; }
    // A tap on the item's collider picks it up.
    void OnMouseDown();
};

class Dustbin : public engine::Component {
    ENGINE_COMPONENT(Dustbin, engine::Component)
    void StartFindingTarget() {}
    void TargetIsInRange() {}
    void TargetIsNotInRange() {}
};

}  // namespace dt
