/*
 * Reads and writes a single-buffer container of named assets and keeps a registry of the loaded
 * bundles. Parse checks the whole entry table before anything is kept, and later lookups rely on
 * its offsets without checking them again. LoadFromFile hands its bytes to LoadFromMemory, and the
 * resulting buffer is shared by the bundle and the assets taken from it. Unload closes lookups and
 * leaves the registry, while the bytes live until their last owner goes. AssetBundleBuilder writes
 * the layout Parse reads, so the two must change together.
 */
#include "platform/engine/net/AssetBundle.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <unordered_set>

#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"

namespace engine {
namespace {

constexpr char kMagic[8] = {'D', 'T', 'B', 'U', 'N', 'D', 'L', 'E'};
// Magic (8), then version, entry count and table size (4 each). The table follows, then the data.
constexpr size_t kHeaderBytes = 20;
// Type (1), a zero byte (1), name length (2) and data size (8); the name follows directly.
constexpr size_t kEntryFixedBytes = 12;

// Weak references, so the registry does not keep a bundle alive; expired ones are swept at the
// next load or unload.
std::vector<std::weak_ptr<AssetBundle>>& Loaded() {
    static std::vector<std::weak_ptr<AssetBundle>> v;
    return v;
}

// Low byte first, built byte by byte, so neither alignment nor the host's byte order matters. The
// caller checks that four bytes are there.
uint32_t ReadU32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
uint64_t ReadU64(const uint8_t* p) {
    return uint64_t(ReadU32(p)) | (uint64_t(ReadU32(p + 4)) << 32);
}
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
void PutU64(std::vector<uint8_t>& out, uint64_t v) {
    PutU32(out, uint32_t(v));
    PutU32(out, uint32_t(v >> 32));
}

bool ValidType(uint8_t t) {
    // AssetTypeFromName loops over the same range; a new type has to extend both.
    return t >= 1 && t <= 7;
}

// Entry names are relative paths: no absolute path, no "..", no backslash, no control bytes.
bool ValidEntryName(std::string_view n) {
    if (n.empty() || n.size() > AssetBundle::kMaxNameLength || n.front() == '/' || n.back() == '/')
        return false;
    // Unsigned, so bytes from 0x80 up pass and UTF-8 names are allowed; as signed values they
    // would count as below 0x20.
    for (unsigned char c : n)
        if (c < 0x20 || c == 0x7f || c == '\\') return false;
    size_t start = 0;
    // Compares whole segments: "a//b" fails on the empty one and "a/../b" on "..", but "a/..b"
    // passes. The last segment sets start to size + 1, which ends the loop.
    while (start <= n.size()) {
        size_t end = n.find('/', start);
        if (end == std::string_view::npos) end = n.size();
        auto seg = n.substr(start, end - start);
        if (seg.empty() || seg == "." || seg == "..") return false;
        start = end + 1;
    }
    return true;
}

std::string_view FileName(std::string_view n) {
    auto s = n.rfind('/');
    return s == std::string_view::npos ? n : n.substr(s + 1);
}

std::string_view Stem(std::string_view n) {
    auto f = FileName(n);
    auto d = f.rfind('.');
    // Only the last extension goes: "a.tar.gz" gives "a.tar". A leading dot is part of the name,
    // so ".cfg" stays whole.
    return d == std::string_view::npos || d == 0 ? f : f.substr(0, d);
}

bool Matches(const AssetBundle::Entry& e, std::string_view name) {
    // "ui/icon.png" answers to its full path, to "icon.png" and to "icon", but not to "ui/icon".
    // Case matters.
    return e.name == name || FileName(e.name) == name || Stem(e.name) == name;
}

// Parses the table; fills `entries` when given. Empty string when valid.
std::string Parse(std::span<const uint8_t> b, std::vector<AssetBundle::Entry>* entries) {
    if (b.size() > AssetBundle::kMaxBytes) return fmt::format("larger than {} bytes", AssetBundle::kMaxBytes);
    // Everything read up to the table lies within these 20 bytes.
    if (b.size() < kHeaderBytes) return "too short for a bundle header";
    if (std::memcmp(b.data(), kMagic, 8) != 0) return "not a bundle (bad magic)";
    uint32_t version = ReadU32(b.data() + 8);
    if (version != AssetBundle::kVersion) return fmt::format("unsupported bundle version {}", version);
    uint32_t count = ReadU32(b.data() + 12);
    uint32_t tableBytes = ReadU32(b.data() + 16);
    if (count > AssetBundle::kMaxEntries) return fmt::format("too many entries ({})", count);
    // The subtraction cannot wrap after the header check, and it avoids adding to an unchecked
    // tableBytes.
    if (tableBytes > b.size() - kHeaderBytes) return "entry table runs past the end";
    size_t pos = kHeaderBytes, tableEnd = kHeaderBytes + tableBytes;
    uint64_t dataTotal = 0;
    std::vector<AssetBundle::Entry> out;
    std::unordered_set<std::string> seen;
    out.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        // pos never passes tableEnd, because each advance is checked first, so this difference
        // cannot wrap.
        if (tableEnd - pos < kEntryFixedBytes) return fmt::format("entry {} runs past the table", i);
        const uint8_t* p = b.data() + pos;
        uint8_t type = p[0];
        size_t nameLen = size_t(p[2]) | (size_t(p[3]) << 8);
        uint64_t size = ReadU64(p + 4);
        pos += kEntryFixedBytes;
        if (!ValidType(type) || p[1] != 0) return fmt::format("entry {} has an unknown type {}", i, type);
        if (nameLen > tableEnd - pos) return fmt::format("entry {} name runs past the table", i);
        std::string name(reinterpret_cast<const char*>(b.data() + pos), nameLen);
        pos += nameLen;
        if (!ValidEntryName(name)) return fmt::format("entry {} has an invalid name", i);
        if (!seen.insert(name).second) return fmt::format("entry name '{}' appears twice", name);
        if (size > AssetBundle::kMaxBytes) return fmt::format("entry '{}' is too large", name);
        // The offset stays 0 until the whole table has proved consistent.
        out.push_back({std::move(name), AssetType(type), 0, size_t(size)});
        dataTotal += size;
    }
    // The match must be exact: spare bytes in the table are refused, and so are spare or absent
    // data bytes below.
    if (pos != tableEnd) return "entry table size does not match its entries";
    if (dataTotal != b.size() - tableEnd) return "data size does not match the entry table";
    // Offsets are not stored; data lies back to back in table order. Entries "a" with 10 bytes and
    // "b" with 4 make a 26-byte table ending at 46, so the offsets are 46 and 56 and the bundle is
    // 60 bytes.
    size_t off = tableEnd;
    for (auto& e : out) {
        e.offset = off;
        off += e.size;
    }
    // Reached only when every check passed, so a failed parse leaves the caller's list untouched.
    if (entries) *entries = std::move(out);
    return {};
}

}  // namespace

