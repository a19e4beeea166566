// Creator: the body creator on an NPC's controller object. The body is placed in content below
// the controller for now; the crowd looks will clone and dress it here at scene creation.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"

namespace dt {

class Creator : public engine::Component {
    ENGINE_COMPONENT(Creator, engine::Component)
};

}  // namespace dt
