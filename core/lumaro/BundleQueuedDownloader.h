// BundleQueuedDownloader: an alternative to BundleDownloader that bounds how many downloads run
// at once, with a priority side and a normal side, each with its own queue and concurrency.
// A name is downloaded once while it is queued or running; asking for priority moves a waiting
// normal item to the priority side. Polled once a frame (Update) by its owner.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/lumaro/DownloadProcess.h"
#include "platform/engine/net/Hash128.h"

namespace engine {
class AssetBundle;
}

namespace dt {

// One queued download.
class Downloadable {
public:
    const std::string& Name() const { return mName; }
    void SetName(std::string v) { mName = std::move(v); }
    const std::string& Url() const { return mUrl; }
    void SetUrl(std::string v) { mUrl = std::move(v); }
    bool isManifest() const { return mManifest; }
    void SetIsManifest(bool v) { mManifest = v; }
    // AssetBundleDownloadProcess::kUseHash: keyed by the hash.
    int Version() const { return mVersion; }
    void SetVersion(int v) { mVersion = v; }
    const engine::Hash128& Hash() const { return mHash; }
    void SetHash(const engine::Hash128& v) { mHash = v; }
    const std::shared_ptr<DownloadProcess>& Request() const { return mRequest; }
    void SetRequest(std::shared_ptr<DownloadProcess> v) { mRequest = std::move(v); }
    const std::string& Error() const { return mError; }
    void SetError(std::string v) { mError = std::move(v); }

private:
    std::string mName;
    std::string mUrl;
    bool mManifest = false;
    int mVersion = AssetBundleDownloadProcess::kUseHash;
    engine::Hash128 mHash;
    std::shared_ptr<DownloadProcess> mRequest;
    std::string mError;
};

class BundleQueuedDownloader {
public:
    using ManifestFinished = std::function<void(std::shared_ptr<engine::AssetBundle>, const std::string&,
                                                const std::vector<uint8_t>&)>;
    using BundleFinished =
        std::function<void(const std::string&, std::shared_ptr<engine::AssetBundle>, const std::string&)>;

    // Concurrencies below 1 are taken as 1, so every queue moves.
    BundleQueuedDownloader(std::string baseBundleURL_, int priorityConcurrency_, int normalConcurrency_);
    ~BundleQueuedDownloader();
    BundleQueuedDownloader(const BundleQueuedDownloader&) = delete;
    BundleQueuedDownloader& operator=(const BundleQueuedDownloader&) = delete;

    ManifestFinished onManifestFinished;
    BundleFinished onBundleFinished;

    // Queued and running, on each side.
    int PendingPriorityCount() const { return int(mQueuedPriority.size() + mOngoingPriority.size()); }
    int PendingNormalCount() const { return int(mQueuedNormal.size() + mOngoingNormal.size()); }
    int PendingCount() const { return PendingPriorityCount() + PendingNormalCount(); }

    void DownloadManifest();
    // Invalid bundle names are refused (logged) before they reach an address.
    void DownloadBundle(const std::string& name_, int version_, bool priority_);
    void DownloadBundle(const std::string& name_, const engine::Hash128& hash_, bool priority_);
    void Update();

private:
    using Item = std::shared_ptr<Downloadable>;
    void Queue(const std::string& name, int version, const engine::Hash128& hash, bool priority);
    void Check(std::deque<Item>& queued, std::vector<Item>& ongoing, int concurrency);
    bool Finished(Downloadable& item) const;
    void Report(Downloadable& item);

    std::deque<Item> mQueuedPriority;
    std::deque<Item> mQueuedNormal;
    std::vector<Item> mOngoingPriority;
    std::vector<Item> mOngoingNormal;
    int mConcurrencyPriority;
    int mConcurrencyNormal;
    std::string mBundleURL;
};

}  // namespace dt
