// BundleCache: the download cache of asset bundles under the persistent data folder, keyed by
// bundle name and content hash (or by an integer version). A request for a cached key loads
// from disk without any download; otherwise the bundle is downloaded, checked (valid bundle,
// and for a hash key the content hash must match), stored, and loaded. Polled once a frame
// through the ServicePump, after the web requests.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/net/Hash128.h"

namespace engine {

class AssetBundle;
class WebRequest;

// One cache request, polled by its owner.
class AssetBundleDownload {
public:
    bool isDone() const { return mDone; }
    float progress() const;
    uint64_t downloadedBytes() const;
    // Empty on success; otherwise why no bundle came (refused name, network, invalid, mismatch).
    const std::string& error() const { return mError; }
    // The loaded bundle once done without an error.
    std::shared_ptr<AssetBundle> assetBundle() const { return mBundle; }
    const std::string& bundleName() const { return mName; }
    bool fromCache() const { return mFromCache; }
    void SetPriority(int priority);
    // Stops a running download; the bundle (if any) stays loaded for whoever holds it.
    void Dispose();

private:
    friend class BundleCache;
    enum class Stage { Cached, Downloading, Done };
    void Poll();
    void Complete(std::shared_ptr<AssetBundle> bundle, std::string error);

    std::string mUrl;
    std::string mName;
    Hash128 mHash;
    int mVersion = 0;
    bool mByHash = true;
    Stage mStage = Stage::Done;
    bool mDone = false;
    bool mFromCache = false;
    std::string mError;
    std::shared_ptr<WebRequest> mRequest;
    std::shared_ptr<AssetBundle> mBundle;
};

class BundleCache {
public:
    // The bundle name is the URL's last segment; it must pass BundleName::IsValid and the URL
    // path must not climb ("..", encoded dots or slashes) nor hold a query or fragment, or the
    // request fails at once without touching the network or the disk.
    static std::shared_ptr<AssetBundleDownload> LoadFromCacheOrDownload(const std::string& url,
                                                                        const Hash128& hash);
    static std::shared_ptr<AssetBundleDownload> LoadFromCacheOrDownload(const std::string& url, int version);

    // The cache folder exists and is writable.
    static bool ready();
    static bool IsVersionCached(std::string_view bundleName, const Hash128& hash);
    static bool IsVersionCached(std::string_view bundleName, int version);
    // Deletes every cached bundle. False when something could not be removed.
    static bool ClearCache();
    // <persistent data>/BundleCache
    static std::string CacheDir();

    static void PollAll();

    // Content built from a bundle is watched (ContentLoader): "bundle:<name>" or
    // "bundle:<name>:<asset>" labels name their bundle; other labels give "".
    static std::string OriginOf(std::string_view label);
    // While content of the bundle is built, a marker "unfinished" sits in its cache folder; one
    // found by the next start means that start crashed in it. Such a bundle, and one whose content
    // was refused (`ok` false), has its cached copy set aside: the next request downloads it afresh.
    static void BeginUse(const std::string& bundleName);
    static void EndUse(const std::string& bundleName, bool ok);
    static void SetAside(const std::string& bundleName, std::string_view why);
};

}  // namespace engine
