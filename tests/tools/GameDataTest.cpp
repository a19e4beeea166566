// GameData: the constraints the game's authored data must keep. Every chapter, character, upgrade
// and economy table under content/ is read as plain JSON and checked, so a broken edit fails here
// before the game ever loads it.
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const fs::path kContent = fs::path(DT_SOURCE_DIR) / "content";
// Slot names are compared letter for letter with the data, so ROUGUE here and ROUGE among the
// roles below must each stay spelled as the content has them. The position in this list is also
// the slot's index in a chapter.
const std::vector<std::string> kSlotOrder = {"AGENT", "BOSS", "ROUGUE", "COP", "DAILY"};
const std::vector<std::string> kRoles = {"AGENT", "COP", "ROUGE"};
// This list and kStatFields further down run in parallel: a stat's index here picks its field
// there, so the two must be reordered together. kItemStats has an order of its own; its second
// entry, GUN_STABILITY, is at index 3 here.
const std::vector<std::string> kStats = {"GUN_POWER",     "GUN_RANGE",    "GUN_ZOOM",
                                         "GUN_STABILITY", "GUN_CLIPSIZE", "GUN_MELEE_POWER"};
// Upgrade items in the order the game restores them, with the stat each raises.
const std::vector<std::string> kItemStats = {"GUN_POWER", "GUN_STABILITY", "GUN_MELEE_POWER",
                                             "GUN_RANGE", "GUN_ZOOM",      "GUN_CLIPSIZE"};
// Character record field names in the order of the stats above.
const std::vector<std::string> kStatFields = {"gunPower",     "gunRange",    "gunZoom",
                                              "gunStability", "gunClipSize", "gunMeleePower"};
constexpr int kLanguages = 2;  // English, Hinglish

// A file that is missing or does not parse is recorded as a failure, and an empty object is
// returned so that a caller scanning many files can go on to the next.
json Load(const fs::path& p) {
    std::ifstream in(p);
    if (!in) {
        ADD_FAILURE() << "cannot open " << p;
        return json::object();
    }
    // The last argument turns parse exceptions off; bad text gives a discarded value instead,
    // which is tested below.
    json j = json::parse(in, nullptr, false);
    if (j.is_discarded()) {
        ADD_FAILURE() << p << " is not valid JSON";
        return json::object();
    }
    return j;
}

