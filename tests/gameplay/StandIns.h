// Stand-ins for the NPCs (gameplay's StandInNpc) and a recorder of achievement reports, whose
// handler sits above the gameplay library.
#pragma once

#include <string>
#include <vector>

#include "gameplay/MissionManager.h"
#include "gameplay/MissionNpc.h"
#include "gameplay/MissionSignals.h"
#include "gameplay/StandInNpc.h"
#include "platform/engine/ComponentType.h"

namespace gameplaytest {

using StandInNpc = dt::StandInNpc;

// Writes each report down as the method name, a space and the count. Because all kinds go into one
// list in call order, a test can compare names, values and sequence with a single expected vector.
class RecordingAchievements : public dt::AchievementReports {
public:
    // Grows with each report and is not emptied here, so expected lists start from the first
    // report since the recorder was created.
    std::vector<std::string> calls;
    void TotalShotPeople(int c) override { calls.push_back("TotalShotPeople " + std::to_string(c)); }
    void NumberOfPeopleKilled(int c) override {
        calls.push_back("NumberOfPeopleKilled " + std::to_string(c));
    }
    void NumberOfHeadShotsUnlock(int c) override {
        calls.push_back("NumberOfHeadShotsUnlock " + std::to_string(c));
    }
    void KilledHostages(int c) override { calls.push_back("KilledHostages " + std::to_string(c)); }
    void SavedHostages(int c) override { calls.push_back("SavedHostages " + std::to_string(c)); }
    void ThrowableListCount(int c) override { calls.push_back("ThrowableListCount " + std::to_string(c)); }
};

}  // namespace gameplaytest
