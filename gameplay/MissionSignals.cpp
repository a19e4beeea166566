/*
 * Holds one borrowed pointer to the reports; a later install replaces it, null included.
 */
#include "gameplay/MissionSignals.h"

namespace dt {

namespace {
AchievementReports* gReports = nullptr;
}

void InstallAchievementReports(AchievementReports* reports_) {
    gReports = reports_;
}
AchievementReports* InstalledAchievementReports() {
    return gReports;
}

}  // namespace dt
