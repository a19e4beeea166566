/*
 * Keeps a list of named callbacks and runs them by ascending order value; the list starts with the
 * main-thread pump at order 1000.
 */
#include "platform/engine/ServicePump.h"

#include <algorithm>
#include <vector>

#include "platform/engine/MainThread.h"

namespace engine {
namespace {

struct Entry {
    std::string name;
    int order;
    std::function<void()> pump;
};

std::vector<Entry>& Entries() {
    static std::vector<Entry> e{{"main-thread", 1000, [] { MainThread::Pump(); }}};
    return e;
}

}  // namespace

void ServicePump::Register(std::string name, int order, std::function<void()> pump) {
    // Removing the old entry first makes a repeated name replace it, not run twice.
    Unregister(name);
    auto& e = Entries();
    e.push_back({std::move(name), order, std::move(pump)});
    std::stable_sort(e.begin(), e.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
}

void ServicePump::Unregister(const std::string& name) {
    auto& e = Entries();
    e.erase(std::remove_if(e.begin(), e.end(), [&](const Entry& x) { return x.name == name; }), e.end());
}

void ServicePump::RunAll() {
    // Runs a copy, so a pump may register or unregister entries; changes take effect on the next
    // run.
    auto snapshot = Entries();
    for (auto& x : snapshot) x.pump();
}

}  // namespace engine
