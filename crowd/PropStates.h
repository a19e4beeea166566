// The prop-passing states:
//   BriefcaseHandling, MobileHandling  the giver walks to the receiver (the NPC below _Target) and,
//                                      on arrival, hands its prop over to the receiver's bone of
//                                      the state's _Holder.boneType; both NPCs move on (once)
//   TakeObjectFromSomeone              takes the giver's prop at once, onto its own bone of the
//                                      same kind; both NPCs move on
//   ObjectPicking                      picks _Object up onto the _BoneType bone and completes
//   ObjectPutting                      puts the held prop down at _Target and completes
// Each hand-over or take raises ObjectTaken; the states that complete from their start hook do
// so on their first entry only.
#pragma once

#include "crowd/Movement.h"

namespace dt {

// The hand-over shared by both walking states.
class PropHandOver : public Movement {
    ENGINE_COMPONENT(PropHandOver, Movement)
    static void Reflect(engine::TypeBuilder<PropHandOver>& t);
    engine::Ref<engine::GameObject> _Target;

    void Start() override;
    void Update() override;
    void OnCompleted() override;
    engine::GameObject* HolderGo() const { return mHolderGo.Get(); }
    bool HandedOver() const { return mHandedOver; }

protected:
    engine::Ref<engine::Transform> mTargetTransform;
    engine::Ref<engine::GameObject> mHolderGo;
    bool mHandedOver = false;
};

class BriefcaseHandling : public PropHandOver {
    ENGINE_COMPONENT(BriefcaseHandling, PropHandOver)
};

class MobileHandling : public PropHandOver {
    ENGINE_COMPONENT(MobileHandling, PropHandOver)
};

class TakeObjectFromSomeone : public State {
    ENGINE_COMPONENT(TakeObjectFromSomeone, State)
    static void Reflect(engine::TypeBuilder<TakeObjectFromSomeone>& t);
    engine::Ref<engine::Transform> _Target;

    int32_t AnimationState() const override;
    void Start() override;
    void OnCompleted() override;
    engine::GameObject* HolderGo() const { return mHolderGo.Get(); }

private:
    engine::Ref<engine::Transform> mTargetTransform;
    engine::Ref<engine::GameObject> mHolderGo;
};

class ObjectPicking : public State {
    ENGINE_COMPONENT(ObjectPicking, State)
    static void Reflect(engine::TypeBuilder<ObjectPicking>& t);
    engine::Ref<engine::GameObject> _Object;
    Bones::BoneType _BoneType = Bones::BoneType::RHand;

    ObjectPicking();
    int32_t AnimationState() const override { return mAnimationState; }
    void SetAnimationState(int32_t v) override { mAnimationState = v; }
    void Start() override;

private:
    int32_t mAnimationState;
};

class ObjectPutting : public State {
    ENGINE_COMPONENT(ObjectPutting, State)
    static void Reflect(engine::TypeBuilder<ObjectPutting>& t);
    engine::Ref<engine::Transform> _Target;

    ObjectPutting();
    int32_t AnimationState() const override { return mAnimationState; }
    void SetAnimationState(int32_t v) override { mAnimationState = v; }
    void Start() override;

private:
    int32_t mAnimationState;
};

}  // namespace dt
