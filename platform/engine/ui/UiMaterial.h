// UiMaterial: a shared set of named float parameters of a UI shader ("_EffectAmount"). Graphics name
// their material; every graphic naming the same material shares it, so a change shows on all of them.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace engine::ui {

class UiMaterial {
public:
    // The material of that name, made on first use. The empty name is the default UI material.
    static UiMaterial* Get(std::string_view name);
    static void ResetAll();  // tests

    const std::string& name() const { return mName; }
    bool HasProperty(std::string_view property) const;
    // An unknown parameter reads 0.
    float GetFloat(std::string_view property) const;
    // Non-finite values are refused with a log line.
    void SetFloat(std::string_view property, float value);

    explicit UiMaterial(std::string name) : mName(std::move(name)) {}

private:
    std::string mName;
    std::map<std::string, float, std::less<>> mFloats;
};

}  // namespace engine::ui
