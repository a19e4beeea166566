// BundleDownloader: runs the manifest download and the bundle downloads of the bundle manager,
// at most one per bundle name, and reports each finished one through its callbacks; polled once
// a frame by the manager (Update). It also answers per-bundle sizes and progress.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Routine.h"
#include "platform/engine/net/AssetBundleManifest.h"
#include "platform/engine/net/Hash128.h"

namespace engine {
class AssetBundle;
}

namespace dt {

class AssetBundleDownloadProcess;
class ManifestDownloadProcess;

class BundleDownloader {
public:
    static constexpr int kManifestRetries = 3;
    static constexpr float kManifestFirstWait = 0.5f;  // seconds, doubled for each retry
    // (manifest bundle or null, error or empty, downloaded bytes)
    using ManifestFinished = std::function<void(std::shared_ptr<engine::AssetBundle>, const std::string&,
                                                const std::vector<uint8_t>&)>;
    // (bundle name, bundle or null, error or empty)
    using BundleFinished =
        std::function<void(const std::string&, std::shared_ptr<engine::AssetBundle>, const std::string&)>;

    // baseUrl_: the bundle folder address, ending in "/".
    explicit BundleDownloader(std::string baseUrl_);
    ~BundleDownloader();
    BundleDownloader(const BundleDownloader&) = delete;
    BundleDownloader& operator=(const BundleDownloader&) = delete;

    ManifestFinished onManifestFinished;
    BundleFinished onBundleFinished;

    const std::string& BaseURL() const { return mBaseURL; }
    // A plain download of bundle folder + platform folder (the manifest bundle's name).
    void DownloadManifest();
    // A running download of the name only takes the new priority. Names that are not valid
    // bundle names are refused (logged) before they reach an address.
    void DownloadBundle(const std::string& bundleName_, const engine::Hash128& hash_, int priority_);
    void DownloadBundle(const std::string& bundleName_, int version_, int priority_);

    void CheckManifestDownload();
    void CheckAssetDownloads();
    void Update();

    int PendingCount() const { return int(mOngoingProcs.size()); }
    bool IsDownloading(const std::string& name) const { return mOngoingProcs.count(name) > 0; }
    bool IsManifestDownloading() const { return mManifestProc != nullptr || mManifestRetryAt >= 0; }
    int64_t GetSizeTotal(const std::string& name) const;
    float GetProgress(const std::string& name) const;
    int64_t GetSizeDownloaded(const std::string& name) const;
    // Whether a download of the name is running; downloaded = size × progress, total = size.
    bool TryGetProgress(const std::string& name, int64_t& downloaded_, int64_t& total_,
                        float& progress_) const;

    // Records each bundle's size from a HEAD request, one bundle per frame after three frames; the
    // request blocks with the short "net.head_timeout". A failing request ends the routine.
    engine::Routine FetchAllBundleSizes(engine::AssetBundleManifest manifest_);

private:
    // A running download of the name only takes the new priority; the key is a hash or a version.
    template <class Key>
    void DownloadBundleBy(const std::string& bundleName_, const Key& key_, int priority_);
    void StartDownload(const std::string& name, std::shared_ptr<AssetBundleDownloadProcess> proc,
                       int priority);

    std::string mBaseURL;
    std::map<std::string, std::shared_ptr<AssetBundleDownloadProcess>> mOngoingProcs;
    std::shared_ptr<ManifestDownloadProcess> mManifestProc;
    // A manifest request whose connection failed is tried again after a growing wait.
    int mManifestRetries = 0;
    float mManifestRetryAt = -1;
    std::map<std::string, int32_t> mBundleSizes;
};

}  // namespace dt
