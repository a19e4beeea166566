// SdkEvent: a listener list for one event of a platform stand-in; the engine's notification list,
// added and removed by owner and raised over a snapshot.
#pragma once

#include "platform/engine/Event.h"

namespace engine::sdk {

template <typename... Args>
using SdkEvent = engine::Event<Args...>;

}  // namespace engine::sdk
