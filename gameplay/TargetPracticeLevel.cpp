/*
 * Keeps one global level pointer; each install replaces it, and null clears it.
 */
#include "gameplay/TargetPracticeLevel.h"

namespace dt {

namespace {
TargetPracticeLevel* sLevel = nullptr;
}

void InstallTargetPracticeLevel(TargetPracticeLevel* level_) {
    sLevel = level_;
}

TargetPracticeLevel* InstalledTargetPracticeLevel() {
    return sLevel;
}

}  // namespace dt