std::string_view AssetTypeName(AssetType type) {
    switch (type) {
        case AssetType::Scene:
            return "scene";
        case AssetType::Template:
            return "template";
        case AssetType::Data:
            return "data";
        case AssetType::Sprite:
            return "sprite";
        case AssetType::Audio:
            return "audio";
        case AssetType::Text:
            return "text";
        case AssetType::Manifest:
            return "manifest";
    }
    return "unknown";
}

std::optional<AssetType> AssetTypeFromName(std::string_view name) {
    // Tries each id against AssetTypeName, so the spellings live in one place.
    for (uint8_t t = 1; t <= 7; ++t)
        if (AssetTypeName(AssetType(t)) == name) return AssetType(t);
    return std::nullopt;
}

Asset::Asset(std::string name, AssetType type, std::shared_ptr<const std::vector<uint8_t>> buffer,
             size_t offset, size_t size)
    : mName(std::move(name)), mType(type), mBuffer(std::move(buffer)), mOffset(offset), mSize(size) {}

// A view into the shared buffer, to be used no longer than the asset or another owner of the
// buffer lives.
std::span<const uint8_t> Asset::bytes() const {
    return {mBuffer->data() + mOffset, mSize};
}

// The bytes as they are: no terminator follows and the encoding is not checked.
std::string_view Asset::text() const {
    return {reinterpret_cast<const char*>(mBuffer->data() + mOffset), mSize};
}

