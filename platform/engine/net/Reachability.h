// Reachability: whether the network works, verified by a short request to the configured
// content server ("content.server" + "net.reachability_path") whose reply must be the expected
// text. The answer arrives on a later frame; only Verified counts as a connection.
#pragma once

#include <string_view>

namespace engine {

enum class ReachabilityState { NotChecked, Checking, Verified, Error, Mismatch, Offline };

std::string_view ReachabilityStateName(ReachabilityState state);

class Reachability {
public:
    static ReachabilityState state();
    static bool IsVerified() { return state() == ReachabilityState::Verified; }
    // Starts a check unless one runs. "net.offline" answers Offline at once; no server setting
    // answers Error.
    static void StartCheck();
    // Picks up the check's answer and starts a new check "net.reachability_recheck" seconds
    // (real time) after the last answer (0: never). Registered with the ServicePump.
    static void Update();
    static void Reset();
};

}  // namespace engine
