// Serves the game's own bundles on loopback: a copy of content/bundles (changed first by
// `customise`, which gets the copy's folder) packed for "Android" into <workDir>/served and served
// by the content server under `prefix` (the bundle manager's path). Null, with `error`, when the
// packing or the server failed. ServeHostileMissionDb's customiser puts a template set (see
// ContentBombs.h) under the mission database object of "infodb".
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "tools/content-server/ContentServer.h"

namespace dttest {

std::unique_ptr<tools::ContentServer> ServeGameBundles(
    const std::string& workDir, const std::string& prefix,
    const std::function<void(const std::string& src)>& customise, std::string* error);

// Writes the templates into infodb and makes `first` the one child of the mission database object.
void PutUnderMissionDb(const std::string& src, const std::map<std::string, std::string>& templates,
                       const std::string& first);

}  // namespace dttest
