// AudioListener: where 3D sound is heard from, its object's pose. The first enabled listener
// found counts; without one the listener stays where it was last.
#pragma once

#include "platform/engine/Component.h"

namespace engine {

class AudioListener : public Component {
    ENGINE_COMPONENT(AudioListener, Component)
    ~AudioListener() override;

    void OnEnable() override;
    void OnDisable() override;

    static AudioListener* Current();
};

}  // namespace engine
