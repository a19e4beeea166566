// PolygonColliderTest: logs "Selected" when its object's collider is clicked.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"

namespace dt {

class PolygonColliderTest : public engine::Component {
    ENGINE_COMPONENT(PolygonColliderTest, engine::Component)
    static void Reflect(engine::TypeBuilder<PolygonColliderTest>& t);

    void OnMouseDown();
};

}  // namespace dt
