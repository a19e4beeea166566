// Fixture of the game-data tests: the game's own start-up objects (the "GameDataManagers" and
// "GameHeroManager" templates of content/templates) loaded as a scene, a restart that drops every
// persistent object first, and a content server on loopback serving the game's bundles plus small
// fixture scenes for chapter 2's environment and missions.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "core/lumaro/BundleManager.h"
#include "data/DataComponents.h"
#include "data/EconomyTypes.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/io/Settings.h"
#include "platform/engine/net/AssetBundle.h"
#include "services/ServicesTypes.h"
#include "tests/support/BundleServer.h"
#include "tests/support/Driver.h"
#include "tests/support/TestEnv.h"
#include "tools/content-server/ContentServer.h"

namespace datatest {

class GameDataTest : public dttest::DtTest {
protected:
    GameDataTest() {
        dt::RegisterServicesTypes();
        dt::RegisterEconomyTypes();
        dt::RegisterDataComponents();
    }
    ~GameDataTest() override {
        DropPersistent();
        if (server) server->Stop();
    }

    void Launch() {
        driver.LoadSceneText(R"({"objects": [
            {"id": 1, "name": "Services", "components": [{"type": "CommonAnalyticAdapter"}]},
            {"id": 2, "template": "GameDataManagers"},
            {"id": 3, "template": "GameHeroManager"}]})");
    }
    // A restart in the same process: everything kept across loads goes, then the start-up again.
    void Restart() {
        DropPersistent();
        Launch();
    }
    void DropPersistent() {
        for (auto* r : world.PersistentScene()->GetRootGameObjects()) engine::DestroyImmediate(r);
        engine::AssetBundle::UnloadAllAssetBundles();
    }

    // Packs the game's bundles with fixture scenes for chapter 2 and serves them on loopback.
    // `customise` may change the bundle sources (a copy of content/bundles) before they are packed.
    void StartServer(const std::function<void(const std::string& src)>& customise = {}) {
        std::string error;
        server = dttest::ServeGameBundles(
            env.DataDir(), dt::BundleManager::kDefaultBundlePath,
            [&](const std::string& src) {
                if (customise) customise(src);
                Scene(src, "env_harbour", "Env_Harbour", {});
                for (std::string m :
                     {"harbour_agent_00", "harbour_agent_01", "harbour_agent_02", "harbour_boss_00",
                      "harbour_rougue_00", "harbour_rougue_01", "harbour_cop_00", "harbour_cop_01",
                      "harbour_daily_00", "harbour_daily_01"})
                    Scene(src, m, "Scene_" + m, {"env_harbour"});
            },
            &error);
        ASSERT_TRUE(server) << error;
        engine::Settings::Set("content.server", server->BaseUrl());
    }
    int Requests(const std::string& bundle) const {
        return server->RequestCount(std::string(dt::BundleManager::kDefaultBundlePath) + "/Android/" +
                                    bundle);
    }

    // Frames until `done`; the short sleep only lets the loopback server answer.
    template <class F>
    bool Frames(F done) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < end) {
            driver.Step();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    void SomeFrames(int n) {
        for (int i = 0; i < n; ++i) {
            driver.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    std::unique_ptr<tools::ContentServer> server;
    dttest::Driver driver{world};

private:
    static void Scene(const std::string& src, const std::string& bundle, const std::string& scene,
                      const std::vector<std::string>& deps) {
        namespace fs = std::filesystem;
        fs::create_directories(src + "/" + bundle + "/scenes");
        std::ofstream(src + "/" + bundle + "/scenes/" + scene + ".json")
            << R"({"objects": [{"name": "In)" << scene << R"("}]})";
        std::string d;
        for (auto& x : deps) d += (d.empty() ? "\"" : ",\"") + x + "\"";
        std::ofstream(src + "/" + bundle + "/bundle.json") << R"({"dependencies": [)" << d << "]}";
    }
};

}  // namespace datatest
