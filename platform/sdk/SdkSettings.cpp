/*
 * Joins prefix and name into an owned key, with the bare name as the fallback.
 */
#include "platform/sdk/SdkSettings.h"

#include "platform/engine/io/Settings.h"

namespace engine::sdk {

std::string SdkSettings::GameServicesId(std::string_view name) {
    std::string key = std::string(kGameServicesPrefix) + std::string(name);
    return Settings::GetString(key, name);
}

}  // namespace engine::sdk
