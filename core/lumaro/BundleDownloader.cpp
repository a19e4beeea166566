/*
 * Starts downloads, polls them and reports their results. Requests enter through DownloadManifest
 * and DownloadBundle; Update, called once a frame, looks for errors and finished processes and
 * passes them to the callbacks. A process leaves its member or the map before its callback runs,
 * which lets the callback start new work. Sizes come separately from FetchAllBundleSizes, and
 * until it has recorded a name, that name's total and downloaded bytes read 0.
 */
#include "core/lumaro/BundleDownloader.h"

#include <climits>

#include "core/lumaro/DownloadProcess.h"
#include "core/lumaro/Utility.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/net/AssetBundle.h"
#include "platform/engine/net/BundleName.h"
#include "platform/engine/net/WebRequest.h"

namespace dt {
namespace {

bool CheckName(const std::string& name) {
    if (engine::BundleName::IsValid(name)) return true;
    DT_LOG_ERROR("[BundleManager] invalid bundle name '{}': not downloaded", name);
    return false;
}

}  // namespace

BundleDownloader::BundleDownloader(std::string baseUrl_) : mBaseURL(std::move(baseUrl_)) {}

BundleDownloader::~BundleDownloader() {
    if (mManifestProc) mManifestProc->Dispose();
    for (auto& [name, proc] : mOngoingProcs) proc->Dispose();
}

void BundleDownloader::DownloadManifest() {
    if (mManifestProc) return;
    mManifestProc =
        std::make_shared<ManifestDownloadProcess>(mBaseURL + Utility::GetPlatformForAssetBundles());
    mManifestProc->Start();
}

// A running download is found by name alone, so a second call with another hash or version does
// not restart it and its key is ignored.
template <class Key>
void BundleDownloader::DownloadBundleBy(const std::string& bundleName_, const Key& key_, int priority_) {
    auto it = mOngoingProcs.find(bundleName_);
    if (it != mOngoingProcs.end()) {
        it->second->SetPriority(priority_);
        return;
    }
    if (!CheckName(bundleName_)) return;
    StartDownload(bundleName_, std::make_shared<AssetBundleDownloadProcess>(mBaseURL + bundleName_, key_),
                  priority_);
}

void BundleDownloader::DownloadBundle(const std::string& bundleName_, const engine::Hash128& hash_,
                                      int priority_) {
    DownloadBundleBy(bundleName_, hash_, priority_);
}

void BundleDownloader::DownloadBundle(const std::string& bundleName_, int version_, int priority_) {
    DownloadBundleBy(bundleName_, version_, priority_);
}

void BundleDownloader::StartDownload(const std::string& name,
                                     std::shared_ptr<AssetBundleDownloadProcess> proc, int priority) {
    proc->SetPriority(priority);
    mOngoingProcs[name] = proc;
    proc->Start();
}

void BundleDownloader::CheckManifestDownload() {
    // A negative mManifestRetryAt means that no retry is waiting. It is cleared before the new
    // request starts, so one wait leads to one retry.
    if (mManifestRetryAt >= 0 && engine::Time::unscaledTime >= mManifestRetryAt) {
        mManifestRetryAt = -1;
        DownloadManifest();
        return;
    }
    if (!mManifestProc) return;
    std::string error = mManifestProc->Error();
    // Only a failed connection is retried; other errors go straight to the callback.
    if (!error.empty() && mManifestProc->ConnectionFailed() && mManifestRetries < kManifestRetries) {
        // The shift doubles the wait: 0.5 s, 1 s, then 2 s for retry counts 0, 1 and 2. At count 3
        // the condition above fails and the error is reported.
        float wait = kManifestFirstWait * float(1 << mManifestRetries);
        ++mManifestRetries;
        DT_LOG_WARNING("[BundleManager] manifest request failed ({}); trying again in {} s", error, wait);
        mManifestProc->Dispose();
        mManifestProc.reset();
        mManifestRetryAt = engine::Time::unscaledTime + wait;
        return;
    }
    std::shared_ptr<engine::AssetBundle> bundle;
    if (error.empty()) {
        if (!mManifestProc->IsDone()) return;
        bundle = mManifestProc->AssetBundle();
        if (!bundle) error = "'AssetBundleManifest' is not a valid asset bundle.";
    }
    // The process goes first, so the callback may start another manifest download.
    auto proc = std::move(mManifestProc);
    std::vector<uint8_t> bytes;
    // Copied out before Dispose, because the callback gets the bytes after the process has been
    // disposed.
    if (error.empty()) bytes = proc->Bytes();
    proc->Dispose();
    if (onManifestFinished) onManifestFinished(error.empty() ? bundle : nullptr, error, bytes);
}

void BundleDownloader::CheckAssetDownloads() {
    struct Finished {
        std::string name;
        std::shared_ptr<AssetBundleDownloadProcess> proc;
        std::shared_ptr<engine::AssetBundle> bundle;
        std::string error;
    };
    // Results are collected first, since erasing from the map or running callbacks inside the loop
    // over it could invalidate the iteration. Each entry holds its own reference to the process,
    // which keeps it alive after the erase until Dispose.
    std::vector<Finished> finished;
    for (auto& [name, proc] : mOngoingProcs) {
        std::string error = proc->Error();
        std::shared_ptr<engine::AssetBundle> bundle;
        if (error.empty()) {
            if (!proc->IsDone()) continue;
            bundle = proc->AssetBundle();
            if (!bundle) error = "'" + name + "' is not a valid asset bundle.";
        }
        finished.push_back({name, proc, error.empty() ? bundle : nullptr, error});
    }
    // Removed before the callbacks run, so a callback may start the same bundle again.
    for (auto& f : finished) mOngoingProcs.erase(f.name);
    for (auto& f : finished) {
        if (onBundleFinished) onBundleFinished(f.name, f.bundle, f.error);
        f.proc->Dispose();
    }
}

void BundleDownloader::Update() {
    // The manifest goes first, so bundle downloads started by its callback are already polled in
    // the same call.
    CheckManifestDownload();
    CheckAssetDownloads();
}

int64_t BundleDownloader::GetSizeTotal(const std::string& name) const {
    auto it = mBundleSizes.find(name);
    return it == mBundleSizes.end() ? 0 : it->second;
}

// A finished download is no longer in the map, so its progress reads 0, not 1; completion has to
// be taken from the callback.
float BundleDownloader::GetProgress(const std::string& name) const {
    auto it = mOngoingProcs.find(name);
    return it == mOngoingProcs.end() ? 0.f : it->second->Progress();
}

int64_t BundleDownloader::GetSizeDownloaded(const std::string& name) const {
    // Computed in double because a float cannot hold large byte counts exactly. A size of 1000 at
    // progress 0.25 gives 250.
    return int64_t(double(GetSizeTotal(name)) * double(GetProgress(name)));
}

// The outputs are filled even when the result is false; progress and downloaded are then 0, while
// the total may still be known.
bool BundleDownloader::TryGetProgress(const std::string& name, int64_t& downloaded_, int64_t& total_,
                                      float& progress_) const {
    progress_ = GetProgress(name);
    total_ = GetSizeTotal(name);
    downloaded_ = int64_t(double(total_) * double(progress_));
    return IsDownloading(name);
}

// The manifest is taken by value because the routine outlives the call across its waits. It also
// writes to mBundleSizes after each wait, so the downloader must live until the routine ends.
engine::Routine BundleDownloader::FetchAllBundleSizes(engine::AssetBundleManifest manifest_) {
    for (int i = 0; i < 3; ++i) co_await engine::EndOfFrame{};
    for (const std::string& name : manifest_.GetAllAssetBundles()) {
        // An invalid name ends the whole routine; sizes recorded before it stay.
        if (!CheckName(name)) co_return;
        int64_t length = engine::WebRequest::BlockingContentLength(mBaseURL + name);
        if (length < 0) {
            DT_LOG_ERROR("[BundleManager] size of '{}' unknown: the request failed", name);
            co_return;
        }
        // Lengths beyond the 32-bit range are capped: 3000000000 is stored as 2147483647.
        mBundleSizes[name] = length > INT32_MAX ? INT32_MAX : int32_t(length);
        co_await engine::EndOfFrame{};
    }
}

}  // namespace dt
