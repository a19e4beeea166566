// ServicePump: engine services that must be polled once a frame (web requests, the main-thread
// queue, audio positions) register here; the frame loop runs them all at the start of a frame,
// right after input, in ascending order.
#pragma once

#include <functional>
#include <string>

namespace engine {

class ServicePump {
public:
    // Registering the same name again replaces the earlier entry.
    static void Register(std::string name, int order, std::function<void()> pump);
    static void Unregister(const std::string& name);
    static void RunAll();
};

}  // namespace engine
