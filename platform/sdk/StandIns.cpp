#include "platform/sdk/StandIns.h"

#include "platform/engine/ServicePump.h"
#include "platform/sdk/AdMediation.h"
#include "platform/sdk/EngineAnalytics.h"
#include "platform/sdk/FullScreenVideo.h"
#include "platform/sdk/GameServices.h"
#include "platform/sdk/LocalNotifications.h"
#include "platform/sdk/LoggingAnalytics.h"
#include "platform/sdk/PhoneUi.h"
#include "platform/sdk/SocialNetwork.h"

namespace engine::sdk {

void StandIns::Install() {
    ServicePump::Register("sdk.ads", kPollOrder, [] { AdMediation::Instance().Poll(); });
    ServicePump::Register("sdk.video", kPollOrder, [] { FullScreenVideo::Instance().Poll(); });
    ServicePump::Register("sdk.phone-ui", kPollOrder, [] { PhoneUi::Instance().Poll(); });
}

void StandIns::Uninstall() {
    // The pump entries are found by name, so these strings must match the ones used in Install.
    ServicePump::Unregister("sdk.ads");
    ServicePump::Unregister("sdk.video");
    ServicePump::Unregister("sdk.phone-ui");
}

void StandIns::PollAll() {
    AdMediation::Instance().Poll();
    FullScreenVideo::Instance().Poll();
    PhoneUi::Instance().Poll();
}

void StandIns::ResetAll() {
    AdMediation::Instance().Reset();
    SocialNetwork::Instance().Reset();
    GameServices::Instance().Reset();
    LocalNotifications::Instance().Reset();
    PhoneUi::Instance().Reset();
    FullScreenVideo::Instance().Reset();
    EngineAnalytics::Instance().Reset();
    LoggingAnalytics::Instance().Reset();
}

}  // namespace engine::sdk
