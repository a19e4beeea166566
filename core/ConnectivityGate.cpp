#include "core/ConnectivityGate.h"

#include "core/lumaro/PopupManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/net/Reachability.h"

namespace dt {

void ConnectivityGate::Awake() {
    // The check starts with the gate, so the first question finds an answer waiting.
    if (ClaimInstance() && engine::Reachability::state() == engine::ReachabilityState::NotChecked)
        engine::Reachability::StartCheck();
}

void ConnectivityGate::OnDestroy() {
    ReleaseInstance();
}

bool ConnectivityGate::CheckInternet() {
    // The engine's checker is shared by the whole run. One that never ran (reset since) is asked
    // now, so a later call can find the connection; until it answers there is none.
    if (engine::Reachability::state() == engine::ReachabilityState::NotChecked)
        engine::Reachability::StartCheck();
    if (engine::Reachability::IsVerified()) return true;
    PopupManager* popups = PopupManager::Instance();
    if (!popups) {
        DT_LOG_WARNING("ConnectivityGate: no connection and no popup manager to say so");
        return false;
    }
    engine::Ref<ConnectivityGate> self = this;
    popups->ShowPopup(
        kNoInternetPopup,
        [self](int option) {
            if (ConnectivityGate* gate = self.Get()) gate->ResultNoInternet(option);
        },
        true);
    return false;
}

void ConnectivityGate::ResultNoInternet(int _Options) {
    if (_Options != 1 && _Options != -1) return;
    if (PopupManager* popups = PopupManager::Instance()) popups->HidePopup();
}

}  // namespace dt
