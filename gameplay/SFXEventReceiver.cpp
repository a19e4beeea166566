/*
 * Animation events arrive here by method name, as bound in the two Reflect functions. A sound name
 * goes through EventFromName to an enum value, and the switch then picks one effect and its
 * volume. The Dorvan component's handlers raise Locator::OnParticleEffectsEvent with a body
 * location, and its punch handlers also feed a sound name into cbSFXEventReceiver, as an animation
 * would. Without a SoundManager or a particle subscriber, that half of the work is dropped
 * silently.
 */
#include "gameplay/SFXEventReceiver.h"

#include <optional>

#include "core/SoundManager.h"
#include "gameplay/HeroAnimData.h"
#include "gameplay/Locator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"

namespace dt {

namespace {
using SFX = SoundManager::SFX;
using E = SFXEventReceiver::SFXEventName;

// The position in the name list is cast straight to the enum, so the names must stay in the order
// of the values, and the values must run from 0 without gaps: "LAND_2" is found at index 10, which
// is E::LAND_2. The comparison is case-sensitive.
std::optional<E> EventFromName(const std::string& name_) {
    const auto& names = EngineEnumNames(E{});
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name_) return E(int(i));
    return std::nullopt;
}
}  // namespace

void SFXEventReceiver::Reflect(engine::TypeBuilder<SFXEventReceiver>& t) {
    t.Message("cbSFXEventReceiver", &SFXEventReceiver::cbSFXEventReceiver);
}

void SFXEventReceiver::cbSFXEventReceiver(const std::string& sfxeventName_) {
    std::optional<E> e = EventFromName(sfxeventName_);
    SoundManager* sound = SoundManager::Instance();
    if (!e || !sound) return;
    auto play = [sound](SFX s, float volume) { sound->PlaySFXSound(s, false, volume); };
    switch (*e) {
        case E::FOOTSTEP:
            // Steps are silent while the hero is in the aim state.
            if (!HeroAnimData::IsInAimState()) play(SFX::FOOTSTEP, 0.5f);
            break;
        case E::MELEEPUNGI:
            play(SFX::MELEEPUNGI, 0.3f);
            break;
        case E::MELEELIFTING:
            play(SFX::MELEELIFTING, 1);
            break;
        case E::RELOADING_1:
            play(SFX::RELOADING_1, 0.5f);
            break;
        case E::MELEERANDOM: {
            static const SFX list[] = {SFX::MELEERANDOM01, SFX::MELEERANDOM02, SFX::MELEERANDOM03};
            // The second bound is the length of the list, so the two must change together.
            play(list[engine::Random::Range(0, 3)], 1);
            break;
        }
        case E::MELEESPECIAL: {
            static const SFX list[] = {SFX::MELEESPECIAL01, SFX::MELEESPECIAL02};
            play(list[engine::Random::Range(0, 2)], 1);
            break;
        }
        // A known name that is silent on purpose of this table: the audible landings are LAND_1 to
        // LAND_3.
        case E::LANDING:
            break;
        case E::RELOADING_2:
            play(SFX::RELOADING_2, 0.5f);
            break;
        case E::LAND_1:  // the same landing as LAND_2, as the game plays it
        case E::LAND_2:
            play(SFX::LAND02, 0.5f);
            break;
        case E::JUMP_1:
            play(SFX::JUMP01, 0.5f);
            break;
        case E::JUMP_2:
            play(SFX::JUMP02, 0.5f);
            break;
        case E::LAND_3:
            play(SFX::LAND03, 0.5f);
            break;
        case E::JUMP_3:
            play(SFX::JUMP03, 0.5f);
            break;
    }
}

void AnimationEventReceiverParticleEffectsDorvan::Reflect(
    engine::TypeBuilder<AnimationEventReceiverParticleEffectsDorvan>& t) {
    using R = AnimationEventReceiverParticleEffectsDorvan;
    t.Message("HandTrail", &R::HandTrail);
    t.Message("HandPunch", &R::HandPunch);
    t.Message("RLegTrail", &R::RLegTrail);
    t.Message("LLegTrail", &R::LLegTrail);
    t.Message("RLegPunch", &R::RLegPunch);
    t.Message("LLegPunch", &R::LLegPunch);
}

void AnimationEventReceiverParticleEffectsDorvan::Start() {
    // Looked up once here so that Sound need not search the object at each punch.
    mSFXEventReceiverRef = gameObject()->GetComponent<SFXEventReceiver>();
}

void AnimationEventReceiverParticleEffectsDorvan::Raise(int location_) {
    if (!Locator::OnParticleEffectsEvent.IsEmpty())
        Locator::OnParticleEffectsEvent.Raise(Location(location_), gameObject());
}

void AnimationEventReceiverParticleEffectsDorvan::Sound(const char* name_) {
    // An empty reference, as before Start has run or when Start found no receiver, leads to a new
    // lookup at each call, so a receiver added later is still heard.
    SFXEventReceiver* r =
        mSFXEventReceiverRef ? mSFXEventReceiverRef.Get() : gameObject()->GetComponent<SFXEventReceiver>();
    if (r) r->cbSFXEventReceiver(name_);
}

void AnimationEventReceiverParticleEffectsDorvan::HandTrail() {
    Raise(int(Location::DorvanHand));
}

// Types other than 0 and 1 make no sound, but the particle event is raised for each type.
void AnimationEventReceiverParticleEffectsDorvan::HandPunch(int punchType_) {
    if (punchType_ == 0) Sound("MELEERANDOM");
    if (punchType_ == 1) Sound("MELEESPECIAL");
    Raise(int(Location::DorvanHandFinger));
}

void AnimationEventReceiverParticleEffectsDorvan::RLegTrail() {
    Raise(int(Location::DorvanRLeg));
}

void AnimationEventReceiverParticleEffectsDorvan::LLegTrail() {
    Raise(int(Location::DorvanLLeg));
}

void AnimationEventReceiverParticleEffectsDorvan::RLegPunch() {
    Raise(int(Location::DorvanRLegToe));
    Sound("MELEERANDOM");
}

void AnimationEventReceiverParticleEffectsDorvan::LLegPunch() {
    Raise(int(Location::DorvanLLegToe));
    Sound("MELEERANDOM");
}

}  // namespace dt
