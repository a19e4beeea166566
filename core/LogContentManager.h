// LogContentManager: the console's log page; its content is laid out in the template.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"

namespace dt {

class LogContentManager : public engine::Component {
    ENGINE_COMPONENT(LogContentManager, engine::Component)
};

}  // namespace dt
