/*
 * Puts two kinds of engine transfer behind the one WebOperation interface that the download
 * processes poll. The manifest uses a plain web request, because its bytes are needed for the copy
 * on disk; other bundles go through the bundle cache, keyed by hash or version. Each derived
 * Start() first creates mRequest and then calls the base Start(). Until then the accessors answer
 * with null, zero or an empty byte list.
 */
#include "core/lumaro/DownloadProcess.h"

#include "platform/engine/Log.h"
#include "platform/engine/net/AssetBundle.h"
#include "platform/engine/net/BundleCache.h"
#include "platform/engine/net/BundleName.h"
#include "platform/engine/net/WebRequest.h"

namespace dt {
namespace {

// Returned by reference wherever there are no bytes, so it has to live at namespace scope; a local
// vector would dangle.
const std::vector<uint8_t> kNoBytes;

// A plain request; its bytes are the manifest bundle, read once when asked for.
class PlainRequest final : public WebOperation {
public:
    explicit PlainRequest(std::shared_ptr<engine::WebRequest> req) : mReq(std::move(req)) {}
    bool isDone() const override { return mReq->isDone(); }
    float progress() const override { return mReq->downloadProgress(); }
    const std::string& error() const override { return mReq->error(); }
    uint64_t downloadedBytes() const override { return mReq->downloadedBytes(); }
    const std::vector<uint8_t>& bytes() const override { return mReq->bytes(); }
    std::shared_ptr<engine::AssetBundle> assetBundle() const override {
        // Nothing is remembered for an unfinished or failed request, so asking too early does not
        // spoil a later call.
        if (!mReq->isDone() || !mReq->error().empty()) return nullptr;
        if (!mRead) {
            // Set before loading, so bytes that cannot be read as a bundle are tried once and the
            // null result is kept. Later calls return the same bundle instead of loading a second
            // one from the same bytes.
            mRead = true;
            std::string name(engine::BundleName::FromUrl(mReq->url()));
            mBundle = engine::AssetBundle::LoadFromMemory(mReq->bytes(), name);
        }
        return mBundle;
    }
    void SetPriority(int priority) override { mReq->priority = priority; }
    void Dispose() override { mReq->Dispose(); }
    bool connectionFailed() const override { return mReq->connectionFailed(); }

private:
    std::shared_ptr<engine::WebRequest> mReq;
    // Mutable because assetBundle() is const but loads on first use.
    mutable bool mRead = false;
    mutable std::shared_ptr<engine::AssetBundle> mBundle;
};

class CachedBundleRequest final : public WebOperation {
public:
    explicit CachedBundleRequest(std::shared_ptr<engine::AssetBundleDownload> d) : mDownload(std::move(d)) {}
    bool isDone() const override { return mDownload->isDone(); }
    float progress() const override { return mDownload->progress(); }
    const std::string& error() const override { return mDownload->error(); }
    uint64_t downloadedBytes() const override { return mDownload->downloadedBytes(); }
    // The cache hands out the bundle, not its bytes.
    const std::vector<uint8_t>& bytes() const override { return kNoBytes; }
    std::shared_ptr<engine::AssetBundle> assetBundle() const override {
        // The download is asked for its bundle only once it is done; before that the answer is
        // null.
        return mDownload->isDone() ? mDownload->assetBundle() : nullptr;
    }
    void SetPriority(int priority) override { mDownload->SetPriority(priority); }
    void Dispose() override { mDownload->Dispose(); }

private:
    std::shared_ptr<engine::AssetBundleDownload> mDownload;
};

}  // namespace

void DownloadProcess::Start() {
    WebProcess::Start();
}

// Counts only a transfer in progress: 0 before Start() and 0 again once the request is done, so it
// is not the final size.
int DownloadProcess::SizeDownloaded() const {
    if (!mRequest || mRequest->isDone()) return 0;
    uint64_t n = mRequest->downloadedBytes();
    // Compared in 64 bits before narrowing, so 3,000,000,000 bytes give INT_MAX instead of a
    // negative number.
    return n > uint64_t(INT_MAX) ? INT_MAX : int(n);
}

const std::vector<uint8_t>& DownloadProcess::Bytes() const {
    return mRequest ? mRequest->bytes() : kNoBytes;
}

void ManifestDownloadProcess::Start() {
    // A started process keeps its request; creating another here would throw away the running one.
    if (mStarted) return;
    // kMaxBytes bounds the answer's size, the same limit BundleManager uses when it reads the copy
    // on disk.
    mRequest = std::make_unique<PlainRequest>(
        engine::WebRequest::Get(mUrl, engine::WebRequestOptions{0, kMaxBytes}));
    DownloadProcess::Start();
}

std::shared_ptr<engine::AssetBundle> ManifestDownloadProcess::AssetBundle() const {
    return mRequest ? mRequest->assetBundle() : nullptr;
}

AssetBundleDownloadProcess::AssetBundleDownloadProcess(std::string url_, int version_)
    : DownloadProcess(std::move(url_)), mVersion(version_) {}

// Leaves mVersion at its default, which has to be kUseHash for Start() to pick the hash.
AssetBundleDownloadProcess::AssetBundleDownloadProcess(std::string url_, const engine::Hash128& hash_)
    : DownloadProcess(std::move(url_)), mHash(hash_) {}

void AssetBundleDownloadProcess::Start() {
    if (mStarted) return;
    // kUseHash is a marker and not a usable version: with it the cache is keyed by mHash, with any
    // other value by the number.
    auto download = mVersion == kUseHash ? engine::BundleCache::LoadFromCacheOrDownload(mUrl, mHash)
                                         : engine::BundleCache::LoadFromCacheOrDownload(mUrl, mVersion);
    mRequest = std::make_unique<CachedBundleRequest>(std::move(download));
    DownloadProcess::Start();
}

std::shared_ptr<engine::AssetBundle> AssetBundleDownloadProcess::AssetBundle() const {
    return mRequest ? mRequest->assetBundle() : nullptr;
}

}  // namespace dt
