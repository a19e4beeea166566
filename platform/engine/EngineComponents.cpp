#include "platform/engine/EngineComponents.h"

#include "platform/engine/ComponentType.h"
#include "platform/engine/Transform.h"

namespace engine {

void RegisterEngineComponents() {
    ComponentRegistry::Register<Transform>();
}

}  // namespace engine
