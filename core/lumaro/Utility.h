// Utility: the asset-bundle platform folder and small name helpers of the framework.
#pragma once

#include <string>
#include <string_view>

namespace dt {

class Utility {
public:
    // The folder of the running platform on the content server: Android → "Android", iPhone →
    // "iOS", web player → "WebGL", Windows player → "Windows", macOS player → "OSX", any other
    // platform → "". The platform is the setting "app.platform" ("Android" when unset).
    static std::string GetPlatformForAssetBundles();
    // "templates/MissionDB_Live.json" → "MissionDB_Live".
    static std::string FileNameWithoutExtension(std::string_view path);
};

}  // namespace dt
