// HoldingHostageGun and HoldingHostageKnife: the captor holds its hostage (_Target, an NPC root)
// at gun or knife point for _Time seconds and then shoots or stabs it. HoldingHostageGunResponse
// and HoldingHostageKnifeResponse: the hostage's side, its model shifted into the captor's hold.
#pragma once

#include "crowd/State.h"

namespace dt {

class HoldingHostageGun : public State {
    ENGINE_COMPONENT(HoldingHostageGun, State)
    static void Reflect(engine::TypeBuilder<HoldingHostageGun>& t);
    float _Time = 5;
    engine::Ref<engine::Transform> _Target;

    HoldingHostageGun();
    int32_t AnimationState() const override { return mAnimationState; }
    void SetAnimationState(int32_t v) override { mAnimationState = v; }
    void Start() override;
    void Update() override;
    void OnCompleted() override;
    void CheckData(const Report& report_) override;

protected:
    // The gun shoots the hostage; the knife version stabs it.
    virtual void HurtHostage(CrowdAI* hostage_);
    int32_t mAnimationState;
    float mTime = 0;
};

class HoldingHostageKnife : public HoldingHostageGun {
    ENGINE_COMPONENT(HoldingHostageKnife, HoldingHostageGun)
    HoldingHostageKnife();

protected:
    void HurtHostage(CrowdAI* hostage_) override;
};

class HoldingHostageGunResponse : public State {
    ENGINE_COMPONENT(HoldingHostageGunResponse, State)
    static void Reflect(engine::TypeBuilder<HoldingHostageGunResponse>& t);
    float _Time = 5;

    HoldingHostageGunResponse();
    int32_t AnimationState() const override { return mAnimationState; }
    void SetAnimationState(int32_t v) override { mAnimationState = v; }
    void Start() override;
    void Update() override;
    void OnCompleted() override;
    void EventOccured(MissionManager::MissionEvent event_, CrowdAI* crowdAI_,
                      engine::GameObject* go_) override;

    static constexpr float mMaleOffset = 0.153f, mFemaleOffset = 0.17f;

protected:
    void RestoreRadius();
    int32_t mAnimationState;
    float mTime = 0;
    float mRadius = 0;
    bool mRadiusSaved = false;
};

class HoldingHostageKnifeResponse : public HoldingHostageGunResponse {
    ENGINE_COMPONENT(HoldingHostageKnifeResponse, HoldingHostageGunResponse)
    HoldingHostageKnifeResponse();
};

}  // namespace dt
