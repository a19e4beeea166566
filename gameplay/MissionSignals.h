// MissionSignals: the briefing screen's start signal and the achievement reports of a mission,
// owned here because the briefing screen (menus) and the achievement handler (results) sit above
// this library. UiMissionDetail raises OnPlayButtonClickedEvent; the start-up wiring installs the
// achievement handler as the AchievementReports.
#pragma once

#include "platform/engine/ComponentType.h"
#include "platform/engine/Event.h"

namespace dt {

struct UiMissionDetailSignals {
    enum class MissionDetailState : int { Start = 0, End = 1 };
    ENGINE_NESTED_ENUM(MissionDetailState, "Start", "End")
    // Raised once per mission when Play is pressed on the briefing screen.
    static inline engine::Event<> OnPlayButtonClickedEvent;
};

// The lifetime totals the mission reports; each call gets the new total of one counter.
class AchievementReports {
public:
    virtual ~AchievementReports() = default;
    virtual void TotalShotPeople(int count) = 0;
    virtual void NumberOfPeopleKilled(int count) = 0;
    virtual void NumberOfHeadShotsUnlock(int count) = 0;
    virtual void KilledHostages(int count) = 0;
    virtual void SavedHostages(int count) = 0;
    virtual void ThrowableListCount(int count) = 0;
    // Uses of each power-up.
    virtual void UsedPrecision(int) {}
    virtual void UsedSlowtime(int) {}
    virtual void UsedTarget(int) {}
    virtual void UsedReload(int) {}
};

// Not owned; null until installed (the reports are skipped then).
void InstallAchievementReports(AchievementReports* reports_);
AchievementReports* InstalledAchievementReports();

}  // namespace dt
