// Movement: the walking and running state base. Its first start picks the "Walk" or "Run"
// trigger and speed; an injured NPC limps ("Limping", slower), at most once more per state.
// ArrivedAt is the arrival test of the states that move to a point.
#pragma once

#include "crowd/State.h"

namespace dt {

// The arrival test for any state: look at the agent's steering target, head for `target_`; arrived
// when no path is pending, the remaining (and, with `straight_`, the straight) distance is within
// the stopping distance and the agent has no path or stands still (`looseSpeed_`: a squared speed
// below 1 counts as standing).
bool NpcArrivedAt(CrowdAI* ai_, glm::vec3 target_, bool straight_, bool looseSpeed_ = false);

class Movement : public State {
    ENGINE_COMPONENT(Movement, State)
    static void Reflect(engine::TypeBuilder<Movement>& t);

    enum class MovementType : int { Walk = 0, Run = 1 };
    ENGINE_NESTED_ENUM(MovementType, "Walk", "Run")

    MovementType _MovementType = MovementType::Walk;

    Movement();
    int32_t AnimationState() const override { return mAnimationState; }
    void SetAnimationState(int32_t v) override { mAnimationState = v; }
    void Start() override;
    void Update() override;

    float LimpSpeed() const { return mLimpSpeed; }

    // The NPC looks at the steering target, heads for `target_` and has arrived when the agent has
    // no path pending, is within its stopping distance (and, with `straight_`, so is the straight
    // line) and has no path or stands still.
    bool ArrivedAt(glm::vec3 target_, bool straight_ = true) {
        return NpcArrivedAt(CrowdAIInstance(), target_, straight_);
    }

protected:
    int32_t mAnimationState;
    float mWalkSpeed = 0.6f;
    float mRunSpeed = 2;
    float mLimpSpeed = 0.4f;
    bool mCallOnce = false;
};

}  // namespace dt
