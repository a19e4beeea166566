// Shared fixture of the economy tests: the start-up managers on one object, loaded as a scene so
// every creation hook runs in the engine's order, and helpers to restart the game on the same data.
#pragma once

#include <string>

#include "data/EconomyTypes.h"
#include "platform/engine/Clock.h"
#include "platform/engine/ComponentType.h"
#include "services/CommonAnalyticAdapter.h"
#include "services/ServicesTypes.h"
#include "tests/support/Driver.h"
#include "tests/support/TestEnv.h"

namespace datatest {

class DataTest : public dttest::DtTest {
protected:
    DataTest() {
        dt::RegisterServicesTypes();
        dt::RegisterEconomyTypes();
    }
    // (Re)starts the game with fresh managers on the same data folder and preferences.
    void Launch(const std::string& extraComponents = "") {
        // A restart: the previous run's managers are gone before the new ones wake.
        while (engine::GameObject* old = driver.Find("Managers")) engine::DestroyImmediate(old);
        driver.LoadSceneText(R"({"objects": [{"id": 1, "name": "Managers", "components": [
            {"type": "CommonAnalyticAdapter"},
            {"type": "SaveDBManager", "_maxUpgrades": 6, "_noOfMissionTypes": 5},
            {"type": "CurrencyManager"},
            {"type": "XPManager", "_XPDataContainerList": [
                {"_XpValue": 100, "_XpReward": 5}, {"_XpValue": 200, "_XpReward": 7},
                {"_XpValue": 300, "_XpReward": 9}]})" +
                             extraComponents + "]}]}");
    }
    std::string SaveFile() const { return env.DataDir() + "/LOCAL_SAVEDB.bin"; }
    dttest::Driver driver{world};
};

}  // namespace datatest
