/*
 * Keeps one process-wide table of materials by name and the float parameters of each. Get creates
 * an entry on first use and returns the same pointer from then on, which is how users of a name
 * share values.
 */
#include "platform/engine/ui/UiMaterial.h"

#include <cmath>
#include <memory>

#include "platform/engine/Log.h"

namespace engine::ui {

namespace {
std::map<std::string, std::unique_ptr<UiMaterial>, std::less<>>& Library() {
    // Each material is held by unique_ptr and std::less<> allows lookup by string_view without
    // building a string.
    static std::map<std::string, std::unique_ptr<UiMaterial>, std::less<>> lib;
    return lib;
}
}  // namespace

UiMaterial* UiMaterial::Get(std::string_view name) {
    auto& lib = Library();
    auto it = lib.find(name);
    if (it == lib.end()) {
        std::string n(name.empty() ? "Default UI Material" : name);
        it = lib.emplace(std::string(name), std::make_unique<UiMaterial>(n)).first;
    }
    return it->second.get();
}

void UiMaterial::ResetAll() {
    // Clears the values but keeps the materials, so pointers from Get stay valid.
    for (auto& [n, m] : Library()) m->mFloats.clear();
}

bool UiMaterial::HasProperty(std::string_view property) const {
    return mFloats.find(property) != mFloats.end();
}

float UiMaterial::GetFloat(std::string_view property) const {
    auto it = mFloats.find(property);
    return it == mFloats.end() ? 0.f : it->second;
}

void UiMaterial::SetFloat(std::string_view property, float value) {
    // On refusal the earlier value stays in place.
    if (!std::isfinite(value)) {
        DT_LOG_ERROR("UiMaterial {}: refused non-finite value for {}", mName, property);
        return;
    }
    auto it = mFloats.find(property);
    if (it == mFloats.end())
        mFloats.emplace(std::string(property), value);
    else
        it->second = value;
}

}  // namespace engine::ui
