// GameObject_Extension: a marker component with no behaviour of its own.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"

namespace dt {

class GameObject_Extension : public engine::Component {
    ENGINE_COMPONENT(GameObject_Extension, engine::Component)
};

}  // namespace dt
