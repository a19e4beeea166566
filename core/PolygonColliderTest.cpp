/*
 * Registers the click handler under the message name "OnMouseDown", since the method overrides no
 * virtual of the base.
 */
#include "core/PolygonColliderTest.h"

#include "platform/engine/Log.h"

namespace dt {

void PolygonColliderTest::Reflect(engine::TypeBuilder<PolygonColliderTest>& t) {
    t.Message("OnMouseDown", &PolygonColliderTest::OnMouseDown);
}

void PolygonColliderTest::OnMouseDown() {
    engine::Log::Info("Selected");
}

}  // namespace dt