// Covers the templates and bundles folders with all their subfolders, including each bundle.json;
// scenes and clips are not scanned. Directory order is unspecified, so the paths are sorted to
// give failures in the same order on each run.
std::vector<fs::path> AllJsonFiles() {
    std::vector<fs::path> out;
    for (const char* dir : {"templates", "bundles"})
        for (auto& e : fs::recursive_directory_iterator(kContent / dir))
            if (e.is_regular_file() && e.path().extension() == ".json") out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

// The bundle folder a file belongs to, or empty for build content.
std::string BundleOf(const fs::path& file) {
    // The first part of the path relative to the bundles folder is the bundle's name:
    // bundles/char_cop_1/templates/Hero_Cop_1.json gives "char_cop_1". A file under templates
    // gives a path that starts with "..", and so an empty name.
    auto rel = fs::relative(file, kContent / "bundles");
    if (rel.empty() || *rel.begin() == "..") return {};
    return rel.begin()->string();
}

// Parents come before their children, and children in file order. The gun test below depends on
// this order.
void ForEachObject(const json& o, const std::function<void(const json&)>& fn) {
    fn(o);
    if (o.contains("children"))
        for (auto& c : o["children"]) ForEachObject(c, fn);
}

// The result points into the object passed in, so that JSON must stay alive and unchanged while
// the pointer is used. Only the object's own components are searched, not those of its children.
const json* FindComponent(const json& o, const std::string& type) {
    if (!o.contains("components")) return nullptr;
    for (auto& c : o["components"])
        if (c.value("type", "") == type) return &c;
    return nullptr;
}

// The fields of the first component of `type` on the root object of a template file.
json RootFields(const fs::path& file, const std::string& type) {
    json doc = Load(file);
    if (!doc.contains("objects") || doc["objects"].empty()) {
        ADD_FAILURE() << file << " holds no object";
        return json::object();
    }
    const json* c = FindComponent(doc["objects"][0], type);
    if (!c) {
        ADD_FAILURE() << file << " root has no " << type;
        return json::object();
    }
    // Returned by value, because the document that c points into is destroyed at the end of this
    // function.
    return (*c)["fields"];
}

// Visit every (key, value) pair in a JSON value, depth first.
void Walk(const json& j, const std::function<void(const std::string&, const json&)>& fn) {
    // Array items have no key, so fn is not called for the items themselves, but pairs inside them
    // are still visited. A pair is reported before its contents: for {"a": [{"b": 1}]} the calls
    // are a, then b.
    if (j.is_object()) {
        for (auto& [k, v] : j.items()) {
            fn(k, v);
            Walk(v, fn);
        }
    } else if (j.is_array()) {
        for (auto& v : j) Walk(v, fn);
    }
}

// A decimal integer as the game parses it: digits only, an optional leading minus, in int range.
bool IsDecimalInt(const std::string& s) {
    // The index of the first digit: 1 after a minus sign, otherwise 0.
    size_t i = (!s.empty() && s[0] == '-') ? 1 : 0;
    // Rejects "" and a lone "-". The limit of 10 digits is enough for any int and keeps stoll
    // below from running out of range; a text such as "2147483648" passes here and is turned down
    // by the range check at the end.
    if (i == s.size() || s.size() - i > 10) return false;
    for (size_t k = i; k < s.size(); ++k)
        if (s[k] < '0' || s[k] > '9') return false;
    long long v = std::stoll(s);
    return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

struct Chapter {
    std::string file;
    json fields;
};

// The position in this list is the chapter's number, and tests below index by it: the tutorial
// test takes entry 0, and the naming test treats entries from 2 on differently. A new chapter
// belongs at the end, with a new row in the mission counts.
std::vector<Chapter> Chapters() {
    return {{"templates/ChapterDB_City.json",
             RootFields(kContent / "templates/ChapterDB_City.json", "ChapterDBInfo")},
            {"templates/ChapterDB_Desert.json",
             RootFields(kContent / "templates/ChapterDB_Desert.json", "ChapterDBInfo")},
            {"bundles/chapter2db/templates/ChapterDB_Harbour.json",
             RootFields(kContent / "bundles/chapter2db/templates/ChapterDB_Harbour.json", "ChapterDBInfo")}};
}

json LiveCharDB() {
    return RootFields(kContent / "bundles/charinfodb/templates/CharDB_Live.json", "CharDBInfo");
}
json BuiltInCharDB() {
    return RootFields(kContent / "templates/CharDB_BuiltIn.json", "CharDBInfo");
}
// Gathers the fields of the root object's components under their type names, so a test can write
// m["EnergyManager"]["maxEnergy"]. If a type appeared twice, the later component would replace the
// earlier one.
json Managers() {
    json doc = Load(kContent / "templates/GameDataManagers.json");
    std::map<std::string, json> m;
    json out = json::object();
    for (auto& c : doc["objects"][0]["components"]) out[c.value("type", "")] = c["fields"];
    return out;
}

}  // namespace

TEST(GameData, ChaptersKeepTheFixedSlotOrderAndMissionCounts) {
    // One row for each chapter and one column for each slot, in the order of kSlotOrder: the first
    // chapter has 27 AGENT missions and 2 BOSS missions. Adding or removing a mission means
    // changing its number here.
    const std::vector<std::vector<size_t>> counts = {{27, 2, 3, 3, 3}, {6, 2, 3, 3, 3}, {3, 1, 2, 2, 2}};
    auto chapters = Chapters();
    ASSERT_EQ(chapters.size(), counts.size());
    for (size_t c = 0; c < chapters.size(); ++c) {
        SCOPED_TRACE(chapters[c].file);
        const json& slots = chapters[c].fields["MissionTypes"];
        ASSERT_LE(slots.size(), 5u);
        // Must hold before the loop, which uses the same index for the slots, kSlotOrder and the
        // counts.
        ASSERT_EQ(slots.size(), kSlotOrder.size());
        for (size_t s = 0; s < slots.size(); ++s) {
            EXPECT_EQ(slots[s]["name"], kSlotOrder[s]);
            EXPECT_EQ(slots[s]["missionName"], kSlotOrder[s]);
            EXPECT_FALSE(slots[s]["actualMissionTypeName"].get<std::string>().empty());
            EXPECT_EQ(slots[s]["missions"].size(), counts[c][s]) << kSlotOrder[s];
        }
        EXPECT_FALSE(slots[4]["missions"].empty()) << "every DAILY slot needs a mission";
    }
}

TEST(GameData, TutorialMissionsAreOpenToTheFirstHero) {
    json agent = Chapters()[0].fields["MissionTypes"][0]["missions"];
    // Missions are numbered from 0, so mission 26 exists only if the list holds at least 27.
    ASSERT_GT(agent.size(), 26u) << "mission 26 plays the story video";
    // The first three missions may ask for no particular role and no stats, and cost one energy
    // each. The cost is compared as the text "1", so a plain number would fail.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(agent[i]["charCondition"], "NONE") << i;
        EXPECT_TRUE(agent[i]["recommendations"].empty()) << i;
        EXPECT_EQ(agent[i]["CostInEnergy"], "1") << i;
    }
}

// Scene names are built from place, slot and mission index, and must match the data exactly.
// Changing the order of missions in a chapter therefore means renaming their scenes too.
TEST(GameData, ScenesFollowTheNamingScheme) {
    const std::vector<std::string> places = {"City", "Desert", "Harbour"};
    const std::vector<std::string> labels = {"Agent", "Boss", "Rougue", "Cop", "Daily"};
    auto chapters = Chapters();
    for (size_t c = 0; c < chapters.size(); ++c) {
        std::string env = "Env_" + places[c];
        for (size_t s = 0; s < kSlotOrder.size(); ++s) {
            const json& missions = chapters[c].fields["MissionTypes"][s]["missions"];
            for (size_t m = 0; m < missions.size(); ++m) {
                // Pads to two digits: mission 3 gives "03" and mission 12 gives "12", so the
                // fourth AGENT mission of the first chapter is "City_Agent_03".
                std::string num = (m < 10 ? "0" : "") + std::to_string(m);
                std::string scene = places[c] + "_" + labels[s] + "_" + num;
                // Names from the third chapter on are all lower case, for example
                // "harbour_boss_00". The environment name below follows the same rule.
                if (c >= 2) std::transform(scene.begin(), scene.end(), scene.begin(), ::tolower);
                EXPECT_EQ(missions[m]["missionSceneAssetBundleName"], scene);
            }
        }
        if (c >= 2) std::transform(env.begin(), env.end(), env.begin(), ::tolower);
        EXPECT_EQ(chapters[c].fields["environmentSceneAssetBundleName"], env);
    }
}