std::string AssetBundle::Check(std::span<const uint8_t> bytes) {
    return Parse(bytes, nullptr);
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::vector<uint8_t> bytes, std::string name) {
    std::vector<Entry> entries;
    if (auto why = Parse(bytes, &entries); !why.empty()) {
        DT_LOG_ERROR("AssetBundle: '{}' is not a valid bundle: {}", name, why);
        return nullptr;
    }
    std::shared_ptr<AssetBundle> b(new AssetBundle());
    b->mName = std::move(name);
    b->mEntries = std::move(entries);
    // Entries hold offsets instead of pointers, so moving the bytes into the shared buffer does
    // not upset them.
    b->mBuffer = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
    auto& loaded = Loaded();
    loaded.erase(std::remove_if(loaded.begin(), loaded.end(), [](auto& w) { return w.expired(); }),
                 loaded.end());
    loaded.push_back(b);
    return b;
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path) {
    // Opened at the end so that tellg() gives the size.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        DT_LOG_ERROR("AssetBundle: cannot open {}", path);
        return nullptr;
    }
    auto size = static_cast<std::streamoff>(in.tellg());
    // Checked before allocating; a failed tellg() gives -1 and is refused here too.
    if (size < 0 || static_cast<uint64_t>(size) > kMaxBytes) {
        DT_LOG_ERROR("AssetBundle: {} is not a valid bundle: larger than {} bytes", path, kMaxBytes);
        return nullptr;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    // A short read sets the fail state, so a file that shrank after it was measured is refused.
    if (!in) {
        DT_LOG_ERROR("AssetBundle: cannot read {}", path);
        return nullptr;
    }
    auto slash = path.find_last_of('/');
    return LoadFromMemory(std::move(bytes), slash == std::string::npos ? path : path.substr(slash + 1));
}

// One scene entry is enough, even among other assets. Like the listings below, this still answers
// after Unload.
bool AssetBundle::isStreamedSceneAssetBundle() const {
    return std::any_of(mEntries.begin(), mEntries.end(), [](auto& e) { return e.type == AssetType::Scene; });
}

std::vector<std::string> AssetBundle::GetAllScenePaths() const {
    std::vector<std::string> v;
    for (auto& e : mEntries)
        if (e.type == AssetType::Scene) v.push_back(e.name);
    return v;
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> v;
    for (auto& e : mEntries)
        if (e.type != AssetType::Scene) v.push_back(e.name);
    return v;
}

// First in table order, which is the order of the builder's Add calls; empty when there is no
// scene.
std::string AssetBundle::FirstScenePath() const {
    for (auto& e : mEntries)
        if (e.type == AssetType::Scene) return e.name;
    return {};
}

std::string AssetBundle::FirstAssetName() const {
    for (auto& e : mEntries)
        if (e.type != AssetType::Scene) return e.name;
    return {};
}

const AssetBundle::Entry* AssetBundle::Find(std::string_view name, std::optional<AssetType> type,
                                            bool scenes) const {
    if (!mLoaded) {
        DT_LOG_ERROR("AssetBundle: '{}' is unloaded; cannot look up '{}'", mName, name);
        return nullptr;
    }
    // The first match in table order wins: with "a/icon.png" ahead of "b/icon.png", "icon" gives
    // the former. The pointer leads into mEntries, so it must not outlive the bundle.
    for (auto& e : mEntries) {
        bool isScene = e.type == AssetType::Scene;
        if (isScene != scenes) continue;
        if (type && e.type != *type) continue;
        if (Matches(e, name)) return &e;
    }
    return nullptr;
}

// Covers scenes and other assets alike and, unlike Find, logs nothing when unloaded. A true result
// for a scene does not mean LoadAsset finds it without the Scene type.
bool AssetBundle::Contains(std::string_view name) const {
    if (!mLoaded) return false;
    return std::any_of(mEntries.begin(), mEntries.end(), [&](auto& e) { return Matches(e, name); });
}

