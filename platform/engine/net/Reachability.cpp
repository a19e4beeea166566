/*
 * Sends one small GET at a time to the content server and turns its reply into a
 * ReachabilityState. StartCheck launches the request and hooks Update into the ServicePump; Update
 * collects the reply, hands it to Answer, and later calls StartCheck again. A non-null gRequest
 * means a check is running, and gAnsweredAt times the next one.
 */
#include "platform/engine/net/Reachability.h"

#include <memory>

#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"
#include "platform/engine/ServicePump.h"
#include "platform/engine/io/Settings.h"
#include "platform/engine/net/WebRequest.h"

namespace engine {
namespace {

ReachabilityState gState = ReachabilityState::NotChecked;
std::shared_ptr<WebRequest> gRequest;
double gAnsweredAt = 0;

std::string Trim(std::string s) {
    auto b = s.find_first_not_of(" \t\r\n");
    auto e = s.find_last_not_of(" \t\r\n");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// Stamps the time even when the state stays the same, since the recheck interval counts from the
// last answer; the log line appears just on a change.
void Answer(ReachabilityState s) {
    if (s != gState) DT_LOG_INFO("Reachability: {}", ReachabilityStateName(s));
    gState = s;
    gAnsweredAt = Clock::RealSeconds();
}

}  // namespace

std::string_view ReachabilityStateName(ReachabilityState state) {
    switch (state) {
        case ReachabilityState::NotChecked:
            return "not checked";
        case ReachabilityState::Checking:
            return "checking";
        case ReachabilityState::Verified:
            return "verified";
        case ReachabilityState::Error:
            return "error";
        case ReachabilityState::Mismatch:
            return "mismatch";
        case ReachabilityState::Offline:
            return "offline";
    }
    return "unknown";
}

ReachabilityState Reachability::state() {
    return gState;
}

void Reachability::StartCheck() {
    static bool registered = false;
    if (!registered) {
        registered = true;
        ServicePump::Register("reachability", 120, [] { Update(); });
    }
    if (gRequest) return;
    if (Settings::GetBool("net.offline")) {
        Answer(ReachabilityState::Offline);
        return;
    }
    auto server = Settings::GetString("content.server");
    if (server.empty()) {
        DT_LOG_WARNING("Reachability: no content.server setting");
        Answer(ReachabilityState::Error);
        return;
    }
    while (!server.empty() && server.back() == '/') server.pop_back();
    auto path = Settings::GetString("net.reachability_path", "/reachability");
    // With the slashes trimmed above, server "h/" and path "r" join as "h/r".
    if (path.empty() || path.front() != '/') path = "/" + path;
    // Set directly and not through Answer: a check that starts is no answer and must not move
    // gAnsweredAt.
    gState = ReachabilityState::Checking;
    gRequest = WebRequest::Get(server + path,
                               {Settings::GetDouble("net.reachability_timeout", 5, 0.001, 3600), 4096});
}

void Reachability::Update() {
    if (gRequest && gRequest->isDone()) {
        // Moving the pointer out leaves gRequest null, so the next StartCheck isn't turned away.
        auto r = std::move(gRequest);
        if (!r->error().empty())
            Answer(ReachabilityState::Error);
        else if (Trim(r->text()) != Settings::GetString("net.reachability_expect", "ok"))
            Answer(ReachabilityState::Mismatch);  // a portal or another server answered
        else
            Answer(ReachabilityState::Verified);
        r->Dispose();
        return;
    }
    double every = Settings::GetDouble("net.reachability_recheck", 15, 0, 7 * 24 * 3600.0);
    // NotChecked keeps the timer from starting a check before the first StartCheck or after Reset.
    // Offline and a missing server setting count as answers too, so they are looked at again after
    // the interval.
    if (!gRequest && gState != ReachabilityState::NotChecked && every > 0 &&
        Clock::RealSeconds() - gAnsweredAt >= every)
        StartCheck();
}

void Reachability::Reset() {
    if (gRequest) gRequest->Dispose();
    gRequest.reset();
    gState = ReachabilityState::NotChecked;
    gAnsweredAt = 0;
}

}  // namespace engine
