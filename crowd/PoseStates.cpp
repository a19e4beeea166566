/*
 * Runs timed poses on one shared skeleton: the constructor fixes trigger and options, Start
 * applies prop and facing, and Update counts mTime towards _Time and then calls TimeUp. Subclasses
 * change the trigger before the shared Start, or wrap Start and completion to switch the
 * controller object on and off.
 */
#include "crowd/PoseStates.h"

#include "crowd/CrowdAI.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/anim/Animator.h"

namespace dt {

void PoseState::Reflect(engine::TypeBuilder<PoseState>& t) {
    t.Field("_Time", &PoseState::_Time);
}

PoseState::PoseState(const char* trigger_, float time_, bool timed_, bool prop_, bool faces_)
    : _Time(time_),
      mAnimationState(engine::Animator::StringToHash(trigger_)),
      mTimed(timed_),
      mProp(prop_),
      mFaces(faces_) {}

void PoseState::Start() {
    State::Start();
    if (mProp) InstantiateHolder();
    if (!mFaces) return;
    // Without a child mLookAt stays empty and the pose still runs.
    if (transform()->childCount() == 0) {
        DT_LOG_ERROR("'{}': no child to face; the NPC keeps its heading", name());
        return;
    }
    mLookAt = transform()->GetChild(0);
    if (CrowdAI* ai = CrowdAIInstance()) ai->transform()->LookAt(mLookAt.Get());
}

void PoseState::Update() {
    State::Update();
    if (mTimed && StepTimer(mTime, _Time)) TimeUp();
}

void Conversation::Reflect(engine::TypeBuilder<Conversation>& t) {
    t.Field("_ConversationType", &Conversation::_ConversationType);
}

void Conversation::Start() {
    // The trigger is chosen before the shared Start, so whatever asks for AnimationState() from
    // there on gets the right one. The default also catches values outside the enum.
    switch (_ConversationType) {
        case ConversationType::Conversation2:
            mAnimationState = engine::Animator::StringToHash("Conversation2");
            break;
        case ConversationType::Conversation3:
            mAnimationState = engine::Animator::StringToHash("Conversation3");
            break;
        default:
            mAnimationState = engine::Animator::StringToHash("Conversation1");
            break;
    }
    PoseState::Start();
}

// The state objects sit beside the controller object, so hiding it leaves the state running.
void Appearance::Start() {
    PoseState::Start();
    if (CrowdAI* ai = CrowdAIInstance()) ai->gameObject()->SetActive(false);
}

void Appearance::OnCompleted() {
    // Shown again before the base completion, so the NPC is active when the next state takes over.
    if (CrowdAI* ai = CrowdAIInstance()) ai->gameObject()->SetActive(true);
    PoseState::OnCompleted();
}

void DisAppearance::Start() {
    PoseState::Start();
    if (CrowdAI* ai = CrowdAIInstance()) ai->gameObject()->SetActive(true);
}

void DisAppearance::DisAppear() {
    if (CrowdAI* ai = CrowdAIInstance()) ai->gameObject()->SetActive(false);
    // TimeUp comes here without completing the state, so the count starts again from zero for as
    // long as Update runs.
    mTime = 0;
}

void DisAppearance::OnCompleted() {
    DisAppear();
    PoseState::OnCompleted();
}

int32_t Death::AnimationState() const {
    static const int32_t kDeath = engine::Animator::StringToHash("Death");
    return kDeath;
}

}  // namespace dt