TEST(GameData, NumbersHeldAsTextAreDecimalIntegers) {
    // These keys are looked for at any depth in any scanned file. A new field that holds a number
    // as text is checked only once its name is added here.
    const std::set<std::string> textNumbers = {"CostInEnergy", "CompletionRewards",  "costInCoins",
                                               "premiumCost",  "premiumcostInCoins", "premiumcostInGold"};
    int seen = 0;
    for (auto& file : AllJsonFiles()) {
        Walk(Load(file), [&](const std::string& k, const json& v) {
            if (!textNumbers.count(k)) return;
            ++seen;
            // A failed ASSERT leaves only this lambda, so the walk goes on to the next pair, and
            // the text check below never runs on a value that is not a string.
            ASSERT_TRUE(v.is_string()) << file << ": " << k << " must be text";
            EXPECT_TRUE(IsDecimalInt(v.get<std::string>())) << file << ": " << k << " = '" << v << "'";
        });
    }
    // Without this the test would pass with nothing checked if the fields were renamed or the
    // files moved.
    EXPECT_GT(seen, 0);
}

// Uses maxEnergy from the energy manager's own data, so lowering the meter there shows up any
// mission that could no longer be paid for.
TEST(GameData, MissionEconomyStaysInsideTheMeter) {
    json m = Managers();
    const int maxEnergy = m["EnergyManager"]["maxEnergy"];
    for (auto& ch : Chapters()) {
        for (auto& slot : ch.fields["MissionTypes"]) {
            for (auto& mission : slot["missions"]) {
                SCOPED_TRACE(ch.file + " " + mission["name"].get<std::string>());
                // stoi throws on text that does not start with a number, which GoogleTest reports
                // as a failure of this test. The full form of the text is checked separately, in
                // NumbersHeldAsTextAreDecimalIntegers.
                int cost = std::stoi(mission["CostInEnergy"].get<std::string>());
                EXPECT_GE(cost, 1);
                EXPECT_LE(cost, maxEnergy) << "a mission must be affordable from a full meter";
                EXPECT_GT(std::stoi(mission["CompletionRewards"].get<std::string>()), 0);
                EXPECT_GT(mission["CompletionRewardsInXP"].get<int>(), 0);
            }
        }
    }
}

TEST(GameData, EveryTextListHasBothLanguages) {
    int lists = 0;
    for (auto& file : AllJsonFiles()) {
        Walk(Load(file), [&](const std::string& k, const json& v) {
            // With a start position of 0, rfind can match only at the beginning, so this is a test
            // for the "Loc_" prefix.
            if (k.rfind("Loc_", 0) != 0) return;
            ++lists;
            ASSERT_TRUE(v.is_array()) << file << ": " << k;
            ASSERT_EQ(v.size(), size_t(kLanguages)) << file << ": " << k;
            // The tips are nested one level deeper than the other texts: each language is an
            // object whose lostText is itself a list. The first language sets the number of tips
            // the others must have, which may not be zero.
            if (k == "Loc_lostTips") {
                size_t n = v[0]["lostText"].size();
                EXPECT_GT(n, 0u) << file;
                for (auto& lang : v) {
                    ASSERT_EQ(lang["lostText"].size(), n)
                        << file << ": tips differ in number between languages";
                    for (auto& tip : lang["lostText"]) EXPECT_FALSE(tip.get<std::string>().empty()) << file;
                }
            } else {
                for (auto& t : v) EXPECT_FALSE(t.get<std::string>().empty()) << file << ": " << k;
            }
        });
    }
    EXPECT_GT(lists, 0);
}

// Each text is stored twice, once plainly and once in a list with one entry per language. Entry 0
// is the English one, so an edit to an English text must be made in both places.
TEST(GameData, PlainTextsRepeatTheEnglishOnes) {
    const std::map<std::string, std::string> pairs = {{"Title", "Loc_title"},
                                                      {"Objective", "Loc_objective"},
                                                      {"description", "Loc_description"},
                                                      {"missionWinText", "Loc_missionWinText"},
                                                      {"missionLostText", "Loc_missionLostText"},
                                                      {"missionTargetText", "Loc_missionTargetText"}};
    for (auto& ch : Chapters())
        for (auto& slot : ch.fields["MissionTypes"])
            for (auto& m : slot["missions"]) {
                for (auto& [plain, loc] : pairs) EXPECT_EQ(m[plain], m[loc][0]) << m["name"] << " " << plain;
                // Here whole lists are compared, so the tips must match in number, order and
                // wording.
                EXPECT_EQ(m["lostTips"], m["Loc_lostTips"][0]["lostText"]) << m["name"];
            }
}

TEST(GameData, NoCheatSwitchIsOn) {
    int seen = 0;
    for (auto& file : AllJsonFiles())
        Walk(Load(file), [&](const std::string& k, const json& v) {
            // Matches the word anywhere in a key, with either a capital or a small first letter,
            // so a new switch is covered without being listed here.
            if (k.find("Cheat") == std::string::npos && k.find("cheat") == std::string::npos) return;
            ++seen;
            // Only the JSON value false is accepted; 0, null or the text "false" would fail.
            EXPECT_EQ(v, false) << file << ": " << k;
        });
    EXPECT_GT(seen, 0) << "the chapter manager's unlockLevelsCheat should be present and off";
}

