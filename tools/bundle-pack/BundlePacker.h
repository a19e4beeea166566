// BundlePacker: turns each folder of a bundle source tree into one asset bundle and writes the
// manifest bundle (named after the platform folder) with every bundle's content hash and direct
// dependencies. A folder may hold bundle.json: {"dependencies": [...], "order": [...]}; the
// entries named in "order" come first, the rest follow sorted by path.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/net/AssetBundle.h"

namespace tools {

class BundlePacker {
public:
    // Writes <out>/<platform>/<bundle> for every folder and <out>/<platform>/<platform>; files
    // whose bytes did not change are left untouched, stale ones removed. A missing source
    // folder gives an empty manifest. False (with `error`) on any invalid input.
    static bool Pack(const std::string& source, const std::string& out, const std::string& platform,
                     std::string* error);

    // One folder as bundle bytes; its dependencies go to `dependencies`.
    static std::optional<std::vector<uint8_t>> PackFolder(const std::string& folder,
                                                          std::vector<std::string>* dependencies,
                                                          std::string* error);
    // The entry type a file gets from its top folder (scenes/, templates/, data/, sprites/,
    // audio/, text/) or else from its extension.
    static engine::AssetType TypeFor(const std::string& relativePath);
};

}  // namespace tools
