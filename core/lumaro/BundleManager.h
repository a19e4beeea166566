// BundleManager: the game's single front for downloadable content. It fetches the bundle
// manifest at start-up (keeping a copy on disk for a later start without network), downloads
// bundles through the engine's hash-keyed download cache, keeps them in its BundleBank, answers
// whether a bundle and its dependencies are loaded and how far their downloads are, and hands out
// load processes for assets and scenes of loaded bundles.
//
//   auto* bm = dt::BundleManager::CreateInstance();         // persistent "[BundleManager]"
//   bm->Initialize(dt::BundleManager::ContentBaseUrl());    // then poll bm->IsReady() each frame
//   bm->DownloadAndLoadBundle("infodb", 2, true);           // poll IsBundleLoaded("infodb", true)
//   auto proc = bm->GetLoadAssetProcess("infodb", "", std::nullopt);
//   proc->Start();                                          // poll IsDone(), then GetGameObjectFromAsset()
//
// Dependency walks visit each bundle once and stop at a cycle (logged), so a bad manifest cannot
// recurse forever. Bundle names are checked before they become addresses or paths.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/lumaro/BundleAssetLoadProcess.h"
#include "core/lumaro/BundleBank.h"
#include "core/lumaro/BundleDownloader.h"
#include "core/lumaro/SceneLoadProcess.h"
#include "platform/engine/Component.h"
#include "platform/engine/SceneSingleton.h"
#include "platform/engine/net/AssetBundleManifest.h"

namespace dt {

class BundleManager
    : public engine::Component,
      public engine::SceneSingleton<BundleManager,
                                    engine::SingletonPolicy{.lookup = engine::SingletonLookup::Stored}> {
    ENGINE_COMPONENT(BundleManager, engine::Component)

    static constexpr const char* MANIFEST_ASSET = "AssetBundleManifest";
    static constexpr const char* kDefaultBundlePath = "/dt3d-live/v_1_0_5/AssetBundles";
    // <persistent data folder>/AssetBundleManifest: the manifest bundle of the last good start.
    static std::string MANIFEST_FILE();
    // Setting "content.server" followed by setting "content.bundle_path" (kDefaultBundlePath).
    static std::string ContentBaseUrl();

    // A new persistent object "[BundleManager]" with the manager, stored as the instance.
    static BundleManager* CreateInstance();
    static void DestroyInstance();

    // Stores the base address, creates the downloader for BundleURL() and starts the manifest.
    void Initialize(const std::string& baseUrl_);
    std::string BaseURL() const { return mBaseURL + "/"; }
    std::string BundleURL() const;
    // The manifest is loaded.
    bool IsReady() const { return mManifest.has_value(); }
    const engine::AssetBundleManifest* Manifest() const { return mManifest ? &*mManifest : nullptr; }
    BundleDownloader* Downloader() const { return mDownloader.get(); }
    BundleBank* Bank() const { return mBank.get(); }

    // priority_: the request's thread priority (0 low, 1 below normal, 2 normal, 4 high). Starts
    // the download of every bundle not in the bank (each once) and returns how many they are.
    int DownloadAndLoadBundle(const std::string& bundleName_, int priority_, bool withDependancy_);
    int DownloadAndLoadAllBundles();
    bool IsBundleLoaded(const std::string& bundleName_, bool withDependancy_) const;
    // Files and bytes downloaded of the bundle (and its dependencies, each once) and the share of
    // the whole set that is downloaded. False for an invalid name or a bundle nobody knows.
    bool TryGetProgress(const std::string& bundleName_, int& downloadedFiles_, int& totalFiles_,
                        int64_t& downloadedBytes_, int64_t& totalBytes_, float& progress_,
                        bool withDependancy_) const;
    std::shared_ptr<engine::AssetBundle> GetLoadedBundle(const std::string& bundleName_) const;
    // New processes, not started.
    std::shared_ptr<BundleAssetLoadProcess> GetLoadAssetProcess(const std::string& bundleName_,
                                                                const std::string& assetName_,
                                                                std::optional<engine::AssetType> type_) const;
    std::shared_ptr<SceneLoadProcess> GetLoadSceneProcess(const std::string& bundleName_,
                                                          const std::string& sceneName_,
                                                          engine::LoadSceneMode mode_) const;
    void UnloadBundle(const std::string& bundleName_, bool force_, bool withDependancy_);
    void ForceUnloadAllBundles();

    // Called by the downloader.
    void cbDownloadManifestFinished(std::shared_ptr<engine::AssetBundle> manifestBundle_,
                                    const std::string& error_, const std::vector<uint8_t>& manifestBytes_);
    void cbDownloadBundleFinished(const std::string& name_, std::shared_ptr<engine::AssetBundle> assetBundle_,
                                  const std::string& error_);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct Walk;
    struct ProgressSum;
    engine::Routine LoadManifest(std::shared_ptr<engine::AssetBundle> manifestBundle);
    int CountAndDownload(const std::string& name, int priority, bool withDependancy, Walk& walk);
    bool IsLoadedWalk(const std::string& name, bool withDependancy, Walk& walk) const;
    void AddProgress(const std::string& name, bool withDependancy, Walk& walk, ProgressSum& sum) const;
    void UnloadWalk(const std::string& name, bool force, bool withDependancy, Walk& walk);

    std::string mBaseURL;
    std::optional<engine::AssetBundleManifest> mManifest;
    std::unique_ptr<BundleDownloader> mDownloader;
    std::unique_ptr<BundleBank> mBank;
    mutable std::set<std::string> mReportedCycles;
};

}  // namespace dt