// The live database has two characters for each role. The built-in one holds the first entries of
// the same lists, so a role and character index means the same character in both.
TEST(GameData, CareersHoldTwoCharactersEach) {
    json live = LiveCharDB()["characterRoles"];
    ASSERT_EQ(live.size(), kRoles.size());
    for (auto& role : live) EXPECT_EQ(role["characterList"].size(), 2u) << role["roleName"];

    // The built-in database holds the four built-in characters, exactly as the downloaded one does.
    json built = BuiltInCharDB()["characterRoles"];
    ASSERT_EQ(built.size(), kRoles.size());
    // Characters per role in the order of kRoles: both AGENT characters, but only the first COP
    // and the first ROUGE.
    const std::vector<size_t> builtCounts = {2, 1, 1};
    for (size_t r = 0; r < built.size(); ++r) {
        ASSERT_EQ(built[r]["characterList"].size(), builtCounts[r]);
        for (size_t c = 0; c < builtCounts[r]; ++c) {
            // The whole record is compared, so a change of price or stat in one database must be
            // repeated in the other.
            EXPECT_EQ(built[r]["characterList"][c], live[r]["characterList"][c]) << r << "," << c;
            EXPECT_EQ(built[r]["characterList"][c]["assetBundle"], "");
        }
        EXPECT_EQ(built[r]["roleName"], live[r]["roleName"]);
    }
}

TEST(GameData, CharacterPricesAndStatsAreCoherent) {
    json live = LiveCharDB()["characterRoles"];
    for (size_t r = 0; r < live.size(); ++r) {
        for (size_t c = 0; c < live[r]["characterList"].size(); ++c) {
            const json& ch = live[r]["characterList"][c];
            SCOPED_TRACE(ch["characterName"].get<std::string>());
            EXPECT_FALSE(ch["characterName"].get<std::string>().empty());
            EXPECT_FALSE(ch["otherInfo"].get<std::string>().empty());
            EXPECT_EQ(ch["availabilityState1"], 0);
            // The very first character is exempt from the price and unlock rules. For all others
            // the price after unlocking must be lower than the one before, in both currencies, and
            // the later coin price must stay above zero.
            if (r != 0 || c != 0) {
                EXPECT_GT(ch["characterPriceInCoins"].get<int>(),
                          ch["characterPriceInCoinsAfterUnlock"].get<int>());
                EXPECT_GT(ch["premiumcharacterPrice"].get<int>(),
                          ch["premiumcharacterPriceAfterUnlock"].get<int>());
                EXPECT_GT(ch["characterPriceInCoinsAfterUnlock"].get<int>(), 0);
                EXPECT_GE(ch["charUnlockChapter"].get<int>(), 0);
                EXPECT_LE(ch["charUnlockChapter"].get<int>(), 2);
            }
            for (auto& f : kStatFields) {
                // Builds the name of the matching maximum by raising the first letter and adding a
                // prefix: "gunPower" becomes "maxGunPower".
                std::string mx = "max" + std::string(1, char(std::toupper(f[0]))) + f.substr(1);
                EXPECT_GT(ch[f].get<double>(), 0) << f;
                // Strictly less, so that each stat leaves room for upgrades to raise it.
                EXPECT_LT(ch[f].get<double>(), ch[mx].get<double>()) << f;
            }
            EXPECT_LE(ch["maxGunZoom"].get<double>(), 1.0)
                << "the scope's field of view needs zoom within 0..1";
            // Holds for both characters of role 0 and the first of the other roles, four in all,
            // in line with the built-in counts above. The remaining two must name a bundle, and
            // that bundle must have its bundle.json.
            const bool builtIn = c == 0 || r == 0;
            std::string bundle = ch["assetBundle"];
            EXPECT_EQ(bundle.empty(), builtIn);
            if (!bundle.empty()) {
                EXPECT_TRUE(fs::exists(kContent / "bundles" / bundle / "bundle.json")) << bundle;
            }
        }
    }
}

namespace {
// role and sub are the indexes of the character's record in characterRoles and characterList,
// which tie a template file to its prices and stats.
struct Hero {
    int role, sub;
    fs::path file;
};
// The two files under bundles are the second COP and the second ROUGE, the same two whose records
// must name an asset bundle.
std::vector<Hero> Heroes() {
    return {{0, 0, kContent / "templates/Hero_Agent_0.json"},
            {0, 1, kContent / "templates/Hero_Agent_1.json"},
            {1, 0, kContent / "templates/Hero_Cop_0.json"},
            {1, 1, kContent / "bundles/char_cop_1/templates/Hero_Cop_1.json"},
            {2, 0, kContent / "templates/Hero_Rouge_0.json"},
            {2, 1, kContent / "bundles/char_rouge_1/templates/Hero_Rouge_1.json"}};
}
}  // namespace

