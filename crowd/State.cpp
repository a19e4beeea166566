/*
 * Carries out what NPC states share: entry, timing, event switches, completion, props and aiming.
 * All of it reaches the NPC through mCrowdAIInstance, so SetCrowdAIInstance has to come before
 * entry; without an owner, entry, timers and completion do nothing. InstantiateHolder puts a prop
 * on a bone and keeps the clone in mGo. ResolveTarget and LandShot serve the two ends of an
 * attack: whom to aim at, and who takes the hit.
 */
#include "crowd/State.h"

#include <algorithm>

#include "crowd/CrowdAI.h"
#include "crowd/SpeechBubble.h"
#include "gameplay/HeroScript.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Maths.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Time.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/nav/NavMeshAgent.h"

namespace dt {

void State::Handler::Reflect(engine::RecordBuilder<Handler>& r) {
    r.Field("_Event", &Handler::_Event);
    r.Field("_State", &Handler::_State);
}

void State::Holder::Reflect(engine::RecordBuilder<Holder>& r) {
    r.Field("_Go", &Holder::_Go);
    r.Field("boneType", &Holder::boneType);
}

void State::Reflect(engine::TypeBuilder<State>& t) {
    t.Field("_NextState", &State::_NextState);
    t.Field("_SpeechBubbleText", &State::_SpeechBubbleText);
    t.Field("handler", &State::handler);
    t.Field("_Holder", &State::_Holder);
    t.Field("mSpeed", &State::mSpeed);
    t.Field("mRotateSpeed", &State::mRotateSpeed);
}

CrowdAI* State::CrowdAIInstance() const {
    return mCrowdAIInstance.Get();
}

void State::SetCrowdAIInstance(CrowdAI* c) {
    mCrowdAIInstance = c;
}

State::State() : mAnimState(engine::Animator::StringToHash("Idle")) {}

void State::Awake() {
    // Every state starts hidden whatever the scene stores; the controller shows the current one.
    gameObject()->SetActive(false);
}

void State::Start() {
    Enter();
}

// The count rises before Enter makes its checks, so an entry with a dead or missing owner is
// counted too.
void State::OnEnable() {
    ++mEntryCount;
    Enter();
}

bool State::NpcAlive() const {
    CrowdAI* ai = mCrowdAIInstance.Get();
    return ai && !ai->IsDead();
}

// With limit_ 1 and frames of 0.4 s, elapsed_ goes 0.4, 0.8, 1.2: the third call returns true and
// the extra 0.2 is dropped. A limit of 0 passes on the first frame that takes any time.
bool State::StepTimer(float& elapsed_, float limit_) {
    if (!NpcAlive() || limit_ < 0) return false;
    elapsed_ += engine::Time::deltaTime;
    if (elapsed_ <= limit_) return false;
    elapsed_ = 0;
    return true;
}

void State::Enter() {
    CrowdAI* ai = mCrowdAIInstance.Get();
    if (!ai || ai->IsDead()) return;
    if (engine::NavMeshAgent* agent = ai->Agent()) agent->speed = Speed();
    // AnimationState is virtual, so a derived state fires its own trigger here rather than
    // mAnimState.
    if (engine::Animator* anim = ai->CrowdAnimator()) anim->SetTrigger(AnimationState());
    if (SpeechBubble* bubble = ai->GetSpeechBubble()) {
        if (_SpeechBubbleText.empty()) {
            bubble->gameObject()->SetActive(false);
        } else {
            bubble->gameObject()->SetActive(true);
            bubble->SetText(_SpeechBubbleText);
        }
    }
}

void State::EventOccured(MissionManager::MissionEvent event_, CrowdAI* crowdAI_, engine::GameObject*) {
    if (!crowdAI_) return;
    // A switch may run hooks that change the table's owner; walk a copy.
    std::vector<Handler> table = handler;
    for (const Handler& h : table) {
        // Tested again before each handler, since a switch made by an earlier one may have left
        // the NPC dead.
        if (crowdAI_->IsDead()) break;
        if (h._Event == event_) crowdAI_->SetAIState(h._State.Get());
    }
}

void State::OnCompleted() {
    if (CrowdAI* ai = mCrowdAIInstance.Get()) ai->SetAIState(_NextState.Get());
}

void State::RotateTowards(engine::Transform* goTransform_, engine::Transform* target_) {
    if (!goTransform_ || !target_) return;
    glm::vec3 dir = target_->position() - goTransform_->position();
    // Two equal positions give no direction, and normalizing a zero vector would yield NaN.
    if (glm::length(dir) <= 0) return;
    glm::quat look = engine::Quaternion::LookRotation(glm::normalize(dir));
    // At the default mRotateSpeed of 8, a 0.016 s frame covers 0.128 of the remaining turn; from
    // 0.125 s up the factor is clamped to 1 and the turn finishes at once.
    goTransform_->SetRotation(engine::Quaternion::Slerp(
        goTransform_->rotation(), look, std::clamp(engine::Time::deltaTime * mRotateSpeed, 0.f, 1.f)));
}

engine::GameObject* State::GetBone(Bones::BoneType boneType_) const {
    CrowdAI* ai = mCrowdAIInstance.Get();
    if (!ai) return nullptr;
    for (const auto& [type, bone] : ai->BonesDictionary())
        if (type == boneType_) return bone.Get();
    return nullptr;
}

// The bone's LocalTransform holds a pose per kind of prop, and the template's HolderInstance says
// which kind this is. Each failure returns mGo as it stands, which is null until a clone has been
// made.
engine::GameObject* State::InstantiateHolder() {
    engine::GameObject* bone = GetBone(_Holder.boneType);
    if (_Holder._Go.empty() || !bone) return mGo.Get();
    engine::GameObject* proto = engine::Templates::Get(_Holder._Go.name);
    if (!proto) return mGo.Get();
    auto* holder = proto->GetComponent<HolderInstance>();
    auto* pose = bone->GetComponent<LocalTransform>();
    if (!holder || !pose) {
        DT_LOG_ERROR("State '{}': prop '{}' needs a HolderInstance and bone '{}' a LocalTransform", name(),
                     _Holder._Go.name, bone->name);
        return mGo.Get();
    }
    // The pose is found before cloning, so a prop that has none leaves no stray clone in the
    // scene.
    const LocalTransform::Transforms* at = pose->GetTransform(holder->HolderType());
    if (!at) {
        DT_LOG_ERROR("State '{}': bone '{}' has no pose for prop '{}'", name(), bone->name, _Holder._Go.name);
        return mGo.Get();
    }
    engine::GameObject* clone =
        engine::Instantiate(_Holder._Go, proto->transform()->position(), proto->transform()->rotation());
    if (!clone) return mGo.Get();
    mGo = clone;
    // Parenting comes first because the pose is relative to the bone; set earlier, the local
    // values would refer to the clone's former parent.
    clone->transform()->SetParent(bone->transform());
    clone->transform()->SetLocalPosition(at->localPosition);
    clone->transform()->SetLocalEulerAngles(at->localRotation);
    holder->StartAnimation(mCrowdAIInstance.Get() ? mCrowdAIInstance->CrowdAnimator() : nullptr);
    return mGo.Get();
}

// The controller's parent is the NPC's root, and a state counts as its own when it lies under that
// root. References to other NPCs' states are cleared so that this controller never switches to
// them.
void State::CheckData(const Report& report_) {
    CrowdAI* ai = mCrowdAIInstance.Get();
    engine::Transform* root = ai ? ai->transform()->parent() : nullptr;
    // Without a root, ownership cannot be judged, so every state passes and no reference is
    // cleared.
    auto ownState = [&](State* s) { return !root || s->transform()->IsChildOf(root); };
    if (State* next = _NextState.Get(); next && !ownState(next)) {
        report_("_NextState '" + next->name() + "' belongs to another NPC");
        _NextState = nullptr;
    }
    for (auto& h : handler) {
        if (State* s = h._State.Get(); s && !ownState(s)) {
            // Only the reference is cleared; the entry stays in the table with its event.
            report_("handler target '" + s->name() + "' belongs to another NPC");
            h._State = nullptr;
        }
    }
    if (engine::Animator* anim = ai ? ai->CrowdAnimator() : nullptr)
        if (const auto& graph = anim->controller(); graph && graph->FindParameter(AnimationState()) < 0)
            report_("its trigger is not in graph '" + graph->name + "'");
}

void StatesManager::Reflect(engine::TypeBuilder<StatesManager>& t) {
    t.Field("_FirstState", &StatesManager::_FirstState);
}

void LookAtLevel(engine::Transform* source_, engine::Transform* target_) {
    if (!source_ || !target_) return;
    const glm::vec3 from = source_->position();
    glm::vec3 dir = target_->position() - from;
    dir.y = from.y;
    if (glm::length(dir) <= 0) return;
    source_->SetRotation(engine::Quaternion::LookRotation(glm::normalize(dir)));
}

// Callers must accept null, which comes back when there is no hero instance or when a set field
// has no CrowdAI below it. A set field never falls back to the hero.
engine::Transform* ResolveTarget(engine::Transform* field_) {
    if (!field_) {
        HeroScript* hero = HeroScript::Instance();
        return hero ? hero->transform() : nullptr;
    }
    auto* ai = field_->gameObject()->GetComponentInChildren<CrowdAI>(true);
    return ai ? ai->transform() : nullptr;
}

// The search goes upward, so it finds the NPC from the controller transform that ResolveTarget
// returns. The hero's transform or a null target gives no victim and leads to the hero branch.
void LandShot(CrowdAI* shooter_, engine::Transform* target_) {
    if (!shooter_) return;
    CrowdAI* victim = target_ ? target_->gameObject()->GetComponentInParent<CrowdAI>(true) : nullptr;
    if (victim)
        victim->ReceivedGunFier(false, false, shooter_->Damage(), shooter_->transform());
    else if (HeroScript* hero = shooter_->Hero())
        hero->ReceivedGunFier(false, shooter_->Damage());
}

}  // namespace dt
