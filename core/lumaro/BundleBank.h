// BundleBank: the asset bundles the game has loaded, by name, with a reference count each, and
// the manifest bundle. A bundle in the bank is known to the content system, so its scenes and
// object templates load by name like the build's own.
#pragma once

#include <map>
#include <memory>
#include <string>

namespace engine {
class AssetBundle;
}

namespace dt {

class LoadedBundle {
public:
    explicit LoadedBundle(std::shared_ptr<engine::AssetBundle> bundle_ = nullptr, int refCount_ = 1)
        : mBundle(std::move(bundle_)), mRefCount(refCount_) {}
    const std::shared_ptr<engine::AssetBundle>& Bundle() const { return mBundle; }
    int RefCount() const { return mRefCount; }
    void AddReference() { ++mRefCount; }
    void RemoveReference() { --mRefCount; }

private:
    std::shared_ptr<engine::AssetBundle> mBundle;
    int mRefCount;
};

class BundleBank {
public:
    explicit BundleBank(std::shared_ptr<engine::AssetBundle> manifestBundle_);
    // Unloads every bundle it holds (objects already loaded from them stay).
    ~BundleBank();
    BundleBank(const BundleBank&) = delete;
    BundleBank& operator=(const BundleBank&) = delete;

    const std::shared_ptr<engine::AssetBundle>& ManifestBundle() const { return mManifestBundle.Bundle(); }
    bool IsLoaded(const std::string& name_) const;
    std::shared_ptr<engine::AssetBundle> GetBundle(const std::string& name_) const;
    // Reference count 1; a different bundle held under the name is unloaded first.
    void AddBundle(const std::string& name_, std::shared_ptr<engine::AssetBundle> bundle_);
    void AddReference(const std::string& name_);
    // Count - 1; below 1, or with force_, the bundle is unloaded and forgotten.
    void UnloadBundle(const std::string& name_, bool force_);
    // Every bundle but the manifest bundle.
    void ForceUnloadAllBundles();
    int RefCount(const std::string& name_) const;
    size_t Count() const { return mLoadedBundles.size(); }

private:
    void Release(const std::string& name, LoadedBundle& loaded);

    LoadedBundle mManifestBundle;
    std::map<std::string, LoadedBundle> mLoadedBundles;
};

}  // namespace dt
