// MissionSignals: the briefing screen's start signal and the achievement reports of a mission,
// owned here because the briefing screen (menus) and the achievement handler (results) sit above
// this library. UiMissionDetail raises OnPlayButtonClickedEvent; the start-up wiring installs the
// achievement handler as the AchievementReports.
#pragma once

#include "platform/engine/ComponentType.h"
#include "platform/engine/Event.h"

namespace engine {
class GameObject;
}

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
    // Won melee take-downs (the crowd reports it).
    virtual void BadGuysBashed(int) {}
};

// The scope overlay's notification (FpsHandler.OnScopeStateChange): true when the scope shows.
struct FpsHandlerSignals {
    static inline engine::Event<bool> OnScopeStateChange;
};

// The named particle points (Locator.OnParticleEffectsEvent) that NPCs and the hero raise.
enum class Location : int {
    CrowdGun = 0,
    CrowdKnife = 1,
    CrowdBack = 2,
    DorvanGun = 3,
    DorvanHand = 4,
    DorvanHandFinger = 5,
    DorvanRLeg = 6,
    DorvanRLegToe = 7,
    DorvanLLeg = 8,
    DorvanLLegToe = 9,
    HeadShotCoins = 10,
    ThrowableCoins = 11,
    Levelup = 12,
    BulletImpact = 13,
    DorvanLeg1 = 14,
    DorvanLeg2 = 15,
    DorvanLeg11 = 16,
    DorvanLeg21 = 17
};
ENGINE_ENUM(Location, "CrowdGun", "CrowdKnife", "CrowdBack", "DorvanGun", "DorvanHand", "DorvanHandFinger",
            "DorvanRLeg", "DorvanRLegToe", "DorvanLLeg", "DorvanLLegToe", "HeadShotCoins", "ThrowableCoins",
            "Levelup", "BulletImpact", "DorvanLeg1", "DorvanLeg2", "DorvanLeg11", "DorvanLeg21")

struct LocatorSignals {
    static inline engine::Event<Location, engine::GameObject*> OnParticleEffectsEvent;
};

// Not owned; null until installed (the reports are skipped then).
void InstallAchievementReports(AchievementReports* reports_);
AchievementReports* InstalledAchievementReports();

}  // namespace dt
