#include "services/GPGSMediator.h"

#include "platform/engine/GameObject.h"
#include "services/GPGSAdapter.h"
#include "services/GPGSNewIDs.h"

namespace dt {

GPGSMediator* GPGSMediator::Instance() {
    if (GPGSMediator* m = sInstance.Get()) return m;
    if (GPGSMediator* found = engine::FindObjectOfType<GPGSMediator>()) {
        sInstance = found;
        engine::DontDestroyOnLoad(found->gameObject());
        return found;
    }
    return engine::GameObject::Create("GPGSMediator")->AddComponent<GPGSMediator>();
}

void GPGSMediator::Awake() {
    if (GPGSMediator* first = sInstance.Get(); first && first != this) {
        engine::Destroy(gameObject());
        return;
    }
    sInstance = this;
    engine::DontDestroyOnLoad(gameObject());
}

void GPGSMediator::OnDestroy() {
    if (sInstance.Get() == this) sInstance = nullptr;
}

void GPGSMediator::ShowLeaderBoard() {
    if (GPGSAdapter* b = GPGSAdapter::Instance())
        b->ShowLeaderboardUI(GPGSNewIDs::leaderboard_globalboard_dt3d());
}

}  // namespace dt
