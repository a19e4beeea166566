/*
 * Expands the one identifier list twice, once into a settings lookup for each name and once into a
 * table of names, so the two cannot drift apart.
 */
#include "services/GPGSNewIDs.h"

#include "platform/sdk/SdkSettings.h"

namespace dt {

#define DT_GPGS_DEFINE(n)                                    \
    std::string GPGSNewIDs::n() {                            \
        return engine::sdk::SdkSettings::GameServicesId(#n); \
    }
DT_GPGS_IDS(DT_GPGS_DEFINE)
#undef DT_GPGS_DEFINE

const std::vector<std::string_view>& GPGSNewIDs::AllNames() {
#define DT_GPGS_NAME(n) #n,
    static const std::vector<std::string_view> names = {DT_GPGS_IDS(DT_GPGS_NAME)};
#undef DT_GPGS_NAME
    return names;
}

}  // namespace dt
