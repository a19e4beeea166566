// HeroScript: the hero rig of a mission scene (one at a time). It borrows the hero model, drives
// the hero's animator and navigation agent between vantage points, and fights: weapon switch,
// the gun shot through the screen centre (head shots on "Head_J"), the clip, the bullet limit and
// the forbidden gun, melee take-downs and throws. The hero never takes damage.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "gameplay/MissionNpc.h"
#include "gameplay/WeaponTypes.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Maths.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneSingleton.h"
#include "platform/engine/anim/Animator.h"

namespace engine {
class Camera;
class NavMeshAgent;
}  // namespace engine

namespace dt {

class DirectionalNavigationHandler;
class HeroIndividualData;
class InGameHudManager;
class MissionManager;

class HeroScript : public engine::Component,
                   public engine::SceneSingleton<HeroScript, engine::singleton::kFirstFoundInactive> {
    ENGINE_COMPONENT(HeroScript, engine::Component)
    static void Reflect(engine::TypeBuilder<HeroScript>& t);

    using WeaponType = dt::WeaponType;
    using MeleeState = dt::MeleeState;

    class Weapon {
    public:
        explicit Weapon(WeaponType type) : mType(type) {}
        virtual ~Weapon() = default;
        WeaponType Type() const { return mType; }
        void SetType(WeaponType t) { mType = t; }

    private:
        WeaponType mType;
    };
    class WeaponMelee : public Weapon {
    public:
        explicit WeaponMelee(WeaponType type) : Weapon(type) {}
    };
    class WeaponGun : public Weapon {
    public:
        enum class GunTypes : int { Pistol = 0, ShotGun = 1, Sniper = 2 };
        static inline engine::Event<int> OnBulletUsed;
        WeaponGun(WeaponType type, GunTypes gunType, int clipSize)
            : Weapon(type), mGunType(gunType), mClipSize(clipSize) {}
        GunTypes GunType() const { return mGunType; }
        int ClipSize() const { return mClipSize; }
        void SetClipSize(int v) { mClipSize = v; }
        int BulletUsedCnt() const { return mBulletUsedCnt; }
        void Update();
        void ReloadClip();
        bool IsRequiredReload() const { return mClipSize == mBulletUsedCnt; }

    private:
        GunTypes mGunType;
        int mClipSize;
        int mBulletUsedCnt = 0;
    };
    class WeaponThrowable : public Weapon {
    public:
        static inline engine::Event<ThrowableType, int> OnWeaponThrowableUpdateEvent;
        explicit WeaponThrowable(ThrowableType type) : Weapon(WeaponType::Throwable), mThrowableType(type) {}
        std::deque<engine::Ref<engine::GameObject>>& ThrowableQueue() { return mThrowableQueue; }
        engine::GameObject* GO() const { return mGO.Get(); }
        ThrowableType GetThrowableType() const { return mThrowableType; }
        int Cnt() const { return cnt; }
        int Add(engine::GameObject* go_);
        int Minus();
        // Puts the next object of the queue in the hand of `model_` (nothing when one is there).
        void AddToRightHand(HeroIndividualData* model_);
        // Lets go of the object in the hand towards the target.
        void Throw(engine::Transform* target_, bool missionSuccess_);

    private:
        std::deque<engine::Ref<engine::GameObject>> mThrowableQueue;
        engine::Ref<engine::GameObject> mGO;
        ThrowableType mThrowableType;
        int cnt = 0;
        bool mIsAddedToRightHand = false;
    };
    class WeaponUtility : public Weapon {
    public:
        static inline engine::Event<UtilityType, int> OnWeaponUtilityUpdateEvent;
        WeaponUtility(engine::GameObject* go, UtilityType type)
            : Weapon(WeaponType::Utility), mGO(go), mUtilityType(type) {}
        engine::GameObject* GO() const { return mGO.Get(); }
        UtilityType GetUtilityType() const { return mUtilityType; }
        int Cnt() const { return cnt; }
        int Add();
        int Minus();
        int Use() { return Minus(); }

    private:
        engine::Ref<engine::GameObject> mGO;
        UtilityType mUtilityType;
        int cnt = 0;
    };

    struct HeroAttributes {
        static inline float sPower = 1000, sRange = 1000, sZoom = 0.8f, sStability = 0.1f, sClip = 7,
                            sMeleePower = 30;
    };
    struct MeleeRandomUpgradeWeight {
        std::vector<float> _MelleRandomWeight;
        const std::vector<float>& MelleRandomWeight() const { return _MelleRandomWeight; }
        static void Reflect(engine::RecordBuilder<MeleeRandomUpgradeWeight>& r);
    };

    static inline engine::Event<WeaponType> OnWeaponChangeEvent;
    static inline engine::Event<MeleeState> OnMeleeStateChangeEvent;
    static inline int32_t sCurrState = 0;
    static inline int32_t sPreState = 0;

    std::vector<MeleeRandomUpgradeWeight> _MeleeRandomWeightUpgradeList;

    // Weapons.
    void cbUmbrellaMenuEventReceiver(WeaponType type_, int param_);
    Weapon* CurrWeapon() const { return mCurrWeapon; }
    WeaponGun* Gun() const;
    std::map<ThrowableType, std::unique_ptr<WeaponThrowable>>& ThrowableWeaponDict() {
        return mThrowableWeaponDict;
    }
    std::map<UtilityType, std::unique_ptr<WeaponUtility>>& UtilityWeaponDict() { return mUtilityWeaponDict; }
    void Shoot();
    void PlayShootSound();
    int BulletsUsedThisMission() const { return mTempNumberOfBulletsUsed; }

    // Melee and throws.
    void RegisterHumanForMelee(MissionNpc* human_);
    void cbSetupForMeleeAttack();
    void MeleeAnimationOver();
    void MeleeOver();
    void ChkNextImmediateMeleeAttack();
    void RegisterHumanForThrowableAttack(MissionNpc* human_);
    void cbThrowEventReceiver();
    bool MeleeResult() const { return mMeleeResult; }
    MissionNpc* CurrHumanSelectedForAttack() const { return mCurrHumanSelectedForAttack.Get(); }
    // The take-down move for a list of weights: index i with the chance weights[i] / sum; an
    // empty list is logged and gives 0.
    static int WeightedRandom(const std::vector<float>& weights);

    // The NPCs' attacks never hurt the hero.
    void ReceivedGunFier(bool, float) {}
    void ReceivedObjectAttack() {}
    void ReceivedKnifeAttack(float) {}
    void BulletFier() {}
    void cbCheckForMeleeMissionSuccess() {}

    // The kill-cam: the target of the flight the last deciding shot started (none before one).
    engine::Transform* KillCamTarget() const { return mKillCamTarget.Get(); }
    int KillCamStarts() const { return mKillCamStarts; }

    // Moves.
    void SpwanPlayer();
    // Animation events of the hero's clips.
    void cbGoToStartLocation();
    void cbGoToFirstPersonView();
    void cbObjectPullInOver();
    void cbObjectPullOutOver();
    void cbAnticipationOver() { bUpdatePosition = true; }
    void cbLandingOver();
    void StandAndAim();
    void GoToThirdPersonView();
    void GoToCelebrationMode();
    void GoToCelebrationFinalMode();
    void Aim();
    void CrouchToggle();
    void Crouch();
    bool IsInFirstPersionView() const { return mIsInFirstPersionView; }
    float ModifiedVelocity() const { return modifiedVelocity; }
    void StartMissionInitialState(int state_);
    void cbHudEvent(int event_);
    void cbOnScopeValueChange(float value_) { mInScope = value_ > 0; }
    void cbLocationSelected(glm::vec3 point_);
    void ShowHud();
    void HideHud();
    bool GameStarted() const { return mGameStarted; }
    // The agent speed that makes the remaining run to a jump a whole number of strides (1.19 units,
    // 1.7647059 strides a second); at least one stride.
    static float AlignedRunSpeed(float distance_);
    // "Speed" after one frame of the run-up ramp (0 to 1 in 1.25 s of scaled time).
    static float RampedSpeed(float speed_, float scaledDt_);

    engine::Camera* CameraMain() const;
    MissionManager* MissionManagerRef();
    InGameHudManager* InGameHudManagerInstance();
    DirectionalNavigationHandler* DirNavHandler();
    engine::Animator* Anim() const { return mAnim.Get(); }

    static constexpr float mRunVelocity = 2.1000001f;
    static constexpr float mWalkVelocity = 0.49297297f;
    static constexpr int mCrowdLayerMask = 1 << 11;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void LateUpdate() override;

private:
    // The gameplay camera rig's hooks (HeroScriptCameraHooks.cpp): the hero's state changed, the
    // node's pan limits, first person.
    void TellCameraStateChanged();
    void ResetCameraPanConstraint();
    void CameraToFirstPersonView();
    // The kill-cam bullet's camera goes off for the celebration.
    void KillCamCameraOff();
    static bool TargetPracticeRunning();
    void SetLeftCrouchFromLocation();
    void TrackState();
    void StartKillCam(engine::Transform* target_, glm::vec3 point_);
    void EnableMoves();
    void DisableMoves();
    void InterruptFirstPersonView();
    void DeactivateNavigation(DirectionalNavigationHandler* nav_);
    void MovementStep();
    void Lose();
    HeroIndividualData* Model() const;
    void GiveBackModel();
    int GunTypeOfCareer() const;

    std::map<WeaponType, Weapon*> mWeaponDict;
    std::unique_ptr<WeaponGun> mGun;
    std::unique_ptr<WeaponMelee> mMelee;
    std::map<ThrowableType, std::unique_ptr<WeaponThrowable>> mThrowableWeaponDict;
    std::map<UtilityType, std::unique_ptr<WeaponUtility>> mUtilityWeaponDict;
    Weapon* mCurrWeapon = nullptr;
    engine::Ref<MissionNpc> mCurrHumanSelectedForAttack;
    bool mMeleeResult = false;
    engine::Ref<engine::Animator> mAnim;
    engine::Ref<engine::NavMeshAgent> mAgent;
    engine::Ref<DirectionalNavigationHandler> mDirNavHandler;
    engine::Ref<MissionManager> mMissionManagerRef;
    engine::Ref<InGameHudManager> mInGameHudManager;
    engine::Ref<engine::Transform> mKillCamTarget;
    int mKillCamStarts = 0;
    int mMeleeMove = 0;
    int mTempNumberOfBulletsUsed = 0;
    bool mInScope = false;
    bool mGameStarted = false;
    glm::vec3 mPrePos{0}, mPreRot{0};
    glm::quat mTargetRotation{1, 0, 0, 0}, mStartRotation{1, 0, 0, 0};
    float modifiedVelocity = 0;
    bool mIsInFirstPersionView = false;
    bool bUpdatePosition = false;
};

}  // namespace dt
