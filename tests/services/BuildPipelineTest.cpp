/*
 * Pins the names, define symbols and order of the entries in the build tables, so that a renamed,
 * moved or added entry is noticed here.
 */
#include "services/adapters/BuildPipeline.h"

#include <gtest/gtest.h>

using namespace Nimbrel::BuildPipeline;

TEST(BuildPipeline, TablesNameTheirEntriesAndSymbols) {
    ASSERT_EQ(AdsMediation::AllTypes().size(), 4u);
    EXPECT_EQ(AdsMediation::AllTypes()[1].Name(), "AdMofi");
    EXPECT_EQ(AdsMediation::AllTypes()[1].DefineSymbol(), "ADS_ADMOFI");
    // An empty symbol means there is nothing to define. The None entries checked here have one,
    // but the unknown store doesn't: its symbol is STORE_NONE.
    EXPECT_EQ(AdsMediation::None.DefineSymbol(), "");
    EXPECT_EQ(GameServicesMediation::GooglePlayGameServices.DefineSymbol(), "GAMESEVICES_GPGS");
    EXPECT_EQ(BuildType::Free.Description, "ADS & NO IAP ");
    EXPECT_EQ(BuildType::Premium.DefineSymbol(), "TYPE_PREMIUM");
    EXPECT_EQ(BuildType::AllTypes().back().Name(), "None");
    EXPECT_EQ(BuildType::None.DefineSymbol(), "");
    EXPECT_EQ(BuildStore::Unknown.Name(), "NONE");
    EXPECT_EQ(BuildStore::Unknown.DefineSymbol(), "STORE_NONE");
    ASSERT_EQ(BuildPlatform::AllPlatforms().size(), 4u);
    EXPECT_EQ(BuildPlatform::AllPlatforms()[1].Name, "Google Android");
    EXPECT_EQ(BuildPlatform::Unknown.Stores.size(), 1u);
    EXPECT_EQ(BuildPlatform::Unknown.Stores[0].Name(), "NONE");
}
