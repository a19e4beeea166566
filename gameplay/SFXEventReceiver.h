// SFXEventReceiver: turns the sound-event names of the hero's animation events into effect sounds
// (footsteps, punches, jumps, landings, reloads). AnimationEventReceiverParticleEffectsDorvan
// turns the hero's melee animation events into particle calls at the hero's body points and
// punch sounds.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Ref.h"

namespace dt {

class SFXEventReceiver : public engine::Component {
    ENGINE_COMPONENT(SFXEventReceiver, engine::Component)
    static void Reflect(engine::TypeBuilder<SFXEventReceiver>& t);

    enum class SFXEventName : int {
        FOOTSTEP = 0,
        MELEEPUNGI = 1,
        MELEELIFTING = 2,
        RELOADING_1 = 3,
        MELEERANDOM = 4,
        MELEESPECIAL = 5,
        LANDING = 6,
        RELOADING_2 = 7,
        LAND_1 = 8,
        JUMP_1 = 9,
        LAND_2 = 10,
        JUMP_2 = 11,
        LAND_3 = 12,
        JUMP_3 = 13
    };
    ENGINE_NESTED_ENUM(SFXEventName, "FOOTSTEP", "MELEEPUNGI", "MELEELIFTING", "RELOADING_1", "MELEERANDOM",
                       "MELEESPECIAL", "LANDING", "RELOADING_2", "LAND_1", "JUMP_1", "LAND_2", "JUMP_2",
                       "LAND_3", "JUMP_3")

    // A name that is no member plays nothing.
    void cbSFXEventReceiver(const std::string& sfxeventName_);
};

class AnimationEventReceiverParticleEffectsDorvan : public engine::Component {
    ENGINE_COMPONENT(AnimationEventReceiverParticleEffectsDorvan, engine::Component)
    static void Reflect(engine::TypeBuilder<AnimationEventReceiverParticleEffectsDorvan>& t);

    void HandTrail();
    void HandPunch(int punchType_);
    void RLegTrail();
    void LLegTrail();
    void RLegPunch();
    void LLegPunch();

    void Start() override;

private:
    void Raise(int location_);
    void Sound(const char* name_);
    engine::Ref<SFXEventReceiver> mSFXEventReceiverRef;
};

}  // namespace dt
