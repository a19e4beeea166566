// Movement: the walking and running state base. Its first start picks the "Walk" or "Run"
// trigger and speed; an injured NPC limps ("Limping", slower), at most once more per state.
// ArrivedAt is the arrival test of the states that move to a point.
#pragma once

#include "crowd/State.h"

namespace dt {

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
    bool ArrivedAt(glm::vec3 target_, bool straight_ = true);

protected:
    int32_t mAnimationState;
    float mWalkSpeed = 0.6f;
    float mRunSpeed = 2;
    float mLimpSpeed = 0.4f;
    bool mCallOnce = false;
};

}  // namespace dt
