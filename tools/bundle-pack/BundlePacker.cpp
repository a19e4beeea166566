/*
 * Packs a tree of source folders into bundle files in several passes. Each folder is listed,
 * ordered, built and hashed on its own; only when every bundle name is known are the dependencies
 * checked, the manifest written and leftover outputs removed. Output is kept repeatable by sorting
 * names and paths, which lets unchanged bundles be recognised by comparing bytes. Failures come
 * back as false or an empty optional with a message, and any of them returns before the removal of
 * old files.
 */
#include "tools/bundle-pack/BundlePacker.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/engine/net/AssetBundleManifest.h"
#include "platform/engine/net/BundleName.h"
#include "platform/engine/net/Hash128.h"

namespace tools {
namespace fs = std::filesystem;
using engine::AssetType;

namespace {

// Empty only when the file cannot be opened; an empty file gives an empty vector, so callers can
// tell the two apart.
std::optional<std::vector<uint8_t>> ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Writes to a ".part" file beside the target and renames it into place, so the final name is not
// used for a file still being written. The rename stays within one folder.
bool WriteIfChanged(const fs::path& p, const std::vector<uint8_t>& bytes, std::string* error) {
    if (auto old = ReadAll(p); old && *old == bytes) return true;
    fs::path tmp = p;
    tmp += ".part";
    {
        // The stream lives in its own block so that it is closed, with its buffer flushed, before
        // the rename.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) {
            *error = "cannot write " + tmp.string();
            return false;
        }
    }
    std::error_code ec;
    fs::rename(tmp, p, ec);
    if (ec) *error = "cannot write " + p.string() + ": " + ec.message();
    return !ec;
}

std::string Lower(std::string s) {
    // The cast matters because tolower is undefined for negative values, which a plain char can
    // hold for non-ASCII bytes.
    for (auto& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// The top folder wins over the extension: "data/icon.png" is Data, while "icon.png" or
// "misc/icon.PNG" is Sprite. Folder names must match in case, extensions need not. Whatever
// matches neither becomes Text.
AssetType BundlePacker::TypeFor(const std::string& relativePath) {
    static const std::map<std::string, AssetType> kFolders = {
        {"scenes", AssetType::Scene},   {"templates", AssetType::Template}, {"data", AssetType::Data},
        {"sprites", AssetType::Sprite}, {"audio", AssetType::Audio},        {"text", AssetType::Text}};
    auto slash = relativePath.find('/');
    if (slash != std::string::npos)
        if (auto it = kFolders.find(relativePath.substr(0, slash)); it != kFolders.end()) return it->second;
    auto ext = Lower(fs::path(relativePath).extension().string());
    if (ext == ".png" || ext == ".jpg" || ext == ".jpeg") return AssetType::Sprite;
    if (ext == ".wav" || ext == ".ogg" || ext == ".mp3") return AssetType::Audio;
    if (ext == ".json") return AssetType::Data;
    return AssetType::Text;
}

std::optional<std::vector<uint8_t>> BundlePacker::PackFolder(const std::string& folder,
                                                             std::vector<std::string>* dependencies,
                                                             std::string* error) {
    fs::path root(folder);
    std::vector<std::string> order;
    dependencies->clear();
    if (fs::exists(root / "bundle.json")) {
        auto bytes = ReadAll(root / "bundle.json");
        // Parsing runs with exceptions off, so an unreadable file (parsed as empty text) and
        // malformed JSON both give a discarded value and share one error path.
        auto j =
            nlohmann::json::parse(bytes ? std::string(bytes->begin(), bytes->end()) : "", nullptr, false);
        if (j.is_discarded() || !j.is_object()) {
            *error = (root / "bundle.json").string() + " is not a JSON object";
            return std::nullopt;
        }
        for (const char* key : {"dependencies", "order"}) {
            if (!j.contains(key)) continue;
            // The key's first letter picks the destination: 'd' for dependencies, otherwise the
            // order list.
            auto& list = key[0] == 'd' ? *dependencies : order;
            if (!j[key].is_array()) {
                *error = (root / "bundle.json").string() + ": \"" + key + "\" must be a list of strings";
                return std::nullopt;
            }
            for (auto& x : j[key]) {
                if (!x.is_string()) {
                    *error = (root / "bundle.json").string() + ": \"" + key + "\" must be a list of strings";
                    return std::nullopt;
                }
                list.push_back(x.get<std::string>());
            }
        }
    }

    std::vector<std::string> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // The generic form uses forward slashes on every platform, which is what TypeFor searches
        // for and what the "order" entries are compared with.
        auto rel = fs::relative(it->path(), root).generic_string();
        auto leaf = it->path().filename().string();
        // Dot files are skipped, and for a dot folder the descent is cancelled too; a plain
        // continue would still visit its contents.
        if (!leaf.empty() && leaf[0] == '.') {
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        // Only plain files inside the folder: a link could pull in anything on the machine.
        if (it->is_symlink() || !it->is_regular_file() || rel == "bundle.json") continue;
        // Only the bundle.json at the top is left out, since the comparison uses the relative
        // path; "data/bundle.json" is packed like any other file.
        files.push_back(rel);
    }
    if (ec) {
        *error = "cannot list " + folder + ": " + ec.message();
        return std::nullopt;
    }
    // Directory iteration has no fixed order. Without sorting, the same sources could give
    // different bytes and a different hash.
    std::sort(files.begin(), files.end());
    std::vector<std::string> ordered;
    for (auto& o : order) {
        if (std::find(files.begin(), files.end(), o) == files.end()) {
            *error = folder + ": \"order\" names '" + o + "', which is not in the folder";
            return std::nullopt;
        }
        // A name repeated in "order" keeps its first place. With files a, b, c and order [c, c]
        // the result is c, a, b.
        if (std::find(ordered.begin(), ordered.end(), o) == ordered.end()) ordered.push_back(o);
    }
    for (auto& f : files)
        if (std::find(ordered.begin(), ordered.end(), f) == ordered.end()) ordered.push_back(f);

    engine::AssetBundleBuilder builder;
    for (auto& f : ordered) {
        auto bytes = ReadAll(root / f);
        if (!bytes) {
            *error = "cannot read " + (root / f).string();
            return std::nullopt;
        }
        if (!builder.Add(f, TypeFor(f), std::move(*bytes))) {
            *error = folder + ": cannot add '" + f + "' (invalid name, or the bundle grows too large)";
            return std::nullopt;
        }
    }
    return builder.Build();
}

bool BundlePacker::Pack(const std::string& source, const std::string& out, const std::string& platform,
                        std::string* error) {
    // Lets callers pass a null error pointer; everything below can then write through it without
    // checking.
    std::string ignored;
    if (!error) error = &ignored;
    // The platform name serves both as output folder and as file name of the manifest bundle, so
    // it must satisfy the bundle name rules.
    if (!engine::BundleName::IsValid(platform)) {
        *error = "invalid platform folder '" + platform + "'";
        return false;
    }
    fs::path outDir = fs::path(out) / platform;
    std::error_code ec;
    fs::create_directories(outDir, ec);
    if (ec) {
        *error = "cannot create " + outDir.string() + ": " + ec.message();
        return false;
    }

    std::vector<std::string> names;
    // For a missing source this is false and names stays empty, which leads to an empty manifest
    // rather than an error.
    if (fs::is_directory(source, ec))
        for (auto& e : fs::directory_iterator(source, ec))
            if (e.is_directory() && !e.is_symlink() && e.path().filename().string()[0] != '.')
                names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());

    // Holds only the hashes for now; the dependency lists wait in deps until every name is known.
    engine::AssetBundleManifest manifest;
    std::map<std::string, std::vector<std::string>> deps;
    // Seeded with the platform name so that the clean-up at the end keeps the manifest bundle.
    std::set<std::string> written{platform};
    for (auto& name : names) {
        // A folder named like the platform would be written to the same file as the manifest
        // bundle.
        if (!engine::BundleName::IsValid(name) || name == platform) {
            *error = "invalid bundle folder name '" + name + "'";
            return false;
        }
        auto bytes = PackFolder((fs::path(source) / name).string(), &deps[name], error);
        if (!bytes) return false;
        if (!WriteIfChanged(outDir / name, *bytes, error)) return false;
        manifest.Add({name, engine::Hash128::Compute(*bytes), {}});
        written.insert(name);
    }
    // Dependencies are checked once every bundle is known; a cycle is a build error.
    engine::AssetBundleManifest checked;
    for (auto& name : names) {
        // The platform name is in the written set, so it needs its own test: no bundle may depend
        // on the manifest bundle.
        for (auto& d : deps[name])
            if (!written.count(d) || d == platform) {
                *error = "bundle '" + name + "' depends on unknown bundle '" + d + "'";
                return false;
            }
        checked.Add({name, manifest.GetAssetBundleHash(name), deps[name]});
    }
    // The manifest is turned into JSON and read back, and cycles are taken from the re-read copy.
    // Two bundles that name each other pass the check above and are caught here.
    auto reread = engine::AssetBundleManifest::FromJson(checked.ToJson());
    if (!reread || !reread->cycles().empty()) {
        *error = "cyclic bundle dependencies: " + (reread ? reread->cycles().front() : std::string("?"));
        return false;
    }

    engine::AssetBundleBuilder mb;
    mb.Add(engine::AssetBundleManifest::kAssetName, AssetType::Manifest, checked.ToJson());
    if (!WriteIfChanged(outDir / platform, mb.Build(), error)) return false;

    // Removes regular files that this run did not produce, including stray ".part" files;
    // subfolders are left alone.
    for (auto& e : fs::directory_iterator(outDir, ec))
        if (e.is_regular_file() && !written.count(e.path().filename().string())) fs::remove(e.path(), ec);
    return true;
}

}  // namespace tools
