// DownloadProcess: a web process for one address. ManifestDownloadProcess fetches the manifest
// bundle as a plain download (never from a cache, so a new manifest is always seen);
// AssetBundleDownloadProcess fetches a bundle through the engine's download cache, keyed by the
// bundle's content hash or by a version number, so an unchanged bundle comes from the device.
#pragma once

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "core/lumaro/WebProcess.h"
#include "platform/engine/net/AssetBundleManifest.h"
#include "platform/engine/net/Hash128.h"

namespace dt {

class DownloadProcess : public WebProcess {
public:
    void Start() override;
    const std::string& Url() const { return mUrl; }
    void SetUrl(std::string url_) { mUrl = std::move(url_); }
    // Bytes received so far; 0 without a request and once the request is done.
    int SizeDownloaded() const;
    // The downloaded bytes; empty without a request.
    const std::vector<uint8_t>& Bytes() const;

protected:
    explicit DownloadProcess(std::string url_) : mUrl(std::move(url_)) {}
    std::string mUrl;
};

// A download whose request its owner sets up; it adds nothing.
class HTTPDownloadProcess : public DownloadProcess {
public:
    explicit HTTPDownloadProcess(std::string url_) : DownloadProcess(std::move(url_)) {}
};

class ManifestDownloadProcess : public DownloadProcess {
public:
    // A manifest bundle is the manifest text and a small header; a larger reply is refused.
    static constexpr size_t kMaxBytes = engine::AssetBundleManifest::kMaxTextBytes + (64u << 10);
    explicit ManifestDownloadProcess(std::string url_) : DownloadProcess(std::move(url_)) {}
    void Start() override;
    // The downloaded bytes as a bundle; null while not done, on an error or when they are no bundle.
    std::shared_ptr<engine::AssetBundle> AssetBundle() const;
};

class AssetBundleDownloadProcess : public DownloadProcess {
public:
    // The version that means "keyed by the hash".
    static constexpr int kUseHash = INT_MIN;
    AssetBundleDownloadProcess(std::string url_, int version_);
    AssetBundleDownloadProcess(std::string url_, const engine::Hash128& hash_);
    void Start() override;
    // The bundle once done without an error.
    std::shared_ptr<engine::AssetBundle> AssetBundle() const;
    int Version() const { return mVersion; }
    const engine::Hash128& Hash() const { return mHash; }

private:
    int mVersion = kUseHash;
    engine::Hash128 mHash;
};

}  // namespace dt
