#include "platform/engine/anim/AnimatorControllerLibrary.h"

#include <map>

#include "platform/engine/Log.h"
#include "platform/engine/io/Files.h"
#include "platform/engine/io/Paths.h"

namespace engine {
namespace {

struct Cache {
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> added;
    // Keyed by path, so a test that points the content folder elsewhere reads its own files.
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> loaded;
};
Cache& C() {
    static Cache c;
    return c;
}

// A plain file name: letters, digits, '_', '-', '.', ' '; no leading dot, no "..", at most 128 bytes.
bool ValidName(std::string_view name) {
    if (name.empty() || name.size() > 128 || name.front() == '.') return false;
    if (name.find("..") != std::string_view::npos) return false;
    for (char ch : name) {
        bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                  ch == '_' || ch == '-' || ch == '.' || ch == ' ';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

std::shared_ptr<const AnimatorController> AnimatorControllerLibrary::Load(std::string_view name) {
    Cache& c = C();
    if (auto it = c.added.find(name); it != c.added.end()) return it->second;
    if (!ValidName(name)) {
        DT_LOG_ERROR("Animator controller name '{}' is not a plain asset name", name);
        return nullptr;
    }
    std::string path = Paths::ContentDir() + "/animators/" + std::string(name) + ".json";
    if (auto it = c.loaded.find(path); it != c.loaded.end()) return it->second;
    std::shared_ptr<const AnimatorController> controller;
    if (auto text = Files::ReadAllText(path, kMaxFileBytes)) {
        controller = AnimatorController::FromText(*text);
        if (!controller) DT_LOG_ERROR("Animator controller '{}' could not be loaded from {}", name, path);
    } else {
        DT_LOG_ERROR("Animator controller '{}' not found ({})", name, path);
    }
    c.loaded.emplace(path, controller);  // failures too, so a bad file is reported once
    return controller;
}

void AnimatorControllerLibrary::Add(const std::string& name,
                                    std::shared_ptr<const AnimatorController> controller) {
    C().added[name] = std::move(controller);
}

void AnimatorControllerLibrary::Clear() {
    C().added.clear();
    C().loaded.clear();
}

}  // namespace engine
