/*
 * Start schedules DestroyObject by name, so the string given to Invoke must stay the same as the
 * one in Reflect.
 */
#include "core/Destroyer.h"

#include "platform/engine/GameObject.h"

namespace dt {

void Destroyer::Reflect(engine::TypeBuilder<Destroyer>& t) {
    t.Field("_DestroyTime", &Destroyer::_DestroyTime);
    t.Message("DestroyObject", &Destroyer::DestroyObject);
}

void Destroyer::Start() {
    Invoke("DestroyObject", _DestroyTime);
}

void Destroyer::DestroyObject() {
    engine::Destroy(gameObject());
}

}  // namespace dt
