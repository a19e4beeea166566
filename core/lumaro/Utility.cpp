/*
 * Maps the configured player platform to its bundle folder name and strips folder and extension
 * from a path.
 */
#include "core/lumaro/Utility.h"

#include "platform/engine/io/Settings.h"

namespace dt {

std::string Utility::GetPlatformForAssetBundles() {
    std::string platform = engine::Settings::GetString("app.platform", "Android");
    if (platform == "Android") return "Android";
    if (platform == "IPhonePlayer") return "iOS";
    if (platform == "WebGLPlayer") return "WebGL";
    if (platform == "WindowsPlayer") return "Windows";
    if (platform == "OSXPlayer") return "OSX";
    return "";
}

std::string Utility::FileNameWithoutExtension(std::string_view path) {
    size_t slash = path.find_last_of("/\\");
    std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // Only the last dot counts and a leading one is kept: "a/pack.v2.json" gives "pack.v2", while
    // ".json" stays ".json".
    size_t dot = file.find_last_of('.');
    if (dot != std::string_view::npos && dot > 0) file = file.substr(0, dot);
    return std::string(file);
}

}  // namespace dt