// Ties two files together for each hero: the upgrade levels in the template and the start and
// maximum stats in the live character database. A change to an increment, a start value or a
// maximum has to keep the sum right across both.
TEST(GameData, UpgradesRaiseEachStatFromItsStartToItsMaximum) {
    json live = LiveCharDB()["characterRoles"];
    for (auto& h : Heroes()) {
        SCOPED_TRACE(h.file.string());
        const json& ch = live[h.role]["characterList"][h.sub];
        json items = RootFields(h.file, "CharAssetInfo")["upgrades"];
        ASSERT_EQ(items.size(), kItemStats.size());
        for (size_t u = 0; u < items.size(); ++u) {
            const json& levels = items[u]["upgradeLevels"];
            EXPECT_EQ(items[u]["itemLevel"], 0);
            EXPECT_FALSE(items[u]["Name"].get<std::string>().empty());
            ASSERT_EQ(levels.size(), 5u);
            double sum = 0;
            // Starting the prices at 0 makes the first level cost something, since prices must
            // strictly rise. Starting the times at -1 lets the first level have an arrival time
            // and skip cost of 0, as those need only not fall.
            int prevCoins = 0, prevDiamonds = 0, prevTime = -1, prevSkip = -1;
            for (auto& L : levels) {
                EXPECT_EQ(L["upgradeStat"], kItemStats[u]);
                sum += L["statIncrementVal"].get<double>();
                int coins = std::stoi(L["costInCoins"].get<std::string>());
                int diamonds = std::stoi(L["premiumCost"].get<std::string>());
                EXPECT_GT(coins, prevCoins);
                EXPECT_GT(diamonds, prevDiamonds);
                EXPECT_GE(L["arrivalTime"].get<int>(), prevTime);
                EXPECT_GE(L["arrivalTimeCost"].get<int>(), prevSkip);
                // Arrival times are in seconds, so no level may take longer than four hours, 14400
                // seconds.
                EXPECT_LE(L["arrivalTime"].get<int>(), 4 * 3600);
                prevCoins = coins, prevDiamonds = diamonds;
                prevTime = L["arrivalTime"], prevSkip = L["arrivalTimeCost"];
            }
            EXPECT_EQ(levels[0]["arrivalTime"], 0) << "the first level arrives at once";
            EXPECT_GT(levels[4]["arrivalTime"].get<int>(), 3600) << "the last level takes hours";
            // Goes from the item's stat to its record field through the shared index:
            // GUN_STABILITY is at 3 in kStats, which gives gunStability and then maxGunStability.
            size_t stat = std::find(kStats.begin(), kStats.end(), kItemStats[u]) - kStats.begin();
            double base = ch[kStatFields[stat]],
                   mx = ch["max" + std::string(1, char(std::toupper(kStatFields[stat][0]))) +
                           kStatFields[stat].substr(1)];
            // The start value plus all five increments must land on the maximum. The small
            // tolerance takes up rounding, as decimal fractions do not add up exactly in binary.
            EXPECT_NEAR(base + sum, mx, 1e-3) << kItemStats[u];
        }
    }
}

// Guards against a mission asking for a stat that no allowed character could reach even when fully
// upgraded.
TEST(GameData, BlockingRecommendationsCanBeReached) {
    json live = LiveCharDB()["characterRoles"];
    for (auto& ch : Chapters())
        for (auto& slot : ch.fields["MissionTypes"])
            for (auto& m : slot["missions"]) {
                std::string cond = m["charCondition"];
                // std::count serves as a membership test here; the condition must be NONE or one
                // of the three roles.
                ASSERT_TRUE(cond == "NONE" || std::count(kRoles.begin(), kRoles.end(), cond)) << cond;
                for (auto& rec : m["recommendations"]) {
                    auto it =
                        std::find(kStats.begin(), kStats.end(), rec["conditionElement"].get<std::string>());
                    ASSERT_NE(it, kStats.end()) << m["name"];
                    std::string f = kStatFields[it - kStats.begin()];
                    std::string mx = "max" + std::string(1, char(std::toupper(f[0]))) + f.substr(1);
                    // The highest maximum among the characters the mission allows. With COP only
                    // the two COP characters count, with NONE all of them do, and one character
                    // that can reach the value is enough.
                    double best = 0;
                    for (size_t r = 0; r < live.size(); ++r) {
                        // Relies on the roles in the database standing in the same order as
                        // kRoles.
                        if (cond != "NONE" && kRoles[r] != cond) continue;
                        for (auto& c : live[r]["characterList"]) best = std::max(best, c[mx].get<double>());
                    }
                    EXPECT_LE(rec["conditionValue"].get<double>(), best) << m["name"] << " " << *it;
                }
            }
}

// Pins settings that other data is built around. The five mission types match the length of
// kSlotOrder and the six upgrades match kItemStats, so these numbers have to change together.
TEST(GameData, ExperienceTableAndEnergySettings) {
    json m = Managers();
    const json& table = m["XPManager"]["_XPDataContainerList"];
    ASSERT_GE(table.size(), 30u);
    for (auto& row : table) {
        EXPECT_GT(row["_XpValue"].get<int>(), 0);
        EXPECT_GT(row["_XpReward"].get<int>(), 0);
    }
    EXPECT_EQ(m["EnergyManager"]["maxEnergy"], 10);
    EXPECT_EQ(m["EnergyManager"]["energyIncrementTimeInterval"], 300);
    EXPECT_EQ(m["EnergyManager"]["noOfEnergyDivision"], 10);
    EXPECT_EQ(m["SaveDBManager"]["_maxUpgrades"], 6);
    EXPECT_EQ(m["SaveDBManager"]["_noOfMissionTypes"], 5);
    const json& played = m["ChapterDBManager"]["chaptersPlayed"];
    // The record of played chapters needs one entry for each chapter, and each entry one place for
    // each of the five slots.
    EXPECT_EQ(played.size(), Chapters().size());
    for (auto& c : played) EXPECT_EQ(c["missionsTypesPlayed"].size(), 5u);
    const json& prefabs = m["CharDBManager"]["_CharacterPrefab"];
    // The list is laid out in blocks of six for each role, 3 x 6 = 18: AGENT starts at 0, COP at 6
    // and ROUGE at 12. The second character of a role follows its first, as at index 1.
    ASSERT_EQ(prefabs.size(), 18u);
    EXPECT_EQ(prefabs[0], "Hero_Agent_0");
    EXPECT_EQ(prefabs[1], "Hero_Agent_1");
    EXPECT_EQ(prefabs[6], "Hero_Cop_0");
    EXPECT_EQ(prefabs[12], "Hero_Rouge_0");
}

