/*
 * Downloads bundles with a limit on how many run at once, separately for a priority and a normal
 * side. Requests enter a side's queue through Queue(), or directly for the manifest; Update() then
 * has Check() collect finished items, report them through the callbacks and start waiting ones in
 * the freed places. Finished() and Report() turn a request's state into a bundle or an error text.
 * The owner sets the callbacks and calls Update() regularly, since nothing starts or finishes
 * otherwise.
 */
#include "core/lumaro/BundleQueuedDownloader.h"

#include <algorithm>

#include "core/lumaro/Utility.h"
#include "platform/engine/Log.h"
#include "platform/engine/net/AssetBundle.h"
#include "platform/engine/net/BundleName.h"

namespace dt {
namespace {

// Works on both the waiting deques and the running vectors; returns end() when no item has the
// name.
template <class C>
typename C::iterator FindByName(C& items, const std::string& name) {
    return std::find_if(items.begin(), items.end(), [&](const auto& i) { return i->Name() == name; });
}

}  // namespace

BundleQueuedDownloader::BundleQueuedDownloader(std::string baseBundleURL_, int priorityConcurrency_,
                                               int normalConcurrency_)
    : mConcurrencyPriority(std::max(1, priorityConcurrency_)),
      mConcurrencyNormal(std::max(1, normalConcurrency_)),
      mBundleURL(std::move(baseBundleURL_)) {}

// Running requests are disposed without calling the callbacks. Waiting items need nothing, as a
// request is created only when an item starts.
BundleQueuedDownloader::~BundleQueuedDownloader() {
    for (auto* running : {&mOngoingPriority, &mOngoingNormal})
        for (auto& item : *running)
            if (item->Request()) item->Request()->Dispose();
}

// The manifest bundle is named after the platform. It goes straight into the priority queue, so
// the name check and duplicate search in Queue() do not apply to it.
void BundleQueuedDownloader::DownloadManifest() {
    auto item = std::make_shared<Downloadable>();
    item->SetName(Utility::GetPlatformForAssetBundles());
    item->SetUrl(mBundleURL + item->Name());
    item->SetIsManifest(true);
    mQueuedPriority.push_back(std::move(item));
}

// version_ must not be kUseHash: Check() would then take the empty hash as the key.
void BundleQueuedDownloader::DownloadBundle(const std::string& name_, int version_, bool priority_) {
    Queue(name_, version_, engine::Hash128(), priority_);
}

void BundleQueuedDownloader::DownloadBundle(const std::string& name_, const engine::Hash128& hash_,
                                            bool priority_) {
    Queue(name_, AssetBundleDownloadProcess::kUseHash, hash_, priority_);
}

void BundleQueuedDownloader::Queue(const std::string& name, int version, const engine::Hash128& hash,
                                   bool priority) {
    if (!engine::BundleName::IsValid(name)) {
        DT_LOG_ERROR("[BundleManager] invalid bundle name '{}': not downloaded", name);
        return;
    }
    // A download already running on the normal side stays there even if priority is asked for;
    // only waiting items can change sides.
    if (FindByName(mOngoingNormal, name) != mOngoingNormal.end()) return;
    if (auto it = FindByName(mQueuedNormal, name); it != mQueuedNormal.end()) {
        if (priority) {
            // The pointer is copied out before erase(), which destroys the deque's element and
            // invalidates the iterator. The item then joins the back of the priority queue.
            Item moved = *it;
            mQueuedNormal.erase(it);
            mQueuedPriority.push_back(std::move(moved));
        }
        return;
    }
    if (FindByName(mOngoingPriority, name) != mOngoingPriority.end()) return;
    if (FindByName(mQueuedPriority, name) != mQueuedPriority.end()) return;
    auto item = std::make_shared<Downloadable>();
    item->SetName(name);
    item->SetUrl(mBundleURL + name);
    item->SetVersion(version);
    item->SetHash(hash);
    (priority ? mQueuedPriority : mQueuedNormal).push_back(std::move(item));
}

void BundleQueuedDownloader::Update() {
    // Each side fills its own places, so up to the sum of both limits can run together, and a long
    // priority queue does not hold back the normal one.
    Check(mQueuedPriority, mOngoingPriority, mConcurrencyPriority);
    Check(mQueuedNormal, mOngoingNormal, mConcurrencyNormal);
}

void BundleQueuedDownloader::Check(std::deque<Item>& queued, std::vector<Item>& ongoing, int concurrency) {
    // Finished items leave the running list before any callback runs. A callback can therefore
    // request the same name again without it being taken for a duplicate, and no callback runs
    // while the list is being iterated.
    std::vector<Item> done;
    for (auto it = ongoing.begin(); it != ongoing.end();) {
        if (Finished(**it)) {
            done.push_back(*it);
            it = ongoing.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& item : done) Report(*item);
    // Runs after the reports, so items queued by a callback on this side can start at once. With a
    // limit of 2, two running and one finished, exactly one waiting item starts.
    while (int(ongoing.size()) < concurrency && !queued.empty()) {
        Item item = queued.front();
        queued.pop_front();
        std::shared_ptr<DownloadProcess> request;
        // The request type must follow isManifest(), because Report() casts back to it without a
        // check.
        if (item->isManifest())
            request = std::make_shared<ManifestDownloadProcess>(item->Url());
        else if (item->Version() == AssetBundleDownloadProcess::kUseHash)
            request = std::make_shared<AssetBundleDownloadProcess>(item->Url(), item->Hash());
        else
            request = std::make_shared<AssetBundleDownloadProcess>(item->Url(), item->Version());
        request->Start();
        item->SetRequest(std::move(request));
        DT_LOG_INFO("Downloading: {}", item->Url());
        ongoing.push_back(std::move(item));
    }
}

bool BundleQueuedDownloader::Finished(Downloadable& item) const {
    auto& request = item.Request();
    if (!request) return true;
    std::string error = request->Error();
    // An error ends the item even if the request does not say it is done; otherwise it would keep
    // its place.
    if (error.empty() && !request->IsDone()) return false;
    item.SetError(error);
    return true;
}

void BundleQueuedDownloader::Report(Downloadable& item) {
    // Copies the shared pointer, so the request outlives the callback and the reset of the item's
    // own pointer at the end.
    auto request = item.Request();
    std::shared_ptr<engine::AssetBundle> bundle;
    if (item.Error().empty() && request) {
        if (item.isManifest())
            bundle = static_cast<ManifestDownloadProcess&>(*request).AssetBundle();
        else
            bundle = static_cast<AssetBundleDownloadProcess&>(*request).AssetBundle();
        // A request that ended without an error but gave no bundle becomes a failure here, so the
        // callback receives a text.
        if (!bundle)
            item.SetError(item.isManifest() ? "'AssetBundleManifest' is not a valid asset bundle."
                                            : "'" + item.Name() + "' is not a valid asset bundle.");
    }
    const bool ok = item.Error().empty();
    if (item.isManifest()) {
        std::vector<uint8_t> bytes;
        if (ok && request) bytes = request->Bytes();
        if (onManifestFinished) onManifestFinished(ok ? bundle : nullptr, item.Error(), bytes);
    } else if (onBundleFinished) {
        onBundleFinished(item.Name(), ok ? bundle : nullptr, item.Error());
    }
    // Disposed only after the callback; the manifest bytes were copied before that and do not
    // depend on the request.
    if (request) request->Dispose();
    item.SetRequest(nullptr);
}

}  // namespace dt
