// Human: the NPC person. It sits on the NPC's controller object (a child of the NPC root) and
// copies the root's configuration at its start, keeps the bone map, the icons and the speech
// bubble, follows the hero's weapon, melee and scope notifications to show the tap icons, and is
// what the mission rules and the hero see of an NPC (MissionNpc). CrowdAI and EnemyAI derive.
#pragma once

#include <map>
#include <optional>
#include <vector>

#include "crowd/AIConfig.h"
#include "crowd/CostumeConfig.h"
#include "crowd/HolderInstance.h"
#include "crowd/SpeechBubble.h"
#include "crowd/State.h"
#include "gameplay/MissionManager.h"
#include "gameplay/MissionNpc.h"
#include "gameplay/MissionSignals.h"
#include "gameplay/WeaponTypes.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Ref.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/nav/NavMeshAgent.h"

namespace dt {

class HealthBar;
class HeroScript;

class Human : public MissionNpc {
    ENGINE_COMPONENT(Human, MissionNpc)
    static void Reflect(engine::TypeBuilder<Human>& t);

    bool _GoToNextState = false;
    bool GoToNextState() const { return _GoToNextState; }

    // What the rules and the hero read (MissionNpc).
    NpcRole Role() const override;
    bool NormalOptional() const override;
    bool EnemyOptional() const override;
    bool IsDead() const override { return mIsDead; }
    bool CanDie() const override { return !mIsDead; }
    void SetIsFinal(bool final_) override { mIsGameOverByThisHuman = final_; }
    bool IsFinal() const { return mIsGameOverByThisHuman; }
    float MeleePower() const override { return mMeleePower; }
    NpcGender Gender() const override { return mGender; }
    bool IsMeleeIconShown() const override;

    // The hits (callers: the hero, other NPCs' states, the props).
    void ReceivedGunFier(bool hero_, bool isHeadShot_, float damage_,
                         engine::Transform* source_) override = 0;
    void BulletReached() override = 0;
    virtual void ReceivedThrowableAttack(bool hero_, ThrowableType type_, float damage_,
                                         engine::Transform* source_) = 0;
    void ThrowableReached() override = 0;
    virtual void ReceivedMeleeAttack() = 0;
    void MeleeAttackReached() override = 0;
    virtual void ReceivedKnifeAttack(bool hero_, float damage_) = 0;
    virtual void cbMissionEventReceiver(MissionManager::MissionEvent missionEvent_,
                                        engine::GameObject* go_) = 0;
    virtual void OnPlayerLocationReached() = 0;
    virtual void cbOnPlayButtonClickedEvent() = 0;
    virtual void PauseAIState() = 0;
    virtual void ResumeAIState() = 0;
    virtual void ShowParticle(Location) {}

    void ShowMeleeIcon();
    void HideMeleeIcon();
    void ShowThrowableIcon();
    void HideThrowableIcon();
    void cbHeroWeaponChangeEventReceiver(WeaponType type_);
    void cbMeleeStateChangeEvent(MeleeState state_);
    void cbGameOverEventReceiver();
    void cbScopeEventReceiver(bool scoped_);
    void cbOnApplicationPauseEventReceiver(bool paused_) { mGamePaused = paused_; }
    // The target power-up's tint: the look turns red; PresenceNormal puts the saved colours back.
    void PresenceHighLight() override;
    void PresenceNormal() override;

    bool ShowMeleeIconFlag() const { return mShowMeleeIconFlag; }
    bool ShowThrowableIconFlag() const { return mShowThrowableIconFlag; }
    HeroScript* Hero();
    MissionManager* MissionManagerRef();
    float Health() const { return mHealth; }
    // Every write of the health goes through here: the bars redraw at the NPC's next Update.
    void SetHealth(float v) {
        mHealth = v;
        mHealthBarsStale = true;
    }
    // A bar below the NPC (its Awake): told of health changes instead of reading them each frame.
    void AttachHealthBar(HealthBar* bar);
    float Damage() const { return mDamage; }
    void SetDamage(float v) { mDamage = v; }
    void SetMeleePower(float v) { mMeleePower = v; }
    State* FirstState() const;
    engine::Animator* CrowdAnimator() const { return mCrowdAnimator.Get(); }
    const std::map<Bones::BoneType, engine::Ref<engine::GameObject>>& BonesDictionary() const {
        return mBonesDictionary;
    }
    bool StartOnNavigation() const { return mStartOnNavigation; }
    bool Injured() const { return mInjured; }
    void SetInjured(bool v) { mInjured = v; }
    SpeechBubble* GetSpeechBubble() const { return mSpeechBubble.Get(); }
    AIConfig* GetAIConfig() const { return mAIConfig.Get(); }
    CostumeConfig* ConstumeConfigType() const { return mConstumeConfig.Get(); }
    AttributeConfig* GetAttributeConfig() const { return mAttributeConfig.Get(); }
    engine::NavMeshAgent* Agent() const { return mAgent.Get(); }
    engine::GameObject* MeleeIcon() const { return mMeleeIcon.Get(); }
    engine::GameObject* ThrowableIconObject() const { return mThrowableIcon.Get(); }
    engine::GameObject* HeadJ() const { return mHeadJ.Get(); }
    bool GamePaused() const { return mGamePaused; }
    // The root object the rules know the NPC by (the parent of the controller object).
    engine::GameObject* RootObject() const;
    // The kind of the first prop on an active object at or below the controller object.
    std::optional<MissionManager::HolderType> HeldProp() const;
    bool MissionIsOver();

    static constexpr float mMinRange = 0.17f, mMaxRange = 0.78f, mThrowableRange = 10;

    void Awake() override {}
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

protected:
    // The bars take a changed health, where they are active and enabled (called by Update first).
    void UpdateHealthBars();
    // The icons' active flags as this NPC last set them (-1: not yet): only a change is written.
    static void SetIconActive(const engine::Ref<engine::GameObject>& icon, int8_t& set, bool active);

    // What Update reads sits in one line after the component's own.
    bool mShowMeleeIconFlag = false, mShowThrowableIconFlag = false;
    int8_t mMeleeIconSet = -1, mThrowableIconSet = -1;
    bool mHealthBarsStale = false;
    bool mIsDead = false;
    // The position Update measured from and its chain's latest pose stamp: read again only after
    // the stamp moved.
    uint64_t mReadStamp = 0;
    glm::vec3 mReadPosition{0};
    engine::Ref<HeroScript> mHero;
    int64_t mHeroSearchFrame = -1;
    std::vector<engine::Ref<HealthBar>> mHealthBars;
    float mHealth = 0, mDamage = 0, mMeleePower = 0;
    NpcGender mGender = NpcGender::Male;
    engine::Ref<engine::Animator> mCrowdAnimator;
    int mRandomLimpAnimation = 0;
    std::map<Bones::BoneType, engine::Ref<engine::GameObject>> mBonesDictionary;
    engine::Ref<MissionManager> mMissionManagerRef;
    bool mStartOnNavigation = false;
    bool mInjured = false;
    engine::Ref<SpeechBubble> mSpeechBubble;
    engine::Ref<AIConfig> mAIConfig;
    engine::Ref<CostumeConfig> mConstumeConfig;
    engine::Ref<AttributeConfig> mAttributeConfig;
    engine::Ref<engine::NavMeshAgent> mAgent;
    engine::Ref<engine::GameObject> mMeleeIcon, mThrowableIcon;
    glm::vec3 previousPos{0}, previousRot{0};
    engine::Ref<engine::GameObject> mHeadJ;
    bool mGamePaused = false;
    bool mIsGameOverByThisHuman = false;
};

}  // namespace dt
