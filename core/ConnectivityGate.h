// ConnectivityGate: answers whether a verified internet connection exists and, when none does,
// shows the "PfNointernet" popup itself, so that a caller only has to stop:
//   if (!ConnectivityGate::Instance()->CheckInternet()) return;
// One persistent copy for the whole run: the first keeps itself across scene loads, a later copy
// destroys its own object.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace dt {

class ConnectivityGate : public engine::Component {
    ENGINE_COMPONENT(ConnectivityGate, engine::Component)

    static constexpr const char* kNoInternetPopup = "PfNointernet";

    // The stored instance, else the first in the loaded scenes (then stored and kept across scene
    // loads); never creates one.
    static ConnectivityGate* Instance();

    // True when the connection is verified; otherwise shows the popup (dismissable) and is false.
    bool CheckInternet();
    // The popup's result: its button (1) and a dismissal (-1) hide it.
    void ResultNoInternet(int _Options);

    void Awake() override;
    void OnDestroy() override;

    static inline engine::Ref<ConnectivityGate> sInstance;
};

}  // namespace dt