TEST(GameData, ChapterListsAgreeAndNameTheirBundles) {
    json built = RootFields(kContent / "templates/MissionDB_BuiltIn.json", "MissionDBInfo")["Chapters"];
    json live =
        RootFields(kContent / "bundles/infodb/templates/MissionDB_Live.json", "MissionDBInfo")["Chapters"];
    ASSERT_EQ(built.size(), 2u);
    ASSERT_EQ(live.size(), 3u);
    // The built-in list must be the start of the live one, so a chapter keeps its index whichever
    // list is in use.
    for (size_t c = 0; c < built.size(); ++c) EXPECT_EQ(built[c]["ChapterName"], live[c]["ChapterName"]);
    // Chapters after the two built-in ones come from bundles, so their bundle name must lead to a
    // real folder with a bundle.json.
    for (size_t c = 2; c < live.size(); ++c) {
        std::string b = live[c]["ChapterAssetBundle"];
        EXPECT_TRUE(fs::exists(kContent / "bundles" / b / "bundle.json")) << b;
    }
}

TEST(GameData, EveryReferencedTemplateExists) {
    // Fields whose value is the name of a template. A new field of this kind is not checked until
    // it is listed here.
    const std::set<std::string> templateFields = {"_Prefab",        "_PickableParentPrefab",
                                                  "_FPSHand",       "_UpgradeScreenFocusPointPrefab",
                                                  "_Particle",      "firstChar",
                                                  "secondChar",     "thirdChar",
                                                  "fourthChar",     "missionDBObjSingleChapter",
                                                  "firstChapterDB", "secondChapterDB",
                                                  "singlecharDB",   "_CharacterPrefab"};
    int seen = 0;
    for (auto& file : AllJsonFiles()) {
        std::string bundle = BundleOf(file);
        Walk(Load(file), [&](const std::string& k, const json& v) {
            if (!templateFields.count(k)) return;
            // A field may hold one name or a list of names; a single one is wrapped in a list so
            // that the loop below handles both.
            std::vector<json> names =
                v.is_array() ? std::vector<json>(v.begin(), v.end()) : std::vector<json>{v};
            for (auto& n : names) {
                // A null means that nothing is assigned, which is allowed and not counted.
                if (n.is_null()) continue;
                ++seen;
                std::string name = n;
                // A name may lead to the shared templates or to those of the same bundle. A
                // template that exists only in another bundle does not count as found.
                bool found = fs::exists(kContent / "templates" / (name + ".json")) ||
                             (!bundle.empty() &&
                              fs::exists(kContent / "bundles" / bundle / "templates" / (name + ".json")));
                EXPECT_TRUE(found) << file << ": " << k << " names missing template '" << name << "'";
            }
        });
    }
    EXPECT_GT(seen, 0);
}

TEST(GameData, ReferencesResolveInsideTheirFile) {
    // Fields that refer to an object by its id, set apart from those below that refer to a
    // Transform component, because the kind of target is checked too.
    const std::set<std::string> objectFields = {
        "_RightHandPropsParent", "_LeftHandParent", "_GoggleParent", "_Upgrades",
        "chapterDownloadBG",     "charImage",       "weaponList",    "_RHandObj"};
    const std::set<std::string> transformFields = {"_Parent", "_ParentTransform", "_Go"};
    for (auto& file : AllJsonFiles()) {
        // A bundle.json describes the bundle and holds no object tree, so the checks below do not
        // apply to it.
        if (file.filename() == "bundle.json") continue;
        SCOPED_TRACE(file.string());
        json doc = Load(file);
        ASSERT_TRUE(doc.contains("objects")) << "a template lists its objects";
        ASSERT_EQ(doc["objects"].size(), 1u) << "a template has one root";
        std::map<int64_t, std::string> ids;  // id -> "object" or component type
        for (auto& root : doc["objects"])
            ForEachObject(root, [&](const json& o) {
                ASSERT_TRUE(o.contains("id"));
                // emplace reports false when the id is already there. Objects and components share
                // one map, so an id must be unique across both kinds within a file.
                EXPECT_TRUE(ids.emplace(o["id"].get<int64_t>(), "object").second)
                    << "duplicate id " << o["id"];
                ASSERT_TRUE(o.contains("components"));
                const json& first = o["components"][0]["type"];
                EXPECT_TRUE(first == "Transform" || first == "RectTransform") << "the transform comes first";
                for (auto& c : o["components"]) {
                    // A component may go without an id, but then nothing can refer to it.
                    if (!c.contains("id")) continue;
                    EXPECT_TRUE(ids.emplace(c["id"].get<int64_t>(), c["type"].get<std::string>()).second)
                        << "duplicate id " << c["id"];
                }
            });
        // Runs after the ids of the whole file are known, since a reference may point to an object
        // that comes later.
        Walk(doc, [&](const std::string& k, const json& v) {
            bool obj = objectFields.count(k), trans = transformFields.count(k);
            if (!obj && !trans) return;
            std::vector<json> refs =
                v.is_array() ? std::vector<json>(v.begin(), v.end()) : std::vector<json>{v};
            for (auto& r : refs) {
                if (r.is_null()) continue;
                auto it = ids.find(r.get<int64_t>());
                ASSERT_NE(it, ids.end()) << k << " -> " << r;
                // An id that exists is not enough: an object field must not point to a component,
                // and a transform field must not point to an object or to another type,
                // RectTransform included.
                EXPECT_EQ(it->second, obj ? "object" : "Transform") << k;
            }
        });
    }
}

