// DontDestroyOnLoad: the persistent holder. At creation it sets the application's target frame
// rate to 35; when its flag is set it keeps its object (with the managers placed on it) alive
// across scene loads, one copy for the whole run: a later copy destroys its own object.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneSingleton.h"

namespace dt {

class DontDestroyOnLoad
    : public engine::Component,
      public engine::SceneSingleton<DontDestroyOnLoad,
                                    engine::SingletonPolicy{.lookup = engine::SingletonLookup::Stored,
                                                            .claim = engine::SingletonClaim::FirstOnly,
                                                            .keep = engine::SingletonKeep::Always}> {
    ENGINE_COMPONENT(DontDestroyOnLoad, engine::Component)

    static void Reflect(engine::TypeBuilder<DontDestroyOnLoad>& t);

    bool _dontDestroyOnLoad = true;

    void Awake() override;
    void OnDestroy() override;

    static constexpr int kTargetFrameRate = 35;
};

}  // namespace dt
