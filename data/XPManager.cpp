/*
 * Answers level, bar fraction and payout from one running experience total, summing the table's
 * rows afresh for each question, so no cached level can fall out of step. incrementXP compares the
 * level before and after its addition and keeps the pair, and GetLevelUpReward reads that pair
 * later. SetCurrentXP alone changes neither the pair nor the save.
 */
#include "data/XPManager.h"

#include <algorithm>
#include <cstdint>

#include "data/SaveDBManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace dt {

void XPManager::XPDataContainer::Reflect(engine::RecordBuilder<XPDataContainer>& r) {
    r.Field("_XpValue", &XPDataContainer::_XpValue).Field("_XpReward", &XPDataContainer::_XpReward);
}

void XPManager::Reflect(engine::TypeBuilder<XPManager>& t) {
    t.Field("_XPDataContainerList", &XPManager::_XPDataContainerList);
}

void XPManager::Awake() {
    ClaimInstance();
}

void XPManager::OnDestroy() {
    ReleaseInstance();
}

void XPManager::SetCurrentXP(int value) {
    mCurrentXP = value;
    if (!XPUpdateEventReceiver.IsEmpty()) XPUpdateEventReceiver.Raise(value);
}

bool XPManager::incrementXP(int value) {
    const int before = GetLevelNo();
    // Listeners run inside this call, before the save and before the level pair is stored; a
    // reward asked for there is still worked out from the older pair.
    SetCurrentXP(mCurrentXP + value);
    if (SaveDBManager* s = SaveDBManager::Instance())
        s->updateXPInSaveDB();
    else
        engine::Log::Error("XPManager.incrementXP: no SaveDBManager, not saved");
    const int after = GetLevelNo();
    if (after <= before) return false;
    mLevelBefore = before;
    mLevelAfter = after;
    return true;
}

std::vector<int> XPManager::GetTotalArray() const {
    std::vector<int> sums;
    sums.reserve(_XPDataContainerList.size());
    int64_t sum = 0;
    for (const XPDataContainer& row : _XPDataContainerList) {
        sum += row._XpValue;
        // Summed in 64 bits and cut to the int range, so huge rows flatten at the limit instead of
        // wrapping to negative totals.
        sums.push_back(int(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX)));
    }
    return sums;
}

// Sums 100, 300, 600 put 299 at level 2 and 300 at level 3; 600 and more leave the loop and give
// the row count, 3.
int XPManager::LevelOf(int xp) const {
    const std::vector<int> sums = GetTotalArray();
    for (size_t i = 0; i < sums.size(); ++i)
        if (xp < sums[i]) return int(i) + 1;
    return std::max<int>(1, int(sums.size()));  // an empty table is level 1
}

int XPManager::GetLevelNo() const {
    return LevelOf(mCurrentXP);
}

float XPManager::GetXpFiller() const {
    const std::vector<int> sums = GetTotalArray();
    for (size_t i = 0; i < sums.size(); ++i) {
        if (sums[i] <= mCurrentXP) continue;
        // With sums 100 and 300, experience 150 gives (150 - 100) / 200 = 0.25.
        const float from = i == 0 ? 0.f : float(sums[i - 1]);
        const float range = float(sums[i]) - from;
        return range > 0 ? (float(mCurrentXP) - from) / range : 1.f;
    }
    return 1.f;
}

int XPManager::RewardOfLevel(int level) const {
    const int row = level - 2;
    if (row < 0 || row >= int(_XPDataContainerList.size())) {
        DT_LOG_ERROR("XPManager.GetLevelUpReward: no reward row for level {}", level);
        return 0;
    }
    return _XPDataContainerList[size_t(row)]._XpReward;
}

int XPManager::GetLevelUpReward() const {
    const int level = GetLevelNo();
    // The pair counts while the level is still the one it reached. A rise from 1 to 3 pays levels
    // 2 and 3, rows 0 and 1.
    if (mLevelAfter != level || mLevelBefore <= 0) return RewardOfLevel(level);
    int total = 0;
    for (int l = mLevelBefore + 1; l <= mLevelAfter; ++l) total += RewardOfLevel(l);
    return total;
}

}  // namespace dt
