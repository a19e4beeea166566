/*
 * Loads one asset from a bundle that is already in memory and hands it out once the request is
 * done. The constructors settle the bundle and the asset name, Start issues the request, and
 * GetAsset reads the result from it. GetGameObjectFromAsset builds on GetAsset, so it too yields
 * null until the load has finished.
 */
#include "core/lumaro/BundleAssetLoadProcess.h"

#include "core/lumaro/BundleManager.h"
#include "core/lumaro/Utility.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Templates.h"

namespace dt {

ActualBundleAssetLoadProcess::ActualBundleAssetLoadProcess(const std::string& assetBundleName_,
                                                           std::string assetName_,
                                                           std::optional<engine::AssetType> type_)
    : ActualBundleAssetLoadProcess(
          BundleManager::Instance() ? BundleManager::Instance()->GetLoadedBundle(assetBundleName_) : nullptr,
          std::move(assetName_), type_) {
    // Set again after delegating: with no loaded bundle the other constructor leaves the name
    // empty, and Start needs it for its error message.
    mBundleName = assetBundleName_;
}

ActualBundleAssetLoadProcess::ActualBundleAssetLoadProcess(std::shared_ptr<engine::AssetBundle> assetBundle_,
                                                           std::string assetName_,
                                                           std::optional<engine::AssetType> type_)
    : mAssetBundle(std::move(assetBundle_)), mAssetName(std::move(assetName_)), mType(type_) {
    if (mAssetBundle) mBundleName = mAssetBundle->name();
    if (mAssetName.empty() && mAssetBundle)
        mAssetName = Utility::FileNameWithoutExtension(mAssetBundle->FirstAssetName());
}

void ActualBundleAssetLoadProcess::Start() {
    if (StartedBefore("ActualBundleAssetLoadProcess")) return;
    if (!mAssetBundle) {
        DT_LOG_ERROR("ActualBundleAssetLoadProcess: bundle '{}' is not loaded; asset '{}' cannot load",
                     mBundleName, mAssetName);
    } else {
        mRequest = mAssetBundle->LoadAssetAsync(mAssetName, mType);
        mOperation = Wrap(mRequest);
    }
    // Runs after a failed lookup too, although no request or operation exists then; GetAsset keeps
    // returning null in that case.
    LoadProcess::Start();
}

std::shared_ptr<const engine::Asset> ActualBundleAssetLoadProcess::GetAsset(
    std::optional<engine::AssetType> type) const {
    if (!mRequest || !mRequest->isDone()) return nullptr;
    auto asset = mRequest->asset();
    // The request may have been made for any type, so the type is checked again here against what
    // the caller asks for.
    if (!asset || (type && asset->type() != *type)) return nullptr;
    return asset;
}

engine::GameObject* ActualBundleAssetLoadProcess::GetGameObjectFromAsset() {
    auto asset = GetAsset(engine::AssetType::Template);
    if (!asset) {
        DT_LOG_ERROR("ActualBundleAssetLoadProcess: '{}' of bundle '{}' is not a loaded object template",
                     mAssetName, mBundleName);
        return nullptr;
    }
    std::string name = Utility::FileNameWithoutExtension(asset->name());
    // The source label names both bundle and asset, such as "bundle:ui:shop" for asset "shop" of
    // bundle "ui".
    engine::GameObject* prototype =
        engine::Templates::Load(name, asset->text(), "bundle:" + mBundleName + ":" + asset->name());
    return prototype ? engine::Instantiate(prototype) : nullptr;
}

}  // namespace dt
