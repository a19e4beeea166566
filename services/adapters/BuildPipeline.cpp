#include "services/adapters/BuildPipeline.h"

namespace Nimbrel::BuildPipeline {

const AdsMediation AdsMediation::None{"None", ""};
const AdsMediation AdsMediation::AdMofi{"AdMofi", "ADMOFI"};
const AdsMediation AdsMediation::HeyZap{"HeyZap", "HEYZAP"};
const AdsMediation AdsMediation::Admarvel{"Admarvel", "ADMARVEL"};
const std::vector<AdsMediation>& AdsMediation::AllTypes() {
    static const std::vector<AdsMediation> all{None, AdMofi, HeyZap, Admarvel};
    return all;
}

const GameServicesMediation GameServicesMediation::None{"None", ""};
const GameServicesMediation GameServicesMediation::GooglePlayGameServices{"GooglePlayGameServices", "GPGS"};
const GameServicesMediation GameServicesMediation::GameCenter{"GameCenter", "GAMECENTER"};
const std::vector<GameServicesMediation>& GameServicesMediation::AllTypes() {
    static const std::vector<GameServicesMediation> all{None, GooglePlayGameServices, GameCenter};
    return all;
}

const BuildType BuildType::Free{"Free", "ADS & NO IAP ", "FREE"};
const BuildType BuildType::Fremium{"Fremium", "ADS & IAP", "FREMIUM"};
const BuildType BuildType::Paid{"Paid", "NO ADS & NO IAP", "PAID"};
const BuildType BuildType::Premium{"Premium", "IAP & NO ADS", "PREMIUM"};
const BuildType BuildType::None{"None", "Freebee, you are the boss!", ""};
const std::vector<BuildType>& BuildType::AllTypes() {
    static const std::vector<BuildType> all{Free, Fremium, Paid, Premium, None};
    return all;
}

const BuildStore BuildStore::GooglePlay{"GooglePlay", "GOOGLEPLAY"};
const BuildStore BuildStore::Amazon{"Amazon", "AMAZON"};
const BuildStore BuildStore::AppStore{"AppStore", "APPSTORE"};
const BuildStore BuildStore::WindowsStore{"WindowsStore", "WINDOWSSTORE"};
const BuildStore BuildStore::Unknown{"NONE", "NONE"};
const std::vector<BuildStore>& BuildStore::AllTypes() {
    static const std::vector<BuildStore> all{GooglePlay, Amazon, AppStore, WindowsStore, Unknown};
    return all;
}

const BuildPlatform BuildPlatform::iOS{"Apple iOS", {BuildStore::AppStore}};
const BuildPlatform BuildPlatform::Android{"Google Android", {BuildStore::GooglePlay, BuildStore::Amazon}};
const BuildPlatform BuildPlatform::WinRT{"Windows RT", {BuildStore::WindowsStore}};
const BuildPlatform BuildPlatform::Unknown{"Unknown", {BuildStore::Unknown}};
const std::vector<BuildPlatform>& BuildPlatform::AllPlatforms() {
    static const std::vector<BuildPlatform> all{iOS, Android, WinRT, Unknown};
    return all;
}

}  // namespace Nimbrel::BuildPipeline
