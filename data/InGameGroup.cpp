/*
 * Keeps one process-wide scene list, empty until first filled; earlier returned references see
 * later fills.
 */
#include "data/InGameGroup.h"

namespace dt {

namespace {
std::vector<InGameScene>& Last() {
    static std::vector<InGameScene> scenes;
    return scenes;
}
}  // namespace

void FillInGameGroup(const std::vector<InGameScene>& scenes) {
    Last() = scenes;
}

const std::vector<InGameScene>& LastInGameGroup() {
    return Last();
}

}  // namespace dt
