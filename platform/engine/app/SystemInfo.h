// SystemInfo: what the game reads of the device. Memory sizes are in megabytes. The stand-in reads
// the phone's values from settings where a desktop cannot tell them: "device.model",
// "device.os" (the phone's form, "Android OS 10 / API-29"), "device.graphics_memory_mb",
// "device.memory_mb" (else the machine's memory). deviceUniqueIdentifier is made once per data
// folder from the system's random source and kept in <data>/device_id.
#pragma once

#include <string>

namespace engine {

class SystemInfo {
public:
    static int systemMemorySize();
    static int graphicsMemorySize();
    static std::string deviceModel();
    static std::string deviceUniqueIdentifier();
    static std::string operatingSystem();
    static int processorCount();
};

// Forced collection: there is no collector, so it does nothing.
class GC {
public:
    static void Collect() {}
};

}  // namespace engine
