/*
 * Keeps one program-wide copy of the hooks; installing replaces the whole struct, null members
 * included.
 */
#include "core/lumaro/GameHooks.h"

namespace dt {
namespace {

GameHooks& Installed() {
    static GameHooks hooks;
    return hooks;
}

}  // namespace

void InstallGameHooks(const GameHooks& hooks_) {
    Installed() = hooks_;
}

const GameHooks& InstalledGameHooks() {
    return Installed();
}

}  // namespace dt
