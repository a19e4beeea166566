/*
 * Keeps animator graphs by name in one process-wide cache, which loads them from content text
 * through AnimatorController::FromText or takes ready-made ones from Add.
 */
#include "platform/engine/anim/AnimatorControllerLibrary.h"

#include <map>

#include "platform/engine/Log.h"
#include "platform/engine/anim/AnimAssets.h"
#include "platform/engine/io/Files.h"
#include "platform/engine/io/Paths.h"

namespace engine {
namespace {

anim::AssetCache<AnimatorController>& Cache() {
    // Built on first use, so it doesn't depend on the order of static initialisation.
    static anim::AssetCache<AnimatorController> c("Animator controller", "animators",
                                                  AnimatorControllerLibrary::kMaxFileBytes);
    return c;
}

}  // namespace

std::shared_ptr<const AnimatorController> AnimatorControllerLibrary::Load(std::string_view name) {
    return Cache().Load(
        name, [](const std::string& text, const std::string&) { return AnimatorController::FromText(text); });
}

void AnimatorControllerLibrary::Add(const std::string& name,
                                    std::shared_ptr<const AnimatorController> controller) {
    Cache().Add(name, std::move(controller));
}

// Graphs still held through a shared_ptr elsewhere stay alive.
void AnimatorControllerLibrary::Clear() {
    Cache().Clear();
}

}  // namespace engine
