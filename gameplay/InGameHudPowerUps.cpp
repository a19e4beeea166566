// InGameHudManager's power-ups: precision marks, slow time, the target tint and the reload, each
// used from its stock in the preferences, and the pool of precision marks.
#include <string>

#include "core/SavedData.h"
#include "data/ChapterDBManager.h"
#include "data/CharDBManager.h"
#include "data/MissionDBManager.h"
#include "gameplay/CamHandler.h"
#include "gameplay/HeroAnimData.h"
#include "gameplay/HeroScript.h"
#include "gameplay/InGameHudManager.h"
#include "gameplay/MissionManager.h"
#include "gameplay/MissionNpc.h"
#include "gameplay/MissionSignals.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/graphics/Camera.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/PolygonCollider2D.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "services/CommonAnalyticAdapter.h"

namespace dt {

namespace {
using Pref = SavedData::INT_PREF;
struct PowerUpKeys {
    Pref stock, uses;
    const char* name;
};
// By PowerUpType (the counter text index follows the same order).
const PowerUpKeys kKeys[] = {{Pref::PREF_POWER_PRECISION, Pref::PREF_USED_PRECISION, "PRECISION"},
                             {Pref::PREF_POWER_SLOWTIME, Pref::PREF_USED_SLOWTIME, "SLOWTIME"},
                             {Pref::PREF_POWER_TARGET, Pref::PREF_USED_TARGET, "TARGET"},
                             {Pref::PREF_POWER_RELOAD, Pref::PREF_USED_RELOAD, "RELOAD"}};

// A crowd entry is the outer object and the person may sit on a child of it. An empty entry gives
// null, which the callers test for.
MissionNpc* PersonOf(engine::GameObject* entry_) {
    return entry_ ? entry_->GetComponentInChildren<MissionNpc>(true) : nullptr;
}
}  // namespace

// Adds to the lifetime use count and its achievement report, then lowers the stock and redraws the
// counters, which read the stored value. A stock of 3 is saved and shown as 2. Callers start their
// effect only on true, so an empty stock changes nothing.
bool InGameHudManager::SpendPowerUp(PowerUpType type_) {
    const PowerUpKeys& k = kKeys[int(type_)];
    int stock = SavedData::GetData(k.stock);
    // A stock below 1 (a negative one too) is empty.
    if (stock < 1) return false;
    switch (type_) {
        case PowerUpType::PRECISION:
            PrecisionUsed();
            break;
        case PowerUpType::SLOWTIME:
            SlowtimeUsed();
            break;
        case PowerUpType::TARGET:
            TargetUsed();
            break;
        case PowerUpType::RELOAD:
            ReloadUsed();
            break;
    }
    SavedData::StoreData(k.stock, stock - 1);
    UpdatePowerButtonTextData();
    return true;
}

void InGameHudManager::HandlePrecisionPower() {
    if (!SpendPowerUp(PowerUpType::PRECISION)) return;
    mPrecisonFlag = true;
    mPrecisionTimer = 0;
    // The button stays off while the power runs, so a second tap cannot spend another unit on it.
    // PowerupUpdate turns it on again when the power ends.
    EnablePowerButton(PowerUpType::PRECISION, false);
    powerUpUsedEvent("PRECISION", SavedData::GetData(Pref::PREF_POWER_PRECISION));
}

void InGameHudManager::HandleSlowTimePower() {
    if (!SpendPowerUp(PowerUpType::SLOWTIME)) return;
    mSlowTimeFlag = true;
    mSlowTimer = 0;
    engine::Time::timeScale = 0.1f;
    // The start is taken from the unscaled clock because scaled time now runs at a tenth: a limit
    // of 5 counted in scaled seconds would last 50 real ones.
    mStartTime = engine::Time::unscaledTime;
    EnablePowerButton(PowerUpType::SLOWTIME, false);
    powerUpUsedEvent("SLOWTIME", SavedData::GetData(Pref::PREF_POWER_SLOWTIME));
}

void InGameHudManager::HandleTargetPower() {
    if (!SpendPowerUp(PowerUpType::TARGET)) return;
    mTargetHintFlag = true;
    mTargetHintTimer = 0;
    EnablePowerButton(PowerUpType::TARGET, false);
    // The highlight is applied once, to the enemies listed at this moment. PowerupUpdate takes it
    // off by walking the same list when the hint ends.
    if (MissionManager* rules = Rules())
        for (auto& entry : rules->enemyCrowd)
            if (MissionNpc* person = PersonOf(entry.Get())) person->PresenceHighLight();
    powerUpUsedEvent("TARGET", SavedData::GetData(Pref::PREF_POWER_TARGET));
}

// Reload is a single event with no flag, timer or button lock, so it can be used again at once
// while stock remains. The HUD only announces it and does not touch the clip here.
void InGameHudManager::HandleReloadPower() {
    if (!SpendPowerUp(PowerUpType::RELOAD)) return;
    OnEvent.Raise(HudEvent::Reload);
    powerUpUsedEvent("RELOAD", SavedData::GetData(Pref::PREF_POWER_RELOAD));
}

namespace {
// Raises a total that is kept in the preferences, so it counts uses across missions, and returns
// the new value for the achievement report.
int AddUse(Pref key_) {
    int total = SavedData::GetData(key_) + 1;
    SavedData::StoreData(key_, total);
    return total;
}
}  // namespace

void InGameHudManager::PrecisionUsed() {
    usedPrecision = AddUse(Pref::PREF_USED_PRECISION);
    if (AchievementReports* r = InstalledAchievementReports()) r->UsedPrecision(usedPrecision);
}

void InGameHudManager::SlowtimeUsed() {
    usedSlowtime = AddUse(Pref::PREF_USED_SLOWTIME);
    if (AchievementReports* r = InstalledAchievementReports()) r->UsedSlowtime(usedSlowtime);
}

void InGameHudManager::TargetUsed() {
    usedTarget = AddUse(Pref::PREF_USED_TARGET);
    if (AchievementReports* r = InstalledAchievementReports()) r->UsedTarget(usedTarget);
}

void InGameHudManager::ReloadUsed() {
    usedReload = AddUse(Pref::PREF_USED_RELOAD);
    if (AchievementReports* r = InstalledAchievementReports()) r->UsedReload(usedReload);
}

// The count passed in is the stock left after the use, not the number of uses. Missing databases
// leave empty texts, and a missing chapter database leaves mission number 0.
void InGameHudManager::powerUpUsedEvent(const std::string& powerUpName, int powerupCount) {
    CommonAnalyticAdapter* analytics = CommonAnalyticAdapter::Instance();
    if (!analytics) return;
    ChapterDBManager* chapters = ChapterDBManager::Instance();
    MissionDBManager* missions = MissionDBManager::Instance();
    CharDBManager* chars = CharDBManager::Instance();
    std::string typeAndChapter;
    int missionNo = 0;
    if (chapters) {
        typeAndChapter =
            chapters->getActualMissionTypeName(chapters->currentChapter, chapters->currentMissionIndex) +
            "_" + (missions ? missions->getChapterName(chapters->currentChapter) : std::string());
        // The stored mission index starts at 0, so the first mission is reported as 1.
        missionNo = chapters->currentMission + 1;
    }
    std::string character =
        chars ? chars->getCharacterName(chars->currentRole, chars->currentSubRole) : std::string();
    AnalyticParams params{{"MissionType_ChapterName", typeAndChapter},
                          {"Mission_No", int64_t(missionNo)},
                          {"Character_Level", character},
                          {"PowerUp_Used", powerUpName},
                          {"PowerUp_Count", int64_t(powerupCount)}};
    analytics->LogEventWithParams("IG BT PowerUp", params);
}

void InGameHudManager::UpdatePowerButtonTextData() {
    // The limit of 4 is the size of kKeys, so extra labels in the list are left alone instead of
    // reading past the table.
    for (size_t i = 0; i < _PowerCounterTextList.size() && i < 4; ++i)
        if (engine::ui::Text* t = _PowerCounterTextList[i].Get())
            t->text = std::to_string(SavedData::GetData(kKeys[i].stock));
}

// Buttons are found by position, so the list must follow the order of PowerUpType. A short list or
// an empty slot is ignored.
void InGameHudManager::EnablePowerButton(PowerUpType powerType_, bool enable_) {
    size_t i = size_t(powerType_);
    if (i >= _PowerButtonList.size()) return;
    if (engine::ui::Button* b = _PowerButtonList[i].Get()) b->interactable = enable_;
}

void InGameHudManager::PowerupUpdate() {
    MissionManager* rules = Rules();
    bool over = rules && rules->GameOver();
    // Slow time and precision last only while the hero aims or reloads, so moving off ends them
    // early. The target hint does not depend on this.
    bool standing = HeroAnimData::IsInAimState() || HeroAnimData::IsInReloadState();
    if (mSlowTimeFlag) {
        // A pause must not use up slow time, so the start moves along with the real clock. Started
        // at 100 and paused from 102 to 112, it ends up at 110, and the timer still reads 2.
        if (mIsPauseScreenOn) mStartTime += engine::Time::unscaledDeltaTime;
        mSlowTimer = engine::Time::unscaledTime - mStartTime;
        if (mSlowTimer >= _MaxSlowTime || !standing || over) {
            // A decided mission owns the time scale (frozen for the result): leave it alone.
            if (!over) engine::Time::timeScale = 1;
            mSlowTimeFlag = false;
            EnablePowerButton(PowerUpType::SLOWTIME, true);
        }
    }
    if (mPrecisonFlag) {
        // This counts the people marked in this frame and is also the index of the next free mark.
        // With two people visible, marks 0 and 1 are used and the loop below hides the rest, so a
        // mark can pass from one person to another between frames.
        int next = 0;
        if (rules)
            for (auto* list : {&rules->defenceCrowd, &rules->enemyCrowd, &rules->helperCrowd,
                               &rules->normalCrowd, &rules->victimCrowd})
                for (auto& entry : *list) {
                    engine::GameObject* go = entry.Get();
                    if (go && go->activeInHierarchy() && ShowPrecisionCircle(PersonOf(go), next)) ++next;
                }
        for (size_t i = size_t(next); i < mPrecisionMarkList.size(); ++i)
            if (PrecisionMarkHandler* m = mPrecisionMarkList[i].Get(); m && m->IsActive()) m->HideMark();
        // This timer uses scaled time, so it stands still in a pause and crawls in slow time: five
        // real seconds at 0.1 add only half a second.
        mPrecisionTimer += engine::Time::deltaTime;
        HeroScript* hero = HeroRef();
        bool gun = hero && hero->CurrWeapon() && hero->CurrWeapon()->Type() == WeaponType::Gun;
        if (mPrecisionTimer >= _MaxPrecisionTime || !standing || !gun || over) {
            for (auto& ref : mPrecisionMarkList)
                if (PrecisionMarkHandler* m = ref.Get(); m && m->IsActive()) m->HideMark();
            mPrecisonFlag = false;
            EnablePowerButton(PowerUpType::PRECISION, true);
        }
    }
    if (mTargetHintFlag) {
        // The hint also counts scaled time, but only its limit ends it. The enemies are set back
        // to normal before the button can be used again.
        mTargetHintTimer += engine::Time::deltaTime;
        if (mTargetHintTimer >= _MaxTargetHintTime) {
            mTargetHintFlag = false;
            if (rules)
                for (auto& entry : rules->enemyCrowd)
                    if (MissionNpc* person = PersonOf(entry.Get())) person->PresenceNormal();
            EnablePowerButton(PowerUpType::TARGET, true);
        }
    }
}

void InGameHudManager::InstantiatePrecesionMark(int maxNumber_) {
    if (mPrecisionMarkPrefab.empty()) {
        if (maxNumber_ > 0) DT_LOG_WARNING("InGameHudManager: no precision mark template; no marks are made");
        return;
    }
    // Marks are placed under the HUD group when there is one, so they are hidden along with it,
    // and under this screen otherwise.
    engine::Transform* parent = _HUDScreenParent ? _HUDScreenParent->transform() : transform();
    for (int i = 0; i < maxNumber_; ++i) {
        engine::GameObject* copy = engine::Instantiate(mPrecisionMarkPrefab, parent, false);
        if (!copy) return;
        if (auto* rt = copy->GetComponent<engine::ui::RectTransform>()) rt->SetAnchoredPosition({0, 0});
        copy->transform()->SetLocalScale(glm::vec3(1));
        PrecisionMarkHandler* mark = copy->GetComponent<PrecisionMarkHandler>();
        // Every copy comes from the same template, so one without a handler ends the loop. The
        // copy is destroyed first so that no stray object stays on the HUD.
        if (!mark) {
            DT_LOG_ERROR("InGameHudManager: the precision mark template has no PrecisionMarkHandler");
            engine::Destroy(copy);
            return;
        }
        mPrecisionMarkList.emplace_back(mark);
        mark->HideMark();
    }
}

// Returns true only when a mark was really placed, because PowerupUpdate moves on to the next mark
// on that result. Any false leaves the mark at currIndex free for the next person.
bool InGameHudManager::ShowPrecisionCircle(MissionNpc* h, int currIndex) {
    if (!h || h->IsDead()) return false;
    CamHandler* rig = mCamHandler ? mCamHandler.Get() : CamHandler::Instance();
    engine::Camera* cam = rig ? rig->CameraMain() : nullptr;
    if (!cam) return false;
    // The offset is in the person's local space, so it follows their position, rotation and scale.
    // This higher point is tested against the marking area, and a lower one at 0.5 aims the ray.
    glm::vec3 screen = cam->WorldToScreenPoint(h->transform()->TransformPoint({0, 0.9f, 0}));
    // A point behind the camera projects mirrored onto the screen: it is not visible.
    if (screen.z <= 0) return false;
    engine::ui::PolygonCollider2D* area = mPolyCollider.Get();
    if (!area || !area->OverlapPoint({screen.x, screen.y})) return false;
    glm::vec3 body = cam->WorldToScreenPoint(h->transform()->TransformPoint({0, 0.5f, 0}));
    engine::RaycastHit hit;
    // A ray that hits nothing within 1000 units counts as a clear view, as does one that meets
    // another member of the crowd.
    if (engine::Physics::Raycast(cam->ScreenPointToRay(body), hit, 1000.f))
        if (engine::Collider* c = hit.collider.Get(); c && c->gameObject()->layer() != kCrowdLayer)
            return false;  // hidden behind something
    mSelectedForPrecisionAttack = h;
    // With five marks in use, a sixth visible person arrives with index 5, equal to the pool size,
    // and one more mark is made. If that fails the pool is still too short, and the next test
    // returns before the list is read out of range.
    if (currIndex == int(mPrecisionMarkList.size())) InstantiatePrecesionMark(1);
    if (currIndex >= int(mPrecisionMarkList.size())) return false;
    PrecisionMarkHandler* mark = mPrecisionMarkList[size_t(currIndex)].Get();
    if (!mark) return false;
    if (!mark->gameObject()->activeSelf()) mark->gameObject()->SetActive(true);
    mark->SetTarget(h->transform(), cam);
    return true;
}

}  // namespace dt
