// TerminalContentManager: the console's terminal page; its content is laid out in the template.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"

namespace dt {

class TerminalContentManager : public engine::Component {
    ENGINE_COMPONENT(TerminalContentManager, engine::Component)
};

}  // namespace dt
