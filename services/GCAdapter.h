// GCAdapter: the game-services adapter of the second phone platform; that platform has no game
// services in this game, so the adapter is empty.
#pragma once

namespace dt {

class GCAdapter {};

}  // namespace dt
