/*
 * Appends calls to one vector in call order and answers each query by scanning it, so results
 * cover just the calls still kept since the last trim or Clear.
 */
#include "platform/sdk/CallLog.h"

#include <algorithm>

namespace engine::sdk {

std::string SdkCall::ToString() const {
    std::string s = method + "(";
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) s += ", ";
        s += args[i];
    }
    return s + ")";
}

void CallLog::Add(std::string method, std::vector<std::string> args) {
    // At 4096 entries the oldest 2048 go in one erase, so this call leaves 2049 and the older ones
    // vanish from counts.
    if (mCalls.size() >= kMaxCalls) mCalls.erase(mCalls.begin(), mCalls.begin() + kMaxCalls / 2);
    mCalls.push_back({std::move(method), std::move(args)});
}

int CallLog::Count(std::string_view method) const {
    return static_cast<int>(
        std::count_if(mCalls.begin(), mCalls.end(), [&](const SdkCall& c) { return c.method == method; }));
}

// The pointer aims into the vector, so a later Add or Clear can invalidate it.
const SdkCall* CallLog::Last(std::string_view method) const {
    for (auto it = mCalls.rbegin(); it != mCalls.rend(); ++it)
        if (it->method == method) return &*it;
    return nullptr;
}

bool CallLog::Has(std::string_view method, const std::vector<std::string>& args) const {
    return std::any_of(mCalls.begin(), mCalls.end(),
                       [&](const SdkCall& c) { return c.method == method && c.args == args; });
}

std::vector<std::string> CallLog::Methods() const {
    std::vector<std::string> out;
    out.reserve(mCalls.size());
    for (auto& c : mCalls) out.push_back(c.method);
    return out;
}

}  // namespace engine::sdk
