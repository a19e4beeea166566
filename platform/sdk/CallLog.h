// CallLog: the record of every call the game made on one platform stand-in, in order, so tests can
// check what was asked of the platform. Secrets are recorded only as "set" or "missing".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine::sdk {

struct SdkCall {
    std::string method;
    std::vector<std::string> args;

    // "Method(a, b)", for failure messages and debug logs.
    std::string ToString() const;
};

class CallLog {
public:
    void Add(std::string method, std::vector<std::string> args = {});
    const std::vector<SdkCall>& All() const { return mCalls; }
    int Count(std::string_view method) const;
    // The most recent call of that method, or null.
    const SdkCall* Last(std::string_view method) const;
    // True when a call of that method was made with exactly these arguments.
    bool Has(std::string_view method, const std::vector<std::string>& args) const;
    // The method names in call order, for compact expectations.
    std::vector<std::string> Methods() const;
    void Clear() { mCalls.clear(); }

    // Caps memory in a long real run: the oldest half is dropped past this many calls.
    static constexpr size_t kMaxCalls = 4096;

private:
    std::vector<SdkCall> mCalls;
};

// "set" or "missing": how a key or token appears in logs and call records.
inline std::string SetOrMissing(std::string_view secret) {
    return secret.empty() ? "missing" : "set";
}

}  // namespace engine::sdk
