// Nimbrel::BuildPipeline: the variants a build can be made for (ad mediation, game services, build
// type, store, platform), each with a display name and a compile-time define symbol made of the
// table's prefix and a code. An entry named "None" has no symbol. Nothing in the game reads them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Nimbrel::BuildPipeline {

// A table entry; Prefix is the table's DefinePrefix.
template <const std::string_view& Prefix>
class BuildEntry {
public:
    BuildEntry(std::string name, std::string_view code) : mName(std::move(name)) { SetDefineSymbol(code); }
    const std::string& Name() const { return mName; }
    const std::string& DefineSymbol() const { return mDefineSymbol; }
    // Stores the prefix + `code`; an empty code means no symbol.
    void SetDefineSymbol(std::string_view code) {
        mDefineSymbol = code.empty() ? std::string() : std::string(Prefix) + std::string(code);
    }

private:
    std::string mName;
    std::string mDefineSymbol;
};

inline constexpr std::string_view kAdsPrefix = "ADS_";
inline constexpr std::string_view kGameServicesPrefix = "GAMESEVICES_";
inline constexpr std::string_view kBuildTypePrefix = "TYPE_";
inline constexpr std::string_view kStorePrefix = "STORE_";

struct AdsMediation : BuildEntry<kAdsPrefix> {
    using BuildEntry::BuildEntry;
    static constexpr std::string_view DefinePrefix = kAdsPrefix;
    static const AdsMediation None, AdMofi, HeyZap, Admarvel;
    static const std::vector<AdsMediation>& AllTypes();
};

struct GameServicesMediation : BuildEntry<kGameServicesPrefix> {
    using BuildEntry::BuildEntry;
    static constexpr std::string_view DefinePrefix = kGameServicesPrefix;
    static const GameServicesMediation None, GooglePlayGameServices, GameCenter;
    static const std::vector<GameServicesMediation>& AllTypes();
};

struct BuildType : BuildEntry<kBuildTypePrefix> {
    BuildType(std::string name, std::string description, std::string_view code)
        : BuildEntry(std::move(name), code), Description(std::move(description)) {}
    static constexpr std::string_view DefinePrefix = kBuildTypePrefix;
    std::string Description;
    static const BuildType Free, Fremium, Paid, Premium, None;
    static const std::vector<BuildType>& AllTypes();
};

struct BuildStore : BuildEntry<kStorePrefix> {
    using BuildEntry::BuildEntry;
    static constexpr std::string_view DefinePrefix = kStorePrefix;
    static const BuildStore GooglePlay, Amazon, AppStore, WindowsStore, Unknown;
    static const std::vector<BuildStore>& AllTypes();
};

struct BuildPlatform {
    std::string Name;
    std::vector<BuildStore> Stores;
    static const BuildPlatform iOS, Android, WinRT, Unknown;
    static const std::vector<BuildPlatform>& AllPlatforms();
};

}  // namespace Nimbrel::BuildPipeline
