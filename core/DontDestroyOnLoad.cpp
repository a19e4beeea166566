/*
 * Sets the frame rate before looking at the flag, so a holder that is not persistent applies it
 * too, without claiming the instance.
 */
#include "core/DontDestroyOnLoad.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/app/Application.h"

namespace dt {

void DontDestroyOnLoad::Reflect(engine::TypeBuilder<DontDestroyOnLoad>& t) {
    t.Field("_dontDestroyOnLoad", &DontDestroyOnLoad::_dontDestroyOnLoad);
}

void DontDestroyOnLoad::Awake() {
    engine::Application::targetFrameRate = kTargetFrameRate;
    if (!_dontDestroyOnLoad) return;
    ClaimInstance();
}

void DontDestroyOnLoad::OnDestroy() {
    ReleaseInstance();
}

}  // namespace dt
