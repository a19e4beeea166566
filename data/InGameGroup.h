// InGameGroup: writes the in-game scene group (environment, "HeroScene", mission) that LoadGame
// computes into the screen-state table's group.
#pragma once

#include <vector>

#include "data/ChapterDBManager.h"

namespace dt {

void FillInGameGroup(const std::vector<InGameScene>& scenes);
// The scenes last written, for the loading screen and tests.
const std::vector<InGameScene>& LastInGameGroup();

}  // namespace dt
