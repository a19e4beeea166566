// AnimAssets: the shared cache behind the animation asset libraries (graphs, clips, avatars). An
// asset is content/<folder>/<name>.json, read once and shared; one added at run time under a name
// takes precedence. A missing or bad file is reported once and gives null.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine::anim {

// A plain file name: letters, digits, '_', '-', '.', ' '; no leading dot, no "..", at most 128 bytes.
bool IsPlainAssetName(std::string_view name);

// Reads content/<folder>/<name>.json (at most maxBytes) and hands its text to parse; logs
// "<kind> '<name>' not found (<path>)" or "could not be loaded" on failure.
std::shared_ptr<const void> LoadAssetText(
    std::string_view kind, std::string_view folder, std::string_view name, size_t maxBytes,
    const std::function<std::shared_ptr<const void>(const std::string& text, const std::string& label)>&
        parse);

template <class T>
class AssetCache {
public:
    using Parse = std::function<std::shared_ptr<const T>(const std::string& text, const std::string& label)>;
    AssetCache(std::string kind, std::string folder, size_t maxBytes)
        : mKind(std::move(kind)), mFolder(std::move(folder)), mMaxBytes(maxBytes) {}

    std::shared_ptr<const T> Load(std::string_view name, const Parse& parse);
    void Add(const std::string& name, std::shared_ptr<const T> asset) { mAdded[name] = std::move(asset); }
    void Clear() {
        mAdded.clear();
        mLoaded.clear();
    }

private:
    std::string mKind, mFolder;
    size_t mMaxBytes;
    std::map<std::string, std::shared_ptr<const T>, std::less<>> mAdded;
    // Keyed by path, so a test that points the content folder elsewhere reads its own files.
    std::map<std::string, std::shared_ptr<const T>, std::less<>> mLoaded;
};

std::string AssetPath(std::string_view folder, std::string_view name);

// Parses the text as JSON for T::FromJson(json, label); a parse error is logged as "<kind> <label>:
// not valid JSON" and gives null.
bool ParseJsonText(std::string_view kind, const std::string& text, const std::string& label,
                   nlohmann::json& out);
template <class T>
std::shared_ptr<const T> FromJsonText(std::string_view kind, const std::string& text,
                                      const std::string& label) {
    nlohmann::json j;
    if (!ParseJsonText(kind, text, label, j)) return nullptr;
    return T::FromJson(j, label);
}

template <class T>
std::shared_ptr<const T> AssetCache<T>::Load(std::string_view name, const Parse& parse) {
    if (auto it = mAdded.find(name); it != mAdded.end()) return it->second;
    if (!IsPlainAssetName(name)) {
        LoadAssetText(mKind, mFolder, name, mMaxBytes, nullptr);  // logs the refusal
        return nullptr;
    }
    std::string path = AssetPath(mFolder, name);
    if (auto it = mLoaded.find(path); it != mLoaded.end()) return it->second;
    auto asset = std::static_pointer_cast<const T>(
        LoadAssetText(mKind, mFolder, name, mMaxBytes,
                      [&](const std::string& text, const std::string& label) -> std::shared_ptr<const void> {
                          return parse(text, label);
                      }));
    mLoaded.emplace(path, asset);  // failures too, so a bad file is reported once
    return asset;
}

}  // namespace engine::anim
