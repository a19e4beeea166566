// GameSetup: the one place where the game is put together before its first scene, read top to
// bottom. RegisterGame() registers every type the content names, one call per layer, lowest first;
// WireGame() gives each lower layer's interface its implementation from a higher layer. The app and
// the end-to-end tests call SetUpGame(); no other code connects layers.
#pragma once

namespace dt {

void RegisterGame();
void WireGame();
// RegisterGame(), then WireGame().
void SetUpGame();

}  // namespace dt