std::shared_ptr<const Asset> AssetBundle::LoadAsset(std::string_view name,
                                                    std::optional<AssetType> type) const {
    // Without a type the comparison is false, so scenes are skipped unless asked for by type.
    auto* e = Find(name, type, type == AssetType::Scene);
    if (!e) return nullptr;
    // The asset takes a share of the buffer and copies no bytes, so it can outlive the bundle.
    return std::make_shared<const Asset>(e->name, e->type, mBuffer, e->offset, e->size);
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetAsync(std::string_view name,
                                                                std::optional<AssetType> type) {
    // The posted task owns a copy of the name, since the caller's view may be gone by then, and a
    // reference that keeps the bundle alive.
    auto req = std::make_shared<AssetBundleRequest>();
    // The lookup happens when the load finishes, so an unload in between yields no asset.
    MainThread::Post([req, self = shared_from_this(), n = std::string(name), type] {
        req->mAsset = self->LoadAsset(n, type);
        // Set even when the lookup found nothing, so a waiting caller ends with a null asset
        // instead of waiting on.
        req->mDone = true;
    });
    return req;
}

std::optional<std::string> AssetBundle::SceneText(std::string_view sceneName) const {
    auto* e = Find(sceneName, AssetType::Scene, true);
    if (!e) return std::nullopt;
    // A copy, so the text stays valid after the bundle goes.
    return std::string(reinterpret_cast<const char*>(mBuffer->data() + e->offset), e->size);
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    // Loaded assets own a share of the bytes, so they stay valid either way; the flag only
    // exists for callers that mirror the usual engine call.
    (void)unloadAllLoadedObjects;
    // A second call does nothing.
    if (!mLoaded) return;
    mLoaded = false;
    auto& loaded = Loaded();
    loaded.erase(std::remove_if(loaded.begin(), loaded.end(),
                                [this](auto& w) {
                                    // Expired entries are dropped in the same pass as this bundle.
                                    auto p = w.lock();
                                    return !p || p.get() == this;
                                }),
                 loaded.end());
}

// Returns a snapshot of strong references, so the caller can unload bundles while walking it.
std::vector<std::shared_ptr<AssetBundle>> AssetBundle::GetAllLoadedAssetBundles() {
    std::vector<std::shared_ptr<AssetBundle>> v;
    for (auto& w : Loaded())
        if (auto p = w.lock(); p && p->mLoaded) v.push_back(p);
    return v;
}

// Searches bundles in load order and stops at the first one with a matching scene.
std::optional<std::string> AssetBundle::FindLoadedSceneText(std::string_view sceneName) {
    for (auto& b : GetAllLoadedAssetBundles()) {
        for (auto& e : b->mEntries)
            if (e.type == AssetType::Scene && Matches(e, sceneName)) return b->SceneText(e.name);
    }
    return std::nullopt;
}

void AssetBundle::UnloadAllAssetBundles(bool unloadAllObjects) {
    // Walks the snapshot because Unload erases from the registry, which would invalidate iterators
    // into it.
    for (auto& b : GetAllLoadedAssetBundles()) b->Unload(unloadAllObjects);
}

bool AssetBundleBuilder::Add(std::string name, AssetType type, std::vector<uint8_t> bytes) {
    // Applies the name and type rules of Parse, and below its duplicate rule, so such an entry is
    // refused here instead of at load.
    if (!ValidEntryName(name) || !ValidType(uint8_t(type))) {
        DT_LOG_ERROR("AssetBundleBuilder: invalid entry name '{}'", name);
        return false;
    }
    for (auto& e : mEntries)
        if (e.name == name) {
            DT_LOG_ERROR("AssetBundleBuilder: entry '{}' added twice", name);
            return false;
        }
    size_t overhead = kEntryFixedBytes + name.size();
    // The total counts table bytes as well as data. Comparing with the room left avoids a sum with
    // mTotal, and a refused entry leaves the builder unchanged.
    if (mEntries.size() >= AssetBundle::kMaxEntries ||
        bytes.size() + overhead > AssetBundle::kMaxBytes - mTotal) {
        DT_LOG_ERROR("AssetBundleBuilder: entry '{}' does not fit in a bundle", name);
        return false;
    }
    mTotal += bytes.size() + overhead;
    mEntries.push_back({std::move(name), type, std::move(bytes)});
    return true;
}

bool AssetBundleBuilder::Add(std::string name, AssetType type, std::string_view text) {
    return Add(std::move(name), type, std::vector<uint8_t>(text.begin(), text.end()));
}

std::vector<uint8_t> AssetBundleBuilder::Build() const {
    std::vector<uint8_t> out(kMagic, kMagic + 8);
    PutU32(out, AssetBundle::kVersion);
    PutU32(out, uint32_t(mEntries.size()));
    // The table size stands ahead of the table, so it is summed first. With no entries it is 0 and
    // the result is a bare header, which Parse accepts.
    size_t table = 0;
    for (auto& e : mEntries) table += kEntryFixedBytes + e.name.size();
    PutU32(out, uint32_t(table));
    for (auto& e : mEntries) {
        out.push_back(uint8_t(e.type));
        // Parse refuses an entry whose second byte is not zero.
        out.push_back(0);
        out.push_back(uint8_t(e.name.size()));
        out.push_back(uint8_t(e.name.size() >> 8));
        PutU64(out, e.bytes.size());
        out.insert(out.end(), e.name.begin(), e.name.end());
    }
    // Must keep the table's order, since Parse derives each offset from the sizes before it.
    for (auto& e : mEntries) out.insert(out.end(), e.bytes.begin(), e.bytes.end());
    return out;
}

}  // namespace engine
