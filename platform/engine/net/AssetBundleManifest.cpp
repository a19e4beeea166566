/*
 * Turns the JSON list of bundles into an ordered list with a name index, and answers dependency
 * queries from it. Reading takes two passes, first the bundles and then their dependency lists, so
 * that a bundle may depend on one listed after it; a search for cycles follows. The queries go
 * through the index, whose values are positions in the list, so the two must change together.
 * FromJson keeps just those dependency names that the list holds, and both the cycle search and
 * GetAllDependencies rely on that when they look a name up without a check.
 */
#include "platform/engine/net/AssetBundleManifest.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/engine/Log.h"
#include "platform/engine/net/AssetBundle.h"
#include "platform/engine/net/BundleName.h"

namespace engine {

std::optional<AssetBundleManifest> AssetBundleManifest::FromJson(std::string_view text) {
    if (text.size() > kMaxTextBytes) {
        DT_LOG_ERROR("AssetBundleManifest: {} bytes, more than {}", text.size(), kMaxTextBytes);
        return std::nullopt;
    }
    // With exceptions switched off, malformed text gives a discarded value, which the next test
    // catches, instead of a throw.
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("bundles") || !j["bundles"].is_array()) {
        DT_LOG_ERROR("AssetBundleManifest: not a manifest (expected an object with a \"bundles\" array)");
        return std::nullopt;
    }
    auto& list = j["bundles"];
    if (list.size() > kMaxBundles) {
        DT_LOG_ERROR("AssetBundleManifest: {} bundles listed, more than {}", list.size(), kMaxBundles);
        return std::nullopt;
    }
    // First pass: the bundles themselves, so dependencies can be checked against the list.
    AssetBundleManifest m;
    // Runs parallel to m.mBundles: an entry that is skipped adds to neither, so index i means the
    // same bundle in both. The pointers lead into j, which must stay alive and unchanged until the
    // second pass is over.
    std::vector<const nlohmann::json*> deps;
    for (auto& b : list) {
        if (!b.is_object() || !b.contains("name") || !b["name"].is_string()) {
            DT_LOG_ERROR("AssetBundleManifest: entry without a name skipped");
            continue;
        }
        auto name = b["name"].get<std::string>();
        if (!BundleName::IsValid(name)) {
            DT_LOG_ERROR("AssetBundleManifest: invalid bundle name '{}' skipped", name.substr(0, 64));
            continue;
        }
        // A missing hash, one that is not a string and one that does not parse all leave this
        // empty and end in the same skip.
        std::optional<Hash128> hash;
        if (b.contains("hash") && b["hash"].is_string()) hash = Hash128::Parse(b["hash"].get<std::string>());
        if (!hash) {
            DT_LOG_ERROR("AssetBundleManifest: bundle '{}' has no valid hash, skipped", name);
            continue;
        }
        // Must come before Add, which would point the index at the later entry while the earlier
        // one stayed in the list.
        if (m.Contains(name)) {
            DT_LOG_ERROR("AssetBundleManifest: bundle '{}' listed twice, later entry skipped", name);
            continue;
        }
        m.Add({name, *hash, {}});
        deps.push_back(b.contains("dependencies") ? &b["dependencies"] : nullptr);
    }
    for (size_t i = 0; i < m.mBundles.size(); ++i) {
        auto* d = deps[i];
        if (!d) continue;
        auto& info = m.mBundles[i];
        if (!d->is_array() || d->size() > kMaxDependencies) {
            DT_LOG_ERROR("AssetBundleManifest: dependencies of '{}' ignored (not a list of at most {})",
                         info.name, kMaxDependencies);
            continue;
        }
        for (auto& x : *d) {
            std::string dep = x.is_string() ? x.get<std::string>() : std::string();
            // Later lookups of dependency names assume a hit, so a name that is not in the list
            // must not get past this point.
            if (!m.Contains(dep)) {
                DT_LOG_ERROR("AssetBundleManifest: '{}' depends on unknown bundle '{}', dropped", info.name,
                             dep.substr(0, 64));
                continue;
            }
            // A repeated dependency is kept once, at its first place, so ["b", "c", "b"] becomes
            // b, c.
            if (std::find(info.dependencies.begin(), info.dependencies.end(), dep) == info.dependencies.end())
                info.dependencies.push_back(dep);
        }
    }
    m.FindCycles();
    return m;
}

