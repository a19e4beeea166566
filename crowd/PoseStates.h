// The pose family: states that fire one animation trigger, may put the state's prop in the hand,
// may face the state's first child (on the first entry) and hand over to _NextState after _Time
// seconds (untimed when negative; the count survives exits). PoseState carries the common steps;
// each member only sets its trigger, default time and options:
//   Idle, Conversation2, Conversation3       untimed, prop, face
//   Delay ("Idle"), HandsUp, Scared, SitAndHideHead, MobileTalking, NewsPaperReading,
//   DrinkCoconut, TriggerBomb                5 s, prop
//   SearchForFireSource                      5 s, no prop
//   Conversation                             5 s, prop, face; trigger by _ConversationType
//   Celebration1, Celebration2, Dance1       timed with -1 (untimed unless set), prop, face
//   Appearance ("Idle")                      hides the NPC on its first entry, shows it on completion
//   DisAppearance ("Idle")                   shows the NPC on its first entry, hides it after 5 s
//                                            and stays
//   Death                                    the death pose only; the NPC is not marked dead
#pragma once

#include "crowd/State.h"

namespace dt {

class PoseState : public State {
    ENGINE_COMPONENT(PoseState, State)
    static void Reflect(engine::TypeBuilder<PoseState>& t);
    float _Time = 5;

    int32_t AnimationState() const override { return mAnimationState; }
    void SetAnimationState(int32_t v) override { mAnimationState = v; }
    void Start() override;
    void Update() override;
    float ElapsedTime() const { return mTime; }
    engine::Transform* LookAtPoint() const { return mLookAt.Get(); }

    PoseState() : PoseState("Idle", 5, true, true, false) {}

protected:
    PoseState(const char* trigger_, float time_, bool timed_, bool prop_, bool faces_);
    // The end of the timed step (the base completion unless a member says otherwise).
    virtual void TimeUp() { OnCompleted(); }

    int32_t mAnimationState;
    engine::Ref<engine::Transform> mLookAt;
    float mTime = 0;
    bool mTimed, mProp, mFaces;
};

#define DT_POSE_STATE(NAME, TRIGGER, TIME, TIMED, PROP, FACES)   \
    class NAME : public PoseState {                              \
        ENGINE_COMPONENT(NAME, PoseState)                        \
        NAME() : PoseState(TRIGGER, TIME, TIMED, PROP, FACES) {} \
    };

DT_POSE_STATE(Idle, "Idle", 5, false, true, true)
DT_POSE_STATE(Delay, "Idle", 5, true, true, false)
DT_POSE_STATE(HandsUp, "HandsUp", 5, true, true, false)
DT_POSE_STATE(Scared, "Scared", 5, true, true, false)
DT_POSE_STATE(SitAndHideHead, "SitAndHideHead", 5, true, true, false)
DT_POSE_STATE(SearchForFireSource, "SearchForFireSource", 5, true, false, false)
DT_POSE_STATE(MobileTalking, "MobileTalking", 5, true, true, false)
DT_POSE_STATE(NewsPaperReading, "NewsPaperReading", 5, true, true, false)
DT_POSE_STATE(DrinkCoconut, "DrinkCoconut", 5, true, true, false)
DT_POSE_STATE(TriggerBomb, "TriggerBomb", 5, true, true, false)
DT_POSE_STATE(Conversation2, "Conversation2", 5, false, true, true)
DT_POSE_STATE(Conversation3, "Conversation3", 5, false, true, true)
DT_POSE_STATE(Celebration1, "Celebration1", -1, true, true, true)
DT_POSE_STATE(Celebration2, "Celebration2", -1, true, true, true)
DT_POSE_STATE(Dance1, "Dance1", -1, true, true, true)
#undef DT_POSE_STATE

class Conversation : public PoseState {
    ENGINE_COMPONENT(Conversation, PoseState)
    static void Reflect(engine::TypeBuilder<Conversation>& t);
    enum class ConversationType : int { Conversation1 = 0, Conversation2 = 1, Conversation3 = 2 };
    ENGINE_NESTED_ENUM(ConversationType, "Conversation1", "Conversation2", "Conversation3")
    ConversationType _ConversationType = ConversationType::Conversation1;

    Conversation() : PoseState("Conversation1", 5, true, true, true) {}
    void Start() override;
};

class Appearance : public PoseState {
    ENGINE_COMPONENT(Appearance, PoseState)
    Appearance() : PoseState("Idle", 5, true, true, false) {}
    void Start() override;
    void OnCompleted() override;
};

class DisAppearance : public PoseState {
    ENGINE_COMPONENT(DisAppearance, PoseState)
    DisAppearance() : PoseState("Idle", 5, true, true, false) {}
    void Start() override;
    void OnCompleted() override;

protected:
    void TimeUp() override { DisAppear(); }

private:
    void DisAppear();
};

class Death : public State {
    ENGINE_COMPONENT(Death, State)
    int32_t AnimationState() const override;

private:
    void OnComplete() { State::OnCompleted(); }
};

}  // namespace dt
