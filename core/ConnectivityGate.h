// ConnectivityGate: answers whether a verified internet connection exists and, when none does,
// shows the "PfNointernet" popup itself, so that a caller only has to stop:
//   if (!ConnectivityGate::Instance()->CheckInternet()) return;
// One persistent copy for the whole run: the first keeps itself across scene loads, a later copy
// destroys its own object.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneSingleton.h"

namespace dt {

class ConnectivityGate : public engine::Component,
                         public engine::SceneSingleton<ConnectivityGate, engine::singleton::kFirstKeptFound> {
    ENGINE_COMPONENT(ConnectivityGate, engine::Component)

    static constexpr const char* kNoInternetPopup = "PfNointernet";

    // True when the connection is verified; otherwise shows the popup (dismissable) and is false.
    bool CheckInternet();
    // The popup's result: its button (1) and a dismissal (-1) hide it.
    void ResultNoInternet(int _Options);

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace dt
