// The saved-progress file as a person inspects it: tools/nrbf-dump shows the record classes and
// their member names in file order.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>

#include "data/CurrencyManager.h"
#include "data/SaveDBManager.h"
#include "tests/data/DataFixture.h"

namespace {

// An ordered_json iterates in the order of the parsed text, so the result shows the field order of
// the dump; a plain nlohmann::json would sort the keys and hide it.
std::vector<std::string> Keys(const nlohmann::ordered_json& o) {
    std::vector<std::string> keys;
    for (auto it = o.begin(); it != o.end(); ++it) keys.push_back(it.key());
    return keys;
}

class SaveFileDump : public datatest::DataTest {
protected:
    // Runs the built dump tool through the shell and collects its standard output. The error
    // stream is dropped and the exit status ignored, so a tool that cannot start shows up as an
    // empty string, which the test checks before parsing.
    std::string Dump(const std::string& file) {
        std::string cmd = std::string(DT_BINARY_DIR) + "/tools/nrbf-dump '" + file + "' 2>/dev/null";
        std::string out;
        if (FILE* p = popen(cmd.c_str(), "r")) {
            char buf[4096];
            size_t n;
            while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
            pclose(p);
        }
        return out;
    }
};

TEST_F(SaveFileDump, ShowsTheRecordClassesAndFieldNames) {
    Launch();
    dt::SaveDBManager* save = dt::SaveDBManager::Instance();
    // The shape comes before the progress update, because an index outside it is logged and
    // ignored.
    save->initChapterDataSaving(2, 5);
    save->initCharDataSaving(3);
    save->updateLastPlayedChapterMissionsPlayed(0, 0, 4);
    // Comes last so that the file written with it holds the mission progress as well as the 250
    // checked below.
    dt::CurrencyManager::Instance()->incrementInGameCurrency(250);

    const std::string text = Dump(SaveFile());
    ASSERT_FALSE(text.empty());
    // With exceptions switched off, malformed text gives a discarded value, and the next assertion
    // can print that text.
    const auto j = nlohmann::ordered_json::parse(text, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << text;
    EXPECT_EQ(j["$class"], "SaveDataInfo");
    // Comparing vectors checks the order of the fields as well as their names.
    EXPECT_EQ(Keys(j), (std::vector<std::string>{"$class", "$library", "coins", "currentRole", "subRole",
                                                 "chaptersUnlocked", "gameXP", "inGameCurrency",
                                                 "premiumCurrency", "lastChapterPlayed", "characterRoles"}));
    EXPECT_EQ(j["inGameCurrency"], 250);
    const auto& chapter = j["lastChapterPlayed"][0];
    EXPECT_EQ(chapter["$class"], "LastChapterPlayedStructure");
    const auto& slot = chapter["missionsTypesPlayed"][0];
    EXPECT_EQ(slot["$class"], "LastChapterPlayedSubCategory");
    // The 4 passed to the update lands in maxMissionsPlayed, while lastMissionPlayed keeps 0.
    EXPECT_EQ(slot["lastMissionPlayed"], 0);
    EXPECT_EQ(slot["maxMissionsPlayed"], 4);
    const auto& career = j["characterRoles"][0];
    EXPECT_EQ(career["$class"], "SaveDataStructure");
    EXPECT_EQ(career["name"], "Roles");
    EXPECT_EQ(Keys(career), (std::vector<std::string>{"$class", "$library", "name", "characterList",
                                                      "charLevel", "isCharacterPurchased"}));
    const auto& character = career["characterList"][1];
    EXPECT_EQ(character["$class"], "SaveCharStructure");
    EXPECT_EQ(Keys(character),
              (std::vector<std::string>{"$class", "$library", "gunPower", "gunRange", "gunZoom",
                                        "gunStability", "gunClipSize", "gunMeleePower", "availabilityState",
                                        "upgrades", "chaptersPlayed"}));
    // The field is present with a null value, so it still counts in the key list above.
    EXPECT_TRUE(character["chaptersPlayed"].is_null());
    EXPECT_EQ(character["upgrades"].size(), 6u);
    EXPECT_EQ(character["upgrades"][5]["$class"], "SaveUpgradeStructure");
    EXPECT_EQ(character["upgrades"][5]["upgradeLevel"], 0);
}

}  // namespace
