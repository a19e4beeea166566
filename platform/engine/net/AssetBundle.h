// AssetBundle: a downloadable package of scenes and assets, each stored as opaque bytes under a
// name, in a fixed order (so "the first scene" and "the first asset" are defined). Loading checks
// the whole file before anything is used; a bundle that fails the check is not loaded.
//
// File layout (little-endian), version 1:
//   "DTBUNDLE" | u32 version | u32 entry count | u32 table bytes
//   table: per entry u8 type | u8 0 | u16 name length | u64 size | name
//   data: the entries' bytes back to back, in table order; nothing after the last one.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AssetType : uint8_t {
    Scene = 1,
    Template = 2,
    Data = 3,
    Sprite = 4,
    Audio = 5,
    Text = 6,
    Manifest = 7
};

std::string_view AssetTypeName(AssetType type);
std::optional<AssetType> AssetTypeFromName(std::string_view name);

// One loaded asset. It shares the bundle's bytes, so it stays usable after the bundle unloads.
class Asset {
public:
    Asset(std::string name, AssetType type, std::shared_ptr<const std::vector<uint8_t>> buffer, size_t offset,
          size_t size);
    const std::string& name() const { return mName; }
    AssetType type() const { return mType; }
    std::span<const uint8_t> bytes() const;
    std::string_view text() const;

private:
    std::string mName;
    AssetType mType;
    std::shared_ptr<const std::vector<uint8_t>> mBuffer;
    size_t mOffset;
    size_t mSize;
};

// An asynchronous asset load, finished on a later frame; the owner polls it.
class AssetBundleRequest {
public:
    bool isDone() const { return mDone; }
    float progress() const { return mDone ? 1.0f : 0.0f; }
    // The loaded asset, or null when the bundle has no such asset (or was unloaded first).
    std::shared_ptr<const Asset> asset() const { return mAsset; }
    // Kept for the owner's bookkeeping; an asset load has no held activation.
    bool allowSceneActivation = true;
    int priority = 0;

private:
    friend class AssetBundle;
    bool mDone = false;
    std::shared_ptr<const Asset> mAsset;
};

class AssetBundle : public std::enable_shared_from_this<AssetBundle> {
public:
    static constexpr uint32_t kVersion = 1;
    static constexpr size_t kMaxBytes = 256u << 20;
    static constexpr size_t kMaxEntries = 4096;
    static constexpr size_t kMaxNameLength = 255;

    // Null (and one log line saying why) when the bytes are not a valid bundle. `name` is how
    // the bundle is known (for logs and lookups); it is not stored in the file.
    static std::shared_ptr<AssetBundle> LoadFromMemory(std::vector<uint8_t> bytes, std::string name = "");
    static std::shared_ptr<AssetBundle> LoadFromFile(const std::string& path);
    // Empty when valid, otherwise the reason.
    static std::string Check(std::span<const uint8_t> bytes);

    const std::string& name() const { return mName; }
    bool isLoaded() const { return mLoaded; }
    bool isStreamedSceneAssetBundle() const;

    // Full entry names in bundle order: scenes, and every other asset.
    std::vector<std::string> GetAllScenePaths() const;
    std::vector<std::string> GetAllAssetNames() const;
    std::string FirstScenePath() const;
    std::string FirstAssetName() const;

    // A name matches an entry's full name, its file name, or its file name without extension;
    // the first match in bundle order wins. No type means any non-scene asset.
    bool Contains(std::string_view name) const;
    std::shared_ptr<const Asset> LoadAsset(std::string_view name,
                                           std::optional<AssetType> type = std::nullopt) const;
    std::shared_ptr<AssetBundleRequest> LoadAssetAsync(std::string_view name,
                                                       std::optional<AssetType> type = std::nullopt);
    // The scene's JSON text, for the scene manager; empty when the bundle has no such scene.
    std::optional<std::string> SceneText(std::string_view sceneName) const;

    // Lookups fail afterwards; assets already loaded stay valid.
    void Unload(bool unloadAllLoadedObjects = false);

    // The bundles loaded now, in load order, and the scene lookup over them that the scene
    // manager uses for a scene that is not in the build.
    static std::vector<std::shared_ptr<AssetBundle>> GetAllLoadedAssetBundles();
    static std::optional<std::string> FindLoadedSceneText(std::string_view sceneName);
    static void UnloadAllAssetBundles(bool unloadAllObjects = false);

    struct Entry {
        std::string name;
        AssetType type;
        size_t offset;
        size_t size;
    };
    const std::vector<Entry>& entries() const { return mEntries; }

private:
    AssetBundle() = default;
    const Entry* Find(std::string_view name, std::optional<AssetType> type, bool scenes) const;

    std::string mName;
    std::shared_ptr<const std::vector<uint8_t>> mBuffer;
    std::vector<Entry> mEntries;
    bool mLoaded = true;
};

// Writes the bundle format; the packer and tests use it.
class AssetBundleBuilder {
public:
    // False (logged) for an invalid or duplicate name or an oversized entry.
    bool Add(std::string name, AssetType type, std::vector<uint8_t> bytes);
    bool Add(std::string name, AssetType type, std::string_view text);
    std::vector<uint8_t> Build() const;
    size_t size() const { return mEntries.size(); }

private:
    struct Item {
        std::string name;
        AssetType type;
        std::vector<uint8_t> bytes;
    };
    std::vector<Item> mEntries;
    size_t mTotal = 0;
};

}  // namespace engine
