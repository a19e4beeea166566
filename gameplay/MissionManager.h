// MissionManager: the rules of one mission scene. It holds the limits the level designer set
// (time, bullets, whether the gun may be drawn, head shots, hostages, what the last enemy must
// hold), the NPCs filed by role, and the counters the result screens read. It starts the clock on
// the briefing screen's Play signal, turns every death and escape into a win or a loss and
// announces the outcome through its static notifications.
//   GotKilled      an NPC died (judged once per NPC; ignored once the mission is decided)
//   MissionOver    broadcasts MissionSuccess or MissionFail; runs once per mission
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "gameplay/MissionNpc.h"
#include "gameplay/WeaponTypes.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneSingleton.h"

namespace dt {

class InGameHudManager;

class MissionManager : public engine::Component,
                       public engine::SceneSingleton<MissionManager, engine::singleton::kFirstFoundInactive> {
    ENGINE_COMPONENT(MissionManager, engine::Component)
    static void Reflect(engine::TypeBuilder<MissionManager>& t);

    enum class MissionEvent : int {
        MissionSuccess = 0,
        MissionFail = 1,
        GunSpotted = 2,
        KnifeSpotted = 3,
        BulletFired = 4,
        SomeoneGotKilled = 5,
        ObjectTaken = 6,
        MeleeFailed = 7,
        KilledByGun = 8,
        KilledByMelee = 9,
        KilledByThrowable = 10
    };
    ENGINE_NESTED_ENUM(MissionEvent, "MissionSuccess", "MissionFail", "GunSpotted", "KnifeSpotted",
                       "BulletFired", "SomeoneGotKilled", "ObjectTaken", "MeleeFailed", "KilledByGun",
                       "KilledByMelee", "KilledByThrowable")
    enum class HodlerCondition : int { None = 0, ShouldHaveObjectInHand = 1, ShouldNotHaveObjectInHand = 2 };
    ENGINE_NESTED_ENUM(HodlerCondition, "None", "ShouldHaveObjectInHand", "ShouldNotHaveObjectInHand")
    enum class HolderType : int {
        None = 0,
        Briefcase = 1,
        Knife = 2,
        Mobile = 3,
        Coconut = 4,
        Gun = 5,
        Newspaper = 6
    };
    ENGINE_NESTED_ENUM(HolderType, "None", "Briefcase", "Knife", "Mobile", "Coconut", "Gun", "Newspaper")

    struct Holders {
        HodlerCondition hodlerCondition = HodlerCondition::None;
        HolderType holderType = HolderType::None;
        static void Reflect(engine::RecordBuilder<Holders>& r);
    };

    static inline engine::Event<MissionEvent, engine::GameObject*> OnMissionEvent;
    static inline engine::Event<const std::string&> OnMissionManagerTimerEvent;
    static inline engine::Event<> OnGameOverEvent;

    std::vector<int> tempLevelList;
    std::vector<engine::Ref<engine::GameObject>> victimCrowd, enemyCrowd, normalCrowd, helperCrowd,
        defenceCrowd;
    std::vector<engine::Ref<engine::GameObject>> gosGotKilled;
    Holders holder;
    bool _HostageMission = false;
    bool _HeadShot = false;
    int _Time = -1;
    float durationOfMissionPlay = 0;
    int _NumberOfBullets = -1;
    bool _Gun = true;
    bool isStartTimer = false;
    int missionNo = 0;
    std::string sMissionType;
    std::string currentSubRole;

    // Files an NPC in the role list the decision reads; an optional enemy is not required.
    void FileNpc(NpcRole role_, bool enemyOptional_, engine::GameObject* root_);
    // `holder_` is the kind of prop the NPC held, none when it held nothing.
    void GotKilled(engine::GameObject* go_, std::optional<HolderType> holder_, bool byHero_, bool headShot_,
                   dt::WeaponType weaponType_);
    void ReachedTheDestination(engine::GameObject* go_);
    void MissionOver();
    // Raises the kill-kind event of a weapon (nothing for a utility item).
    void WeaponType(dt::WeaponType weaponType_);
    void OnPlayButtonEventReceiver();
    void GoogleAnalyticsEvents() {}

    int NumberOfBullets() const { return _NumberOfBullets; }
    bool Gun() const { return _Gun; }
    int NumberOfEnemiesKilled() const { return mNumberOfEnemieKilled; }
    void SetNumberOfEnemiesKilled(int v) { mNumberOfEnemieKilled = v; }
    int NumberOfHeadShots() const { return mNumberOfHeadShots; }
    void SetNumberOfHeadShots(int v) { mNumberOfHeadShots = v; }
    bool MissionSuccess() const { return mMissionSuccess; }
    void SetMissionSuccess(bool v) { mMissionSuccess = v; }
    bool GameOver() const { return mGameOver; }
    void SetGameOver(bool v) { mGameOver = v; }
    bool MaxBulletCount() const { return mMaxBulletCount; }
    void SetMaxBulletCount(bool v) { mMaxBulletCount = v; }
    InGameHudManager* InGameHudManagerInstance();
    // Required enemies killed and head shots on them so far (the counters MissionOver hands over).
    int EnemiesKilledSoFar() const { return mNumberOfEnemiesTobeKilled; }
    int HeadShotsSoFar() const { return mHeadShotsCounter; }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    void cbMissionEventReceiver(MissionEvent, engine::GameObject*) {}
    void ReadMissionInfo();
    void Lose();
    void Decide(std::optional<HolderType> holder_);
    void LogPreGameEvent();

    int mNumberOfEnemiesTobeKilled = 0;
    int mHeadShotsCounter = 0;
    int mNumberOfEnemieKilled = 0;
    int mNumberOfHeadShots = 0;
    bool mMissionSuccess = false;
    bool mGameOver = false;
    bool mMaxBulletCount = false;
    float mTimer = 0;
    bool mMissionOverDone = false;
    engine::Ref<InGameHudManager> mInGameHudManager;
};

}  // namespace dt