// The bones need only be present, so a model may have more, but the set of locator places must
// match exactly.
TEST(GameData, HeroModelsCarryTheirBonesAttachPointsAndProps) {
    const std::vector<std::string> bones = {
        "Root",     "Hips",      "Spine",    "Chest",        "Neck",           "Head",          "RightHand",
        "LeftHand", "RightFoot", "LeftFoot", "GoggleParent", "LeftHandParent", "RightHandProps"};
    const std::set<std::string> locations = {"DorvanHand",  "DorvanHandFinger", "DorvanRLeg", "DorvanRLegToe",
                                             "DorvanLLeg",  "DorvanLLegToe",    "DorvanLeg1", "DorvanLeg2",
                                             "DorvanLeg11", "DorvanLeg21"};
    for (auto& h : Heroes()) {
        SCOPED_TRACE(h.file.string());
        json root = Load(h.file)["objects"][0];
        std::set<std::string> names, found;
        std::map<int64_t, const json*> byId;
        ForEachObject(root, [&](const json& o) {
            names.insert(o["name"].get<std::string>());
            // These pointers lead into root, which must therefore stay alive and unchanged while
            // byId is in use.
            byId[o["id"].get<int64_t>()] = &o;
            if (const json* l = FindComponent(o, "Locator")) found.insert((*l)["fields"]["_ThisLocation"]);
        });
        for (auto& b : bones) EXPECT_TRUE(names.count(b)) << b;
        EXPECT_EQ(found, locations);
        for (const char* t : {"HeroIndividualData", "CharAssetInfo", "SFXEventReceiver",
                              "AnimationEventReceiverParticleEffectsDorvan"})
            EXPECT_TRUE(FindComponent(root, t)) << t;
        json hid = (*FindComponent(root, "HeroIndividualData"))["fields"];
        // Looking up an id that is not in the map adds a null pointer, which the assertion on the
        // next line catches before it is followed.
        const json* props = byId[hid["_RightHandPropsParent"].get<int64_t>()];
        ASSERT_TRUE(props);
        const json* ppd = FindComponent(*props, "PropsPositionData");
        ASSERT_TRUE(ppd) << "the right-hand props object carries the prop positions";
        // Each of the three places needs both the prop to show and the parent to hang it on.
        for (const char* loc : {"_GunLoaction", "_BraceletLocation", "_MeleeLocation"}) {
            EXPECT_FALSE((*ppd)["fields"][loc]["_Prefab"].is_null()) << loc;
            EXPECT_FALSE((*ppd)["fields"][loc]["_Parent"].is_null()) << loc;
        }
        EXPECT_FALSE(hid["_CharacterAvatar"].get<std::string>().empty());
    }
}

TEST(GameData, GunsPutTheSightAndMuzzleWhereTheScopedViewLooks) {
    for (const char* g : {"Gun_Sniper", "Gun_ShotGun", "Gun_Pistol"}) {
        json root = Load(kContent / "templates" / (std::string(g) + ".json"))["objects"][0];
        std::vector<std::string> order;
        // Names are gathered parent first, with the root at index 0. Putting a new object ahead of
        // the locators would move them off indexes 2 and 3 and fail the checks below.
        ForEachObject(root, [&](const json& o) { order.push_back(o["name"]); });
        ASSERT_GE(order.size(), 4u) << g;
        EXPECT_EQ(order[2], "Locator") << g;
        EXPECT_EQ(order[3], "Locator_Bullet") << g;
    }
}

