/*
 * Holds the mediator's singleton slot from creation to destruction and passes a board request on
 * to the game-services adapter, dropping it silently when none exists.
 */
#include "services/GPGSMediator.h"

#include "platform/engine/GameObject.h"
#include "services/GPGSAdapter.h"
#include "services/GPGSNewIDs.h"

namespace dt {

void GPGSMediator::Awake() {
    ClaimInstance();
}

void GPGSMediator::OnDestroy() {
    ReleaseInstance();
}

void GPGSMediator::ShowLeaderBoard() {
    if (GPGSAdapter* b = GPGSAdapter::Instance())
        b->ShowLeaderboardUI(GPGSNewIDs::leaderboard_globalboard_dt3d());
}

}  // namespace dt
