// AssetBundleManifest: the list of downloadable bundles, in order, with each bundle's 128-bit
// content hash and its direct dependencies. It is the asset "AssetBundleManifest" (JSON text) of
// the manifest bundle, which is named after the platform folder ("Android").
//
//   {"bundles": [{"name": "infodb", "hash": "<32 hex>", "dependencies": ["shared"]}, ...]}
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/net/Hash128.h"

namespace engine {

class AssetBundle;

class AssetBundleManifest {
public:
    static constexpr const char* kAssetName = "AssetBundleManifest";
    static constexpr size_t kMaxBundles = 4096;
    static constexpr size_t kMaxDependencies = 256;
    static constexpr size_t kMaxTextBytes = 4u << 20;

    struct BundleInfo {
        std::string name;
        Hash128 hash;
        std::vector<std::string> dependencies;
    };

    // Untrusted input: a bundle with an invalid name or hash is skipped, an unknown or invalid
    // dependency is dropped, each with a log line; cycles are logged once. Empty only when the
    // text is not a manifest at all.
    static std::optional<AssetBundleManifest> FromJson(std::string_view text);
    // Reads the manifest asset of a manifest bundle.
    static std::optional<AssetBundleManifest> FromBundle(const AssetBundle& bundle);
    std::string ToJson() const;
    void Add(BundleInfo info);

    std::vector<std::string> GetAllAssetBundles() const;
    // The all-zero hash for an unknown bundle.
    Hash128 GetAssetBundleHash(std::string_view bundleName) const;
    std::vector<std::string> GetDirectDependencies(std::string_view bundleName) const;
    // Every bundle reachable through dependencies, nearest first, each once; a cycle is cut
    // (and was logged when the manifest was read).
    std::vector<std::string> GetAllDependencies(std::string_view bundleName) const;
    bool Contains(std::string_view bundleName) const;
    // Each cycle as the path that closes it ("a -> b -> a"), found when the manifest was read.
    const std::vector<std::string>& cycles() const { return mCycles; }

private:
    void FindCycles();
    const BundleInfo* Find(std::string_view name) const;

    std::vector<BundleInfo> mBundles;
    std::map<std::string, size_t, std::less<>> mIndex;
    std::vector<std::string> mCycles;
};

}  // namespace engine
