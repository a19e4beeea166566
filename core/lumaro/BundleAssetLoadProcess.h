// BundleAssetLoadProcess: an asynchronous load of one asset of a loaded asset bundle.
// ActualBundleAssetLoadProcess loads by name (empty: the bundle's first asset), typed or of any
// type; GetGameObjectFromAsset() instantiates a loaded object template as a new root object.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/lumaro/LoadProcess.h"
#include "platform/engine/net/AssetBundle.h"

namespace engine {
class GameObject;
}

namespace dt {

class BundleAssetLoadProcess : public LoadProcess {
public:
    // The loaded asset when it is of `type` (any type when empty); null before it is done.
    virtual std::shared_ptr<const engine::Asset> GetAsset(std::optional<engine::AssetType> type) const = 0;
    // A new copy of the loaded object template; null (logged) when the asset is not a template.
    virtual engine::GameObject* GetGameObjectFromAsset() = 0;

protected:
    BundleAssetLoadProcess() = default;
};

class ActualBundleAssetLoadProcess : public BundleAssetLoadProcess {
public:
    // Looks the bundle up in BundleManager::Instance().
    ActualBundleAssetLoadProcess(const std::string& assetBundleName_, std::string assetName_,
                                 std::optional<engine::AssetType> type_);
    ActualBundleAssetLoadProcess(std::shared_ptr<engine::AssetBundle> assetBundle_, std::string assetName_,
                                 std::optional<engine::AssetType> type_);

    void Start() override;
    std::shared_ptr<const engine::Asset> GetAsset(std::optional<engine::AssetType> type) const override;
    engine::GameObject* GetGameObjectFromAsset() override;
    const std::string& AssetName() const { return mAssetName; }

private:
    std::shared_ptr<engine::AssetBundle> mAssetBundle;
    std::string mAssetName;
    std::optional<engine::AssetType> mType;
    std::string mBundleName;
    std::shared_ptr<engine::AssetBundleRequest> mRequest;
};

}  // namespace dt
