// IAdNetworksBaseClass: what AdsManager needs of one rewarded-video network.
#pragma once

#include <string>

#include "services/adapters/AdCompletedCallback.h"

namespace dt {

class IAdNetworksBaseClass {
public:
    virtual ~IAdNetworksBaseClass() = default;
    virtual int GetIdentifierForAdsNetwork() = 0;  // the AdsNetworkPriority value
    virtual void InitMethod() = 0;
    virtual void ShowMethod(AdCompletedCallback aAdCompletedCallback, const std::string& aPlacementName) = 0;
    virtual bool DoesAdsMeetConfig() = 0;  // a rewarded video is ready
};

}  // namespace dt
