/*
 * Deaths, escapes and the clock all lead to the same two flags, MissionSuccess and GameOver, which
 * are settled before OnGameOverEvent is raised so that its listeners can read the result. Kills
 * are judged by comparing a running counter with the size of enemyCrowd, so the NPCs have to be
 * filed before the first death is reported. A time-out or an escape goes straight on to
 * MissionOver, while Lose and Decide stop at the game-over event. MissionOver moves the running
 * counters into the result fields and then broadcasts success or failure.
 */
#include "gameplay/MissionManager.h"

#include <exception>

#include "core/SavedData.h"
#include "data/ChapterDBManager.h"
#include "data/CharDBManager.h"
#include "data/CharUpgradeManager.h"
#include "data/MissionDBManager.h"
#include "gameplay/InGameHudManager.h"
#include "gameplay/MissionNpc.h"
#include "gameplay/MissionSignals.h"
#include "platform/engine/Checked.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/io/NumberFormat.h"
#include "platform/engine/io/TimeSpan.h"
#include "services/CommonAnalyticAdapter.h"

namespace dt {

namespace {

using Pref = SavedData::INT_PREF;

// Read the counter, add 1, store it at once and hand the new total on.
int Count(Pref key) {
    int total = SavedData::GetData(key) + 1;
    SavedData::StoreData(key, total);
    return total;
}

// A null object and an object without a MissionNpc both give null, so callers need one test for
// the two cases.
MissionNpc* NpcOf(engine::GameObject* go_) {
    return go_ ? go_->GetComponentInChildren<MissionNpc>(true) : nullptr;
}

// The career counter of the current hero: COP, ROUGE, AGENT; none for any other role.
std::optional<Pref> CareerKey(Pref cop, Pref rouge, Pref agent) {
    CharDBManager* chars = CharDBManager::Instance();
    if (!chars) return std::nullopt;
    switch (chars->currentRole) {
        case int(Roles::COP):
            return cop;
        case int(Roles::ROUGE):
            return rouge;
        case int(Roles::AGENT):
            return agent;
        default:
            return std::nullopt;
    }
}

}  // namespace

void MissionManager::Holders::Reflect(engine::RecordBuilder<Holders>& r) {
    r.Field("hodlerCondition", &Holders::hodlerCondition);
    r.Field("holderType", &Holders::holderType);
}

void MissionManager::Reflect(engine::TypeBuilder<MissionManager>& t) {
    t.Field("holder", &MissionManager::holder);
    t.Field("_HostageMission", &MissionManager::_HostageMission);
    t.Field("_HeadShot", &MissionManager::_HeadShot);
    t.Field("_Time", &MissionManager::_Time);
    t.Field("_NumberOfBullets", &MissionManager::_NumberOfBullets);
    t.Field("_Gun", &MissionManager::_Gun);
}

void MissionManager::Awake() {
    ClaimInstance();
}

void MissionManager::OnDestroy() {
    ReleaseInstance();
}

void MissionManager::OnEnable() {
    OnMissionEvent.Add(this,
                       [this](MissionEvent e, engine::GameObject* go) { cbMissionEventReceiver(e, go); });
    UiMissionDetailSignals::OnPlayButtonClickedEvent.Add(this, [this] { OnPlayButtonEventReceiver(); });
}

void MissionManager::OnDisable() {
    OnMissionEvent.Remove(this);
    UiMissionDetailSignals::OnPlayButtonClickedEvent.Remove(this);
}

void MissionManager::Start() {
    if (ChapterDBManager::Instance()) ReadMissionInfo();
}

void MissionManager::ReadMissionInfo() {
    // Not tested for null here: Start calls this after checking that the instance exists.
    ChapterDBManager* db = ChapterDBManager::Instance();
    missionNo = db->currentMission;
    sMissionType = db->getActualMissionTypeName(db->currentChapter, db->currentMissionIndex);
    if (CharDBManager* chars = CharDBManager::Instance())
        currentSubRole = chars->getCharacterName(chars->currentRole, chars->currentSubRole);
}

InGameHudManager* MissionManager::InGameHudManagerInstance() {
    // The search result is cached; while nothing has been found, the next call searches again.
    if (!mInGameHudManager) mInGameHudManager = engine::FindObjectOfType<InGameHudManager>(true);
    return mInGameHudManager.Get();
}

void MissionManager::OnPlayButtonEventReceiver() {
    ChapterDBManager* db = ChapterDBManager::Instance();
    // Without a chapter database the clock is not started and nothing is logged.
    if (!db) return;
    // Read again because the selection may have changed since Start; the log below uses these
    // values.
    missionNo = db->currentMission;
    sMissionType = db->getActualMissionTypeName(db->currentChapter, db->currentMissionIndex);
    isStartTimer = true;
    LogPreGameEvent();
}

void MissionManager::LogPreGameEvent() {
    ChapterDBManager* db = ChapterDBManager::Instance();
    CharDBManager* chars = CharDBManager::Instance();
    CharUpgradeManager* upgrades = CharUpgradeManager::Instance();
    int role = chars ? chars->currentRole : 0;
    int subRole = chars ? chars->currentSubRole : 0;
    // Without an upgrade manager n is 0, so the loop below never touches the null pointer.
    int n = upgrades ? upgrades->getNoOfUpgrades(role, subRole) : 0;
    DT_LOG_INFO("upgrades-------{}", n);
    for (int item = 0; item < n; ++item)
        tempLevelList.push_back(upgrades->getItemUpgradeLevel(role, subRole, item));

    MissionDBManager* missions = MissionDBManager::Instance();
    std::string chapterName = missions ? missions->getChapterName(db->currentChapter) : std::string();
    AnalyticParams params{{"MissionType_ChapterName", sMissionType + "_" + chapterName},
                          {"Mission_No", int64_t(missionNo)},
                          {"Character_Level", currentSubRole}};
    // The event names six upgrade items; a character with fewer reports 0 for the missing ones.
    static const char* const kItems[] = {"Gun", "Bracelet", "Melee", "Range", "Scope", "Bullets"};
    for (int i = 0; i < 6; ++i) {
        const int* level = engine::CheckedAt(tempLevelList, i, "MissionManager pre-game upgrade level");
        params.push_back({kItems[i], int64_t(level ? *level : 0)});
    }
    if (CommonAnalyticAdapter* analytics = CommonAnalyticAdapter::Instance())
        analytics->LogEventWithParams("PG SC Pre Game", params);
}

void MissionManager::Update() {
    // Counts from the first frame, before Play is pressed and after the mission ends, unlike
    // mTimer.
    durationOfMissionPlay += engine::Time::deltaTime;
    // A negative _Time means no clock: it is the default, and also what a time-out or MissionOver
    // writes to stop it. A win stops the clock as well, but a loss decided by Lose does not, so
    // the time-out can still bring on MissionOver.
    if (_Time < 0 || MissionSuccess() || !isStartTimer) return;
    mTimer += engine::Time::deltaTime;
    engine::TimeSpan remaining = engine::TimeSpan::FromSeconds(double(_Time) - double(mTimer));
    if (!OnMissionManagerTimerEvent.IsEmpty()) {
        // Minutes modulo 60, as the clock has always shown them.
        std::string text = engine::NumberFormat::Format(remaining.Minutes(), "00") + ":" +
                           engine::NumberFormat::Format(remaining.Seconds(), "00");
        // With 3700 seconds left the text is 01:40, since the full hour is dropped.
        OnMissionManagerTimerEvent.Raise(text);
    }
    if (mTimer >= float(_Time)) {
        SetGameOver(true);
        mTimer = 0;
        // Cleared before the event goes out, so the time-out cannot fire a second time.
        // MissionSuccess is still false on this path, which makes MissionOver announce a failure.
        _Time = -1;
        if (!OnGameOverEvent.IsEmpty()) OnGameOverEvent.Raise();
        MissionOver();
    }
}

void MissionManager::WeaponType(dt::WeaponType weaponType_) {
    MissionEvent e;
    switch (weaponType_) {
        case dt::WeaponType::Gun:
            e = MissionEvent::KilledByGun;
            break;
        case dt::WeaponType::Melee:
            e = MissionEvent::KilledByMelee;
            break;
        case dt::WeaponType::Throwable:
            e = MissionEvent::KilledByThrowable;
            break;
        default:
            return;
    }
    // The object sent with the event is the manager's own parent, or null when it has none; it is
    // not the NPC that died.
    engine::Transform* parent = transform()->parent();
    if (!OnMissionEvent.IsEmpty()) OnMissionEvent.Raise(e, parent ? parent->gameObject() : nullptr);
}

void MissionManager::Lose() {
    SetMissionSuccess(false);
    SetGameOver(true);
    if (!OnGameOverEvent.IsEmpty()) OnGameOverEvent.Raise();
}

void MissionManager::FileNpc(NpcRole role_, bool enemyOptional_, engine::GameObject* root_) {
    engine::Ref<engine::GameObject> root(root_);
    switch (role_) {
        case NpcRole::Normal:
            normalCrowd.push_back(root);
            break;
        case NpcRole::Victim:
            victimCrowd.push_back(root);
            break;
        case NpcRole::Enemy:
            // The size of enemyCrowd is the number of kills needed to decide the mission. Nothing
            // here filters duplicates: one enemy filed twice would ask for two kills, and the
            // counter would stop at one.
            if (!enemyOptional_) enemyCrowd.push_back(root);
            break;
        case NpcRole::Helper:
            helperCrowd.push_back(root);
            break;
        case NpcRole::Defence:
            defenceCrowd.push_back(root);
            break;
    }
}

void MissionManager::GotKilled(engine::GameObject* go_, std::optional<HolderType> holder_, bool byHero_,
                               bool headShot_, dt::WeaponType weaponType_) {
    if (GameOver()) return;
    // Raised ahead of the null and duplicate tests, so a repeated report sends the weapon event
    // again although the death is judged once.
    WeaponType(weaponType_);
    if (!go_) {
        DT_LOG_ERROR("MissionManager: a death was reported without its NPC");
        return;
    }
    for (auto& g : gosGotKilled)
        if (g.Get() == go_) return;
    // Recorded before the NPC lookup, so an object without a configuration logs its error once,
    // not on each report.
    gosGotKilled.emplace_back(go_);

    MissionNpc* npc = NpcOf(go_);
    if (!npc) {
        DT_LOG_ERROR("MissionManager: '{}' has no NPC configuration and cannot be judged", go_->name);
        return;
    }
    switch (npc->Role()) {
        case NpcRole::Normal:
            if (!npc->NormalOptional()) Lose();
            break;
        case NpcRole::Victim:
            // The stored hostage counter belongs to hostage missions; losing a victim loses the
            // mission either way.
            if (_HostageMission) {
                int total = Count(Pref::PREF_KILLED_HOSTAGES);
                if (AchievementReports* r = InstalledAchievementReports()) r->KilledHostages(total);
            }
            Lose();
            break;
        case NpcRole::Helper:
        case NpcRole::Defence:
            Lose();
            break;
        case NpcRole::Enemy: {
            bool optional = npc->EnemyOptional();
            AchievementReports* reports = InstalledAchievementReports();
            // Counts upwards: it holds the required enemies already dead, not those left. Optional
            // ones stay out because enemyCrowd does not contain them either.
            if (!optional) ++mNumberOfEnemiesTobeKilled;
            int total = Count(Pref::PREF_KILLED_ENEMYTOTAL);
            // An exception from the report is logged and dropped here, otherwise it would skip the
            // test below that decides the mission.
            try {
                if (reports) reports->TotalShotPeople(total);
            } catch (const std::exception& e) {
                DT_LOG_ERROR("EnemyKilledAchievement error:{}", e.what());
            }
            // Career counters take the hero's own kills, while the total above takes every enemy
            // death judged here.
            if (byHero_)
                if (auto key = CareerKey(Pref::PREF_KILLEDBY_COP, Pref::PREF_KILLEDBY_ROUGUE,
                                         Pref::PREF_KILLEDBY_AGENT)) {
                    int n = Count(*key);
                    if (reports) reports->NumberOfPeopleKilled(n);
                }
            if (headShot_) {
                if (!optional) ++mHeadShotsCounter;
                InGameHudManager* hud = InGameHudManagerInstance();
                // A missing HUD counts as the flag being off, so the career head shot is still
                // stored.
                if (!(hud && hud->PrecisonFlag()))
                    if (auto key = CareerKey(Pref::PREF_HEADSHOT_COP, Pref::PREF_HEADSHOT_ROUGUE,
                                             Pref::PREF_HEADSHOT_AGENT)) {
                        int n = Count(*key);
                        if (reports) reports->NumberOfHeadShotsUnlock(n);
                    }
            }
            // With three required enemies the third death gives 3 == 3 and decides. An optional
            // death leaves the counter alone, but if no required enemy was filed, 0 == 0 lets the
            // first optional death decide.
            if (mNumberOfEnemiesTobeKilled == int(enemyCrowd.size())) Decide(holder_);
            break;
        }
        default:
            break;
    }
    // GameOver was false on entry, so if it is true now, this death ended the mission.
    if (GameOver()) npc->SetIsFinal(true);
}

// The last required enemy died: the holder condition, then the head shots, decide.
void MissionManager::Decide(std::optional<HolderType> holder_) {
    bool holds;
    switch (holder.hodlerCondition) {
        case HodlerCondition::ShouldNotHaveObjectInHand:
            // Any held object fails this condition, whatever its kind; holderType is not looked
            // at.
            holds = !holder_.has_value();
            break;
        case HodlerCondition::ShouldHaveObjectInHand:
            // The kind must match too: if a Briefcase is asked for, an enemy holding a Knife loses
            // the mission, as does one with empty hands.
            holds = holder_.has_value() && *holder_ == holder.holderType;
            break;
        default:
            // With no holder condition the win is settled here, and the head-shot comparison at
            // the end is not reached.
            SetMissionSuccess(true);
            SetGameOver(true);
            if (!OnGameOverEvent.IsEmpty()) OnGameOverEvent.Raise();
            return;
    }
    if (!holds) {
        Lose();
        return;
    }
    SetGameOver(true);
    // When head shots are required, all required enemies must have died by one: with three
    // enemies, 3 head shots win and 2 lose.
    SetMissionSuccess(!_HeadShot || mHeadShotsCounter == int(enemyCrowd.size()));
    if (!OnGameOverEvent.IsEmpty()) OnGameOverEvent.Raise();
}

void MissionManager::ReachedTheDestination(engine::GameObject* go_) {
    if (GameOver()) return;
    MissionNpc* npc = NpcOf(go_);
    // Only a required enemy getting away ends the mission; other roles and optional enemies may
    // arrive freely.
    if (!npc || npc->Role() != NpcRole::Enemy || npc->EnemyOptional()) return;
    // MissionSuccess is left as it was, false unless something set it, so an escape is normally
    // announced as a failure.
    SetGameOver(true);
    if (!OnGameOverEvent.IsEmpty()) OnGameOverEvent.Raise();
    MissionOver();
}

void MissionManager::MissionOver() {
    // Several paths can end a mission in the same frames (the bullet limit, a forbidden gun, the
    // clock after a decided loss, a lost take-down); only the first one counts and announces.
    if (mMissionOverDone) return;
    // Set before any report or event, so a listener that calls MissionOver again returns at once.
    mMissionOverDone = true;
    _Time = -1;
    if (_HostageMission) {
        for (auto& g : victimCrowd) {
            MissionNpc* npc = NpcOf(g.Get());
            // Victims still alive count as saved whether the mission was won or lost; entries
            // whose object no longer exists are skipped.
            if (!npc || npc->Role() != NpcRole::Victim || npc->IsDead()) continue;
            int total = Count(Pref::PREF_SAVED_HOSTAGES);
            if (AchievementReports* r = InstalledAchievementReports()) r->SavedHostages(total);
        }
    }
    // The totals are copied before the counters are reset and before the broadcast, so listeners
    // find the final numbers in the result fields.
    SetNumberOfEnemiesKilled(mNumberOfEnemiesTobeKilled);
    SetNumberOfHeadShots(mHeadShotsCounter);
    mNumberOfEnemiesTobeKilled = 0;
    mHeadShotsCounter = 0;
    gosGotKilled.clear();
    if (!OnMissionEvent.IsEmpty())
        OnMissionEvent.Raise(MissionSuccess() ? MissionEvent::MissionSuccess : MissionEvent::MissionFail,
                             nullptr);
}

}  // namespace dt