// A prop held in the hand is small: no part of it is a primitive of about its own unit size (a
// gun whose root carried the barrel at scale 1 filled the third-person view).
TEST(GameData, HandPropsAreHandSized) {
    size_t checked = 0;
    for (auto& e : fs::directory_iterator(kContent / "templates")) {
        std::string name = e.path().stem().string();
        // Props are picked out by the start of the file name, so a new kind of prop with another
        // prefix has to be added here to be checked.
        if (!name.starts_with("Gun_") && !name.starts_with("Melee_") && !name.starts_with("Bracelet_") &&
            !name.starts_with("NpcProp_"))
            continue;
        // Scales multiply on the way down: a part at 0.8 under a parent at 0.5 counts as 0.4 and
        // passes. The scale is passed by value, so one branch does not affect its siblings. A
        // std::function is used because a lambda cannot call itself by name.
        std::function<void(const json&, glm::vec3)> walk = [&](const json& o, glm::vec3 scale) {
            if (const json* t = FindComponent(o, "Transform");
                t && (*t).contains("fields") && (*t)["fields"].contains("localScale")) {
                const json& s = (*t)["fields"]["localScale"];
                scale *= glm::vec3(s[0].get<float>(), s[1].get<float>(), s[2].get<float>());
            }
            if (const json* mesh = FindComponent(o, "MeshFilter")) {
                ++checked;
                // A quad has no thickness, so its z scale says nothing about its size and is left
                // out: (0.3, 0.5, 1) counts as 0.5.
                bool flat = mesh->contains("fields") && (*mesh)["fields"].value("mesh", "") == "Quad";
                EXPECT_LT(std::max({scale.x, scale.y, flat ? 0.f : scale.z}), 0.6f)
                    << name << "/" << o["name"].get<std::string>();
            }
            if (o.contains("children"))
                for (auto& c : o["children"]) walk(c, scale);
        };
        json doc = Load(e.path());
        for (auto& o : doc["objects"]) walk(o, glm::vec3(1));
    }
    // Makes sure that the name prefixes and the mesh component still match real content, so the
    // test cannot pass by checking nothing.
    EXPECT_GT(checked, 10u);
}

// A picture in the world that takes taps (a sprite with a box collider: pick, throw and melee
// icons) takes them across the picture: the box covers the sprite's size at 100 pixels a unit
// (the crowd's icons once took taps only on a ninth of their width).
TEST(GameData, TappableSpritesTakeTapsAcrossThePicture) {
    // Reads the picture's size from the start of the PNG file without decoding it. After the
    // 8-byte signature and the 8 bytes of length and type of the first chunk, the width is at
    // offset 16 and the height at 20. A file that is missing or shorter than 24 bytes gives no
    // value.
    auto pngSize = [](const std::string& sprite) -> std::optional<std::pair<float, float>> {
        std::ifstream in(kContent / "sprites" / (sprite + ".png"), std::ios::binary);
        unsigned char head[24] = {};
        if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return std::nullopt;
        // PNG stores numbers with the highest byte first, so the bytes 0, 0, 1, 0 make 256.
        auto be = [&](int at) {
            return float(head[at] << 24 | head[at + 1] << 16 | head[at + 2] << 8 | head[at + 3]);
        };
        return std::make_pair(be(16), be(20));
    };
    size_t checked = 0;
    for (const char* folder : {"templates", "scenes"})
        for (auto& e : fs::directory_iterator(kContent / folder)) {
            if (e.path().extension() != ".json") continue;
            json doc = Load(e.path());
            if (!doc.contains("objects")) continue;
            for (auto& root : doc["objects"])
                ForEachObject(root, [&](const json& o) {
                    const json* sprite = FindComponent(o, "SpriteRenderer");
                    const json* box = FindComponent(o, "BoxCollider");
                    // Only objects with both components count; a sprite without a box is not meant
                    // to take taps.
                    if (!sprite || !box) return;
                    // Values may sit in a "fields" object or directly on the component, and both
                    // forms are accepted.
                    const json& sf = sprite->contains("fields") ? (*sprite)["fields"] : *sprite;
                    const json& bf = box->contains("fields") ? (*box)["fields"] : *box;
                    auto size = pngSize(sf.value("sprite", ""));
                    ASSERT_TRUE(size) << e.path().filename() << "/" << o["name"].get<std::string>();
                    ASSERT_TRUE(bf.contains("size")) << o["name"].get<std::string>();
                    ++checked;
                    // The box may be up to a fifth smaller than the picture. A sprite 200 pixels
                    // wide is 2 units across, so its box must be at least 1.6 wide.
                    EXPECT_GE(bf["size"][0].get<float>(), 0.8f * size->first / 100)
                        << e.path().filename() << "/" << o["name"].get<std::string>();
                    EXPECT_GE(bf["size"][1].get<float>(), 0.8f * size->second / 100)
                        << e.path().filename() << "/" << o["name"].get<std::string>();
                });
        }
    EXPECT_GE(checked, 4u);
}

TEST(GameData, BundlesListValidDependencies) {
    // All the bundle names are gathered first, so that a dependency can be checked whatever the
    // order in which the folders are read.
    std::set<std::string> bundles;
    for (auto& e : fs::directory_iterator(kContent / "bundles"))
        if (e.is_directory()) bundles.insert(e.path().filename().string());
    for (const char* b : {"infodb", "charinfodb", "chapter2db", "char_cop_1", "char_rouge_1"})
        EXPECT_TRUE(bundles.count(b)) << b;
    for (auto& b : bundles) {
        json spec = Load(kContent / "bundles" / b / "bundle.json");
        ASSERT_TRUE(spec.contains("dependencies") && spec["dependencies"].is_array()) << b;
        for (auto& d : spec["dependencies"])
            EXPECT_TRUE(bundles.count(d.get<std::string>())) << b << " -> " << d;
        // The first entry of order must be a file in the bundle, given by its path from the
        // bundle's folder. Later entries are not checked here.
        ASSERT_TRUE(spec.contains("order") && !spec["order"].empty()) << b << ": name its first asset";
        EXPECT_TRUE(fs::exists(kContent / "bundles" / b / spec["order"][0].get<std::string>())) << b;
    }
}
