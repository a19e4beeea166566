/*
 * Moves props between NPC hands and the world by re-parenting the prop object to a bone or to
 * nothing. PropHandOver walks to its receiver and passes the prop on arrival, while the other
 * states do their work within Start and complete there. The two exchanges between NPCs share
 * PassProp and RaiseObjectTaken and also complete the partner's current state, so both sides move
 * on together. HolderInstance marks an object as a prop and is told which animator starts or stops
 * carrying it.
 */
#include "crowd/PropStates.h"

#include "crowd/CrowdAI.h"
#include "crowd/HolderInstance.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/anim/Animator.h"

namespace dt {

namespace {

// Returns the first entry of that type, or null when the NPC is missing or has no such bone, so
// callers need to test only the result.
engine::GameObject* BoneOf(CrowdAI* ai_, Bones::BoneType type_) {
    if (!ai_) return nullptr;
    for (const auto& [type, bone] : ai_->BonesDictionary())
        if (type == type_) return bone.Get();
    return nullptr;
}

engine::Animator* AnimatorOf(CrowdAI* ai_) {
    return ai_ ? ai_->CrowdAnimator() : nullptr;
}

// The prop keeps its local pose on the new bone; the "HavingBriefcase" flag moves with a briefcase.
void PassProp(engine::GameObject* prop_, engine::GameObject* bone_, CrowdAI* from_, CrowdAI* to_) {
    engine::Transform* t = prop_->transform();
    // Saved before the parent changes and written back afterwards, so the same offset applies to
    // the new bone: a prop 0.1 above the giver's hand bone ends up 0.1 above the receiver's.
    glm::vec3 position = t->localPosition();
    glm::quat rotation = t->localRotation();
    t->SetParent(bone_->transform());
    t->SetLocalPosition(position);
    t->SetLocalRotation(rotation);
    if (auto* holder = prop_->GetComponent<HolderInstance>()) {
        holder->StartAnimation(AnimatorOf(to_));
        holder->StopAnimation(AnimatorOf(from_));
    }
}

// The NPC must not be null; both callers have checked it. The event carries the root of the giver
// in PropHandOver and of the taker in TakeObjectFromSomeone.
void RaiseObjectTaken(CrowdAI* ai_) {
    if (!MissionManager::OnMissionEvent.IsEmpty())
        MissionManager::OnMissionEvent.Raise(MissionManager::MissionEvent::ObjectTaken, ai_->RootObject());
}

}  // namespace

// PropHandOver

void PropHandOver::Reflect(engine::TypeBuilder<PropHandOver>& t) {
    t.Field("_Target", &PropHandOver::_Target);
}

void PropHandOver::Start() {
    Movement::Start();
    auto* receiver = _Target ? _Target->GetComponentInChildren<CrowdAI>(true) : nullptr;
    mTargetTransform = receiver ? receiver->transform() : nullptr;
    if (!receiver) DT_LOG_ERROR("'{}': the receiver has no NPC controller; the NPC stands", name());
    CrowdAI* ai = CrowdAIInstance();
    auto* held = ai ? ai->gameObject()->GetComponentInChildren<HolderInstance>(true) : nullptr;
    // A prop already carried from an earlier state is preferred; a new one is made only when none
    // is found under the controller.
    mHolderGo = held ? held->gameObject() : InstantiateHolder();
}

void PropHandOver::Update() {
    Movement::Update();
    CrowdAI* ai = CrowdAIInstance();
    if (!ai || ai->IsDead() || !mTargetTransform) return;
    if (NpcArrivedAt(ai, mTargetTransform->position(), true, true)) OnCompleted();
}

void PropHandOver::OnCompleted() {
    CrowdAI* giver = CrowdAIInstance();
    auto* receiver = mTargetTransform ? mTargetTransform->gameObject()->GetComponent<CrowdAI>() : nullptr;
    // The prop changes hands once; a later arrival only moves this NPC on.
    if (!mHandedOver && giver && receiver) {
        // Set before the receiver's state is completed, because that call can come back here:
        // TakeObjectFromSomeone completes its giver's state in turn. The second pass then skips
        // the exchange and goes straight to the base completion, which ends the recursion.
        mHandedOver = true;
        engine::GameObject* bone = BoneOf(receiver, _Holder.boneType);
        if (engine::GameObject* prop = mHolderGo.Get(); prop && bone)
            PassProp(prop, bone, giver, receiver);
        else
            DT_LOG_ERROR("'{}': no prop to hand over or no bone on '{}' to take it", name(),
                         receiver->name());
        // Raised even when the prop or bone was missing, and the receiver is completed as well, so
        // a failed exchange does not hold up either NPC.
        RaiseObjectTaken(giver);
        if (State* other = receiver->CurrentAIState()) other->OnCompleted();
    }
    Movement::OnCompleted();
}

// TakeObjectFromSomeone

void TakeObjectFromSomeone::Reflect(engine::TypeBuilder<TakeObjectFromSomeone>& t) {
    t.Field("_Target", &TakeObjectFromSomeone::_Target);
}

int32_t TakeObjectFromSomeone::AnimationState() const {
    static const int32_t kIdle = engine::Animator::StringToHash("Idle");
    return kIdle;
}

void TakeObjectFromSomeone::Start() {
    State::Start();
    InstantiateHolder();
    OnCompleted();
}

void TakeObjectFromSomeone::OnCompleted() {
    CrowdAI* taker = CrowdAIInstance();
    auto* giver = _Target ? _Target->gameObject()->GetComponentInChildren<CrowdAI>(true) : nullptr;
    State* giverState = giver ? giver->CurrentAIState() : nullptr;
    if (taker && giverState) {
        // The giver's current state names the bone, and the same bone type is used on the taker.
        // Both are read before giverState is completed below, as that may change the giver's
        // state.
        Bones::BoneType type = giverState->_Holder.boneType;
        engine::GameObject* from = BoneOf(giver, type);
        auto* held = from ? from->GetComponentInChildren<HolderInstance>(true) : nullptr;
        engine::GameObject* to = BoneOf(taker, type);
        mHolderGo = held ? held->gameObject() : nullptr;
        if (held && to)
            PassProp(held->gameObject(), to, giver, taker);
        else
            DT_LOG_ERROR("'{}': '{}' holds no prop on that bone, or this NPC lacks it", name(),
                         giver->name());
        RaiseObjectTaken(taker);
        giverState->OnCompleted();
    } else {
        DT_LOG_ERROR("'{}': no giver with a current state to take from", name());
    }
    State::OnCompleted();
}

// ObjectPicking

void ObjectPicking::Reflect(engine::TypeBuilder<ObjectPicking>& t) {
    t.Field("_Object", &ObjectPicking::_Object);
    t.Field("_BoneType", &ObjectPicking::_BoneType);
}

ObjectPicking::ObjectPicking() : mAnimationState(engine::Animator::StringToHash("Idle")) {}

void ObjectPicking::Start() {
    State::Start();
    InstantiateHolder();
    engine::GameObject* object = _Object.Get();
    // With no object set, Start ends before the completion below; an object that cannot be placed
    // is logged and still completes the state.
    if (!object) return;
    engine::GameObject* bone = GetBone(_BoneType);
    auto* holder = object->GetComponent<HolderInstance>();
    auto* pose = bone ? bone->GetComponent<LocalTransform>() : nullptr;
    // The pose depends on both the bone and the kind of prop. A non-null result implies that bone
    // and holder exist, so the branch below uses them without further tests.
    const LocalTransform::Transforms* at =
        pose && holder ? pose->GetTransform(holder->HolderType()) : nullptr;
    if (!at) {
        DT_LOG_ERROR("ObjectPicking '{}': '{}' cannot go on that bone (no bone, prop kind or pose)", name(),
                     object->name);
    } else {
        object->transform()->SetParent(bone->transform());
        object->transform()->SetLocalPosition(at->localPosition);
        object->transform()->SetLocalEulerAngles(at->localRotation);
        holder->StartAnimation(CrowdAIInstance() ? CrowdAIInstance()->CrowdAnimator() : nullptr);
    }
    OnCompleted();
}

// ObjectPutting

void ObjectPutting::Reflect(engine::TypeBuilder<ObjectPutting>& t) {
    t.Field("_Target", &ObjectPutting::_Target);
}

ObjectPutting::ObjectPutting() : mAnimationState(engine::Animator::StringToHash("Idle")) {}

void ObjectPutting::Start() {
    State::Start();
    CrowdAI* ai = CrowdAIInstance();
    auto* held = ai ? ai->gameObject()->GetComponentInChildren<HolderInstance>(true) : nullptr;
    if (held && _Target) {
        engine::Transform* t = held->transform();
        // Detached first, so the prop no longer follows the hand when it takes the target's world
        // position and rotation. A found prop implies a controller, which is why ai is not tested
        // again.
        t->SetParent(nullptr);
        t->SetPosition(_Target->position());
        t->SetRotation(_Target->rotation());
        held->StopAnimation(ai->CrowdAnimator());
    }
    OnCompleted();
}

}  // namespace dt
