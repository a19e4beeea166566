/*
 * Keeps loaded bundles under their names and makes their content visible to the content system for
 * as long as they are held. AddBundle stores an entry and registers a BundleContentSource for it;
 * Release undoes both the registration and the load, and the callers then drop the map entry. The
 * source shares ownership of the bundle with the entry, so it asks isLoaded() before each lookup
 * instead of relying on the pointer.
 */
#include "core/lumaro/BundleBank.h"

#include "platform/engine/ContentSource.h"
#include "platform/engine/Log.h"
#include "platform/engine/net/AssetBundle.h"

namespace dt {
namespace {

// Bundle content is asked before the build's content.
constexpr int kBundleSourcePriority = 200;

std::string SourceLabel(const std::string& name) {
    return "bundle:" + name;
}

// Scenes and object templates of one loaded bundle, by name, for the content system. The bundle
// is untrusted: texts are bounded like files, and the loader checks what they hold.
class BundleContentSource final : public engine::ContentSource {
public:
    BundleContentSource(std::string name, std::shared_ptr<engine::AssetBundle> bundle)
        : mName(std::move(name)), mBundle(std::move(bundle)) {}
    std::string Label() const override { return SourceLabel(mName); }
    // For a template this loads the asset to find out whether it exists, so the question costs as
    // much as a load.
    bool Has(engine::ContentKind kind, const std::string& name) const override {
        if (!mBundle->isLoaded()) return false;
        return kind == engine::ContentKind::Scene
                   ? mBundle->SceneText(name).has_value()
                   : bool(mBundle->LoadAsset(name, engine::AssetType::Template));
    }
    bool Read(engine::ContentKind kind, const std::string& name, std::string& text) const override {
        if (!mBundle->isLoaded()) return false;
        std::optional<std::string> found;
        if (kind == engine::ContentKind::Scene) {
            found = mBundle->SceneText(name);
        } else if (auto asset = mBundle->LoadAsset(name, engine::AssetType::Template)) {
            found = std::string(asset->text());
        }
        if (!found) return false;
        // The limit is checked before the move, so text is written only when true is returned.
        if (found->size() > engine::Content::kMaxFileBytes) {
            DT_LOG_ERROR("Content: {}:{} is larger than {} bytes", Label(), name,
                         engine::Content::kMaxFileBytes);
            return false;
        }
        text = std::move(*found);
        return true;
    }

private:
    std::string mName;
    std::shared_ptr<engine::AssetBundle> mBundle;
};

}  // namespace

// The manifest bundle is kept outside the map: it has no content source, and name lookups and
// ForceUnloadAllBundles do not reach it.
BundleBank::BundleBank(std::shared_ptr<engine::AssetBundle> manifestBundle_)
    : mManifestBundle(std::move(manifestBundle_), 1) {}

BundleBank::~BundleBank() {
    ForceUnloadAllBundles();
    if (mManifestBundle.Bundle()) mManifestBundle.Bundle()->Unload(false);
}

bool BundleBank::IsLoaded(const std::string& name_) const {
    return mLoadedBundles.count(name_) > 0;
}

std::shared_ptr<engine::AssetBundle> BundleBank::GetBundle(const std::string& name_) const {
    auto it = mLoadedBundles.find(name_);
    return it == mLoadedBundles.end() ? nullptr : it->second.Bundle();
}

void BundleBank::AddBundle(const std::string& name_, std::shared_ptr<engine::AssetBundle> bundle_) {
    if (!bundle_) return;
    auto it = mLoadedBundles.find(name_);
    if (it != mLoadedBundles.end()) {
        // Adding the same bundle object again must not release it, since that would unload the
        // bundle about to be stored. The entry is replaced in both cases, so its count starts at 1
        // again.
        if (it->second.Bundle() != bundle_) Release(name_, it->second);
        mLoadedBundles.erase(it);
    }
    mLoadedBundles.emplace(name_, LoadedBundle(bundle_, 1));
    engine::Content::AddSource(std::make_shared<BundleContentSource>(name_, bundle_), kBundleSourcePriority);
}

void BundleBank::AddReference(const std::string& name_) {
    auto it = mLoadedBundles.find(name_);
    if (it != mLoadedBundles.end()) it->second.AddReference();
}

void BundleBank::UnloadBundle(const std::string& name_, bool force_) {
    auto it = mLoadedBundles.find(name_);
    if (it == mLoadedBundles.end()) return;
    it->second.RemoveReference();
    // With a count of 2, the first plain call leaves 1 and keeps the bundle; the second leaves 0
    // and releases it. With force_ the first call already releases it, whatever other references
    // are counted.
    if (it->second.RefCount() < 1 || force_) {
        Release(name_, it->second);
        mLoadedBundles.erase(it);
    }
}

void BundleBank::ForceUnloadAllBundles() {
    // Release leaves the map alone, so it can run inside this loop; the entries go afterwards in
    // one step.
    for (auto& [name, loaded] : mLoadedBundles) Release(name, loaded);
    mLoadedBundles.clear();
}

int BundleBank::RefCount(const std::string& name_) const {
    auto it = mLoadedBundles.find(name_);
    return it == mLoadedBundles.end() ? 0 : it->second.RefCount();
}

void BundleBank::Release(const std::string& name, LoadedBundle& loaded) {
    // The source is withdrawn first, so the content system is no longer offered a bundle that is
    // being unloaded.
    engine::Content::RemoveSource(SourceLabel(name));
    if (loaded.Bundle()) loaded.Bundle()->Unload(false);
}

}  // namespace dt
