/*
 * Turns an asset kind, folder and name into a parsed object. The name is checked before a path is
 * built from it, then the file is read up to a size limit and its text goes to the caller's
 * parser. Each way of failing is logged and gives null; remembering results is left to AssetCache.
 */
#include "platform/engine/anim/AnimAssets.h"

#include "platform/engine/Log.h"
#include "platform/engine/io/Files.h"
#include "platform/engine/io/Paths.h"

namespace engine::anim {

bool IsPlainAssetName(std::string_view name) {
    if (name.empty() || name.size() > 128 || name.front() == '.') return false;
    if (name.find("..") != std::string_view::npos) return false;
    // Path separators fail this test, so a name cannot add a folder level: "Walk 2" passes, "a/b"
    // does not.
    for (char ch : name) {
        bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                  ch == '_' || ch == '-' || ch == '.' || ch == ' ';
        if (!ok) return false;
    }
    return true;
}

std::string AssetPath(std::string_view folder, std::string_view name) {
    return Paths::ContentDir() + "/" + std::string(folder) + "/" + std::string(name) + ".json";
}

bool ParseJsonText(std::string_view kind, const std::string& text, const std::string& label,
                   nlohmann::json& out) {
    // With exceptions turned off, a syntax error comes back as a discarded value.
    out = nlohmann::json::parse(text, nullptr, false);
    if (!out.is_discarded()) return true;
    DT_LOG_ERROR("{} {}: not valid JSON", kind, label);
    return false;
}

std::shared_ptr<const void> LoadAssetText(
    std::string_view kind, std::string_view folder, std::string_view name, size_t maxBytes,
    const std::function<std::shared_ptr<const void>(const std::string& text, const std::string& label)>&
        parse) {
    // AssetCache::Load passes a null parse on purpose to get this refusal logged.
    if (!IsPlainAssetName(name) || !parse) {
        DT_LOG_ERROR("{} name '{}' is not a plain asset name", kind, name);
        return nullptr;
    }
    std::string path = AssetPath(folder, name);
    std::shared_ptr<const void> asset;
    if (auto text = Files::ReadAllText(path, maxBytes)) {
        asset = parse(*text, std::string(name));
        if (!asset) DT_LOG_ERROR("{} '{}' could not be loaded from {}", kind, name, path);
    } else {
        DT_LOG_ERROR("{} '{}' not found ({})", kind, name, path);
    }
    return asset;
}

}  // namespace engine::anim
