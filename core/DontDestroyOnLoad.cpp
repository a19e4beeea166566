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
    if (DontDestroyOnLoad* first = sInstance.Get(); first && first != this) {
        engine::Destroy(gameObject());
        return;
    }
    sInstance = this;
    engine::DontDestroyOnLoad(gameObject());
}

void DontDestroyOnLoad::OnDestroy() {
    if (sInstance.Get() == this) sInstance = nullptr;
}

}  // namespace dt
