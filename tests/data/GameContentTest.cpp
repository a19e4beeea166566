// The game's data templates and bundle templates load through the data field tables without a
// complaint about a field of this layer.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/engine/Templates.h"
#include "tests/data/GameDataFixture.h"

namespace {

class GameContent : public datatest::GameDataTest {};

TEST_F(GameContent, DataTemplatesLoadWithEveryField) {
    const char* builtIn[] = {"MissionDB_BuiltIn", "ChapterDB_City",     "ChapterDB_Desert",
                             "CharDB_BuiltIn",    "GameDataManagers",   "GameHeroManager",
                             "Hero_Agent_0",      "Hero_Agent_1",       "Hero_Cop_0",
                             "Hero_Rouge_0",      "Hero_PickableProps", "UpgradeShowcase_Gun"};
    for (const char* name : builtIn) EXPECT_NE(engine::Templates::Get(name), nullptr) << name;
    const char* bundled[][2] = {{"infodb", "MissionDB_Live"},
                                {"charinfodb", "CharDB_Live"},
                                {"chapter2db", "ChapterDB_Harbour"},
                                {"char_cop_1", "Hero_Cop_1"},
                                {"char_rouge_1", "Hero_Rouge_1"}};
    for (auto& b : bundled) {
        std::ifstream in(std::string(DT_SOURCE_DIR) + "/content/bundles/" + b[0] + "/templates/" + b[1] +
                         ".json");
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_NE(engine::Templates::Load(b[1], text.str(), b[0]), nullptr) << b[1];
    }
    for (auto& line : logs().Lines()) {
        if (line.text.find("Content:") == std::string::npos) continue;
        // Components of the gameplay and sound layers are not registered here.
        if (line.text.find("unknown component type") != std::string::npos) continue;
        ADD_FAILURE() << line.text;
    }
}

}  // namespace