// Only an asset of type Manifest is accepted, not another type under the same name. The local
// asset pointer keeps the text's bytes alive while they are parsed.
std::optional<AssetBundleManifest> AssetBundleManifest::FromBundle(const AssetBundle& bundle) {
    auto asset = bundle.LoadAsset(kAssetName, AssetType::Manifest);
    if (!asset) {
        DT_LOG_ERROR("AssetBundleManifest: bundle '{}' holds no {}", bundle.name(), kAssetName);
        return std::nullopt;
    }
    return FromJson(asset->text());
}

// Writes the same three keys per bundle that FromJson reads, in list order, indented by two spaces
// and ended with a newline.
std::string AssetBundleManifest::ToJson() const {
    nlohmann::json list = nlohmann::json::array();
    for (auto& b : mBundles)
        list.push_back({{"name", b.name}, {"hash", b.hash.ToString()}, {"dependencies", b.dependencies}});
    return nlohmann::json{{"bundles", list}}.dump(2) + "\n";
}

// The size before the push is the position the new entry will get, and the name is read before
// info is moved from. Names are not checked here; FromJson does that before it calls.
void AssetBundleManifest::Add(BundleInfo info) {
    mIndex[info.name] = mBundles.size();
    mBundles.push_back(std::move(info));
}

void AssetBundleManifest::FindCycles() {
    // Depth-first search with colours; every back edge is one cycle, reported by its path.
    mCycles.clear();
    // 0 is not visited yet, 1 is on the current path, 2 is finished. Meeting a 2 again is a shared
    // dependency, not a cycle.
    std::vector<int> colour(mBundles.size(), 0);
    std::vector<size_t> path;
    std::function<void(size_t)> visit = [&](size_t i) {
        colour[i] = 1;
        path.push_back(i);
        for (auto& d : mBundles[i].dependencies) {
            size_t j = mIndex.find(d)->second;
            if (colour[j] == 1) {
                std::string text;
                // The path may start with bundles that merely lead to the cycle. With x -> a -> b
                // -> a the path is x, a, b; the text starts at a and reads "a -> b -> a".
                auto from = std::find(path.begin(), path.end(), j);
                for (auto it = from; it != path.end(); ++it) text += mBundles[*it].name + " -> ";
                text += mBundles[j].name;
                mCycles.push_back(text);
                DT_LOG_ERROR("AssetBundleManifest: cyclic dependency {}", text);
            } else if (colour[j] == 0) {
                visit(j);
            }
        }
        path.pop_back();
        colour[i] = 2;
    };
    // Starting from each bundle not yet reached covers parts of the graph that have no link
    // between them.
    for (size_t i = 0; i < mBundles.size(); ++i)
        if (colour[i] == 0) visit(i);
}

// The pointer leads into mBundles, so a later Add may invalidate it. The index compares with
// std::less<>, which lets a string_view be looked up without building a string.
const AssetBundleManifest::BundleInfo* AssetBundleManifest::Find(std::string_view name) const {
    auto it = mIndex.find(name);
    return it == mIndex.end() ? nullptr : &mBundles[it->second];
}

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
    std::vector<std::string> v;
    for (auto& b : mBundles) v.push_back(b.name);
    return v;
}

Hash128 AssetBundleManifest::GetAssetBundleHash(std::string_view bundleName) const {
    auto* b = Find(bundleName);
    return b ? b->hash : Hash128();
}

std::vector<std::string> AssetBundleManifest::GetDirectDependencies(std::string_view bundleName) const {
    auto* b = Find(bundleName);
    return b ? b->dependencies : std::vector<std::string>();
}

std::vector<std::string> AssetBundleManifest::GetAllDependencies(std::string_view bundleName) const {
    std::vector<std::string> out;
    auto* start = Find(bundleName);
    if (!start) return out;
    // The starting bundle counts as seen, so a cycle back to it does not list it among its own
    // dependencies.
    std::set<std::string, std::less<>> seen{start->name};
    std::deque<const BundleInfo*> queue{start};
    while (!queue.empty()) {
        auto* b = queue.front();
        queue.pop_front();
        // The queue makes this breadth-first: if a needs b and c, and b needs d, the result is b,
        // c, d. A name enters the result and the queue the first time it is met, which also ends
        // the walk on a cycle.
        for (auto& d : b->dependencies) {
            if (!seen.insert(d).second) continue;
            out.push_back(d);
            queue.push_back(Find(d));
        }
    }
    return out;
}

bool AssetBundleManifest::Contains(std::string_view bundleName) const {
    return Find(bundleName) != nullptr;
}

}  // namespace engine
