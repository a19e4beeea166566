/*
 * Prepares bundle content for tests: one function copies, packs and serves it on loopback, the
 * other edits the unpacked copy and so belongs inside the customise callback.
 */
#include "tests/support/BundleServer.h"

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "tools/bundle-pack/BundlePacker.h"

namespace dttest {

std::unique_ptr<tools::ContentServer> ServeGameBundles(
    const std::string& workDir, const std::string& prefix,
    const std::function<void(const std::string& src)>& customise, std::string* error) {
    namespace fs = std::filesystem;
    const std::string src = workDir + "/bundle-src";
    const std::string served = workDir + "/served";
    std::error_code ec;
    // Clears the previous copy, so edits from an earlier run in the same folder can't leak into
    // this one.
    fs::remove_all(src, ec);
    fs::copy(std::string(DT_SOURCE_DIR) + "/content/bundles", src, fs::copy_options::recursive);
    // Must run before packing, as the server only sees the packed result.
    if (customise) customise(src);
    if (!tools::BundlePacker::Pack(src, served, "Android", error)) return nullptr;
    tools::ContentServerOptions o;
    o.root = served;
    o.prefix = prefix;
    // Keeps idle connections from delaying the server's stop.
    o.keepAliveSeconds = 1;
    auto server = std::make_unique<tools::ContentServer>(o);
    if (!server->Start()) {
        if (error) *error = "the content server did not start";
        return nullptr;
    }
    return server;
}

void PutUnderMissionDb(const std::string& src, const std::map<std::string, std::string>& templates,
                       const std::string& first) {
    for (auto& [name, text] : templates) std::ofstream(src + "/infodb/templates/" + name + ".json") << text;
    const std::string path = src + "/infodb/templates/MissionDB_Live.json";
    std::ifstream in(path);
    nlohmann::json db = nlohmann::json::parse(in);
    // Closed before the same path is opened for writing below.
    in.close();
    // Replaces the whole child list, so the game's own missions are gone from this copy.
    db["objects"][0]["children"] = nlohmann::json::array({{{"template", first}}});
    std::ofstream(path) << db.dump();
}

}  // namespace dttest
