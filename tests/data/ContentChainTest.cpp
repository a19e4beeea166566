// The start-up content chain against the content server on loopback, serving the game's own
// bundles ("infodb", "charinfodb", "chapter2db", the character bundles) and fixture scenes for
// chapter 2's environment and missions.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/lumaro/BundleManager.h"
#include "data/ChapterDBManager.h"
#include "data/CharDBManager.h"
#include "data/GameHeroManager.h"
#include "data/MissionDBManager.h"
#include "data/SaveDBManager.h"
#include "platform/engine/net/BundleCache.h"
#include "tests/data/GameDataFixture.h"
#include "tests/support/BundleServer.h"
#include "tests/support/ContentBombs.h"

using dt::ChapterDBManager;

namespace {

// Drives the start-up content chain over real HTTP and judges it by the manager singletons, the
// log and the server's request counts. A test starts the server, optionally editing the bundle
// sources before they are packed, then launches and steps frames until a condition holds.
// StartServer has to come before Launch because it stores the server address the start-up reads.
// Restart drops the live objects but keeps the data folder, so the bundle cache and saved progress
// carry over to the next start. The request counts run on across restarts, so a rise from 1 to 2
// means a fresh download and an unchanged count means the cache served.
class ContentChain : public datatest::GameDataTest {
protected:
    ChapterDBManager* Db() { return ChapterDBManager::Instance(); }
    // The list grows to three entries before the third one's database arrives, so the size alone
    // is not enough. The tests run left to right: size before indexing, and a filled slot before
    // its component is asked for.
    bool ChapterTwoReady() {
        return Db() && Db()->allChaptersRef.size() == 3 && Db()->allChaptersRef[2] &&
               Db()->allChaptersRef[2]->GetComponent<dt::ChapterDBInfo>();
    }
    // The mission database bundle holds a hostile template set, placed under its database object.
    void ServeHostileMissionDb(const std::map<std::string, std::string>& templates,
                               const std::string& first) {
        StartServer([&](const std::string& src) { dttest::PutUnderMissionDb(src, templates, first); });
    }
    // Waits on the log line because the chapter count is 2 both before and after a refusal and so
    // cannot show that one has happened.
    bool MissionDbRefused() {
        return logs().ContainsSubstring("MissionDBManager: infodb holds no usable chapter list");
    }
    // Runs three starts on one data folder: a first download, a second online start and an offline
    // one. boundLine is the limit the bundle is expected to break, so each caller proves that its
    // own limit did the refusing.
    void ExpectHostileBundleSetAside(const char* boundLine) {
        Launch();
        ASSERT_TRUE(Frames([&] { return MissionDbRefused(); }));
        EXPECT_EQ(dt::MissionDBManager::Instance()->getNoOfChapters(), 2) << "the built-in list stays";
        EXPECT_TRUE(logs().ContainsSubstring(boundLine));
        EXPECT_TRUE(logs().ContainsSubstring(
            "BundleCache: 'infodb': content in it was refused; the cached copy is set aside"));
        EXPECT_EQ(Requests("infodb"), 1);

        // The next start does not take the bad copy from the cache: it asks the server again.
        logs().Clear();
        // The log is emptied before the restart; otherwise the refusal logged by the first start
        // would satisfy the wait below on its first frame.
        Restart();
        ASSERT_TRUE(Frames([&] { return MissionDbRefused(); }));
        EXPECT_EQ(Requests("infodb"), 2);

        // Offline, nothing of it is loaded at all.
        server->Stop();
        logs().Clear();
        Restart();
        // Something that must not happen cannot be waited for, so a fixed run of frames gives a
        // wrong load time to show itself.
        SomeFrames(60);
        EXPECT_FALSE(logs().ContainsSubstring(boundLine));
        EXPECT_EQ(dt::MissionDBManager::Instance()->getNoOfChapters(), 2);
    }
    // Two bundles stand for the mission downloads. Others may still be on their way when this
    // turns true, so tests that count requests or events step some further frames first.
    bool MissionsLoaded() {
        auto* bm = dt::BundleManager::Instance();
        return bm && bm->IsBundleLoaded("harbour_agent_02", true) &&
               bm->IsBundleLoaded("harbour_cop_01", true);
    }
};

TEST_F(ContentChain, ChapterTwoArrivesAndItsEnvironmentIsFetchedAndAnnouncedOnce) {
    StartServer();
    std::vector<int> raised;
    // Registered before Launch so that an early event is not missed. The receiver is static and
    // the lambda refers to a local, so it is removed under the same key before the test ends.
    ChapterDBManager::SceneDownloadEventReceiver.Add(this, [&](int c) { raised.push_back(c); });
    Launch();
    ASSERT_TRUE(Frames([&] { return ChapterTwoReady(); }));
    EXPECT_EQ(dt::MissionDBManager::Instance()->getNoOfChapters(), 3);
    EXPECT_EQ(Db()->dailyMissionIndex.size(), 3u);
    EXPECT_EQ(Db()->getNoofMissionsInAMissionType(2, 0), 3);
    ASSERT_TRUE(Frames([&] { return MissionsLoaded(); }));
    // Gives a repeated event or a second request time to appear; without these frames the
    // once-only checks below could pass too early.
    SomeFrames(10);

    EXPECT_EQ(raised, std::vector<int>{2});
    EXPECT_EQ(Requests("env_harbour"), 1);
    EXPECT_EQ(Requests("chapter2db"), 1);
    EXPECT_EQ(Db()->missionDownloadCount, (std::vector<int>{2, 0, 1, 1, 0}));
    // Which daily mission is on offer is read, not assumed. With index 1, harbour_daily_01 must
    // have been requested once and harbour_daily_00 not at all; 1 - daily picks the other of the
    // two.
    int daily = Db()->dailyMissionIndex[2];
    EXPECT_EQ(Requests("harbour_daily_0" + std::to_string(daily)), 1);
    EXPECT_EQ(Requests("harbour_daily_0" + std::to_string(1 - daily)), 0)
        << "only the daily mission on offer";
    EXPECT_TRUE(Db()->isReadyToDownloadMissions(2));
    EXPECT_EQ(Db()->getDownloadStatusString("env_harbour"), 100.f);
    EXPECT_EQ(Db()->getCombinedDownloadProgress(2), 100.f);
    // An unknown bundle gives -1, which keeps it apart from a known one that stands at 0.
    EXPECT_EQ(Db()->getDownloadStatusString("no_such_bundle"), -1.f);

    // The downloaded character database replaced the built-in one.
    auto* chars = dt::CharDBManager::Instance();
    EXPECT_TRUE(chars->ischarDBDownloaded);
    // The built-in database has one sub-role here, so a count of 2 can come only from the
    // downloaded one.
    EXPECT_EQ(chars->getNoOfSubRoles(1), 2);
    EXPECT_EQ(logs().Count(" charDB downloaded "), 1);
    ChapterDBManager::SceneDownloadEventReceiver.Remove(this);
}

TEST_F(ContentChain, ADownloadedCharacterBecomesTheHeldModel) {
    StartServer();
    Launch();
    auto* chars = dt::CharDBManager::Instance();
    ASSERT_TRUE(Frames([&] { return chars->ischarDBDownloaded && chars->getNoOfSubRoles(2) == 2; }));
    std::vector<std::pair<int, int>> raised;
    dt::CharDBManager::charDownloadEventReceiver.Add(this, [&](int r, int c) { raised.push_back({r, c}); });
    // The download is a coroutine that goes on over later frames, so its end is taken from the
    // event and not from this call.
    chars->StartCoroutine(chars->downloadCharacter(2, 1));
    ASSERT_TRUE(Frames([&] { return !raised.empty(); }));
    EXPECT_EQ(raised, (std::vector<std::pair<int, int>>{{2, 1}}));
    EXPECT_EQ(chars->characterDownloadState[2][1], dt::CharDBManager::DOWNLOAD_COMPLETE_STATE);
    engine::GameObject* model = dt::GameHeroManager::Instance()->CurrSelected();
    ASSERT_NE(model, nullptr);
    // The new model is held ready but not shown: inactive, and parented to the hero manager.
    EXPECT_FALSE(model->activeSelf());
    EXPECT_EQ(model->transform()->parent(), dt::GameHeroManager::Instance()->transform());
    dt::CharDBManager::charDownloadEventReceiver.Remove(this);
}

TEST_F(ContentChain, ProgressInChapterTwoSurvivesARestartWithAndWithoutNetwork) {
    StartServer();
    Launch();
    ASSERT_TRUE(Frames([&] { return ChapterTwoReady(); }));
    Db()->incrementMissions(2, 0);
    Db()->incrementMissions(2, 3);
    ASSERT_EQ(Db()->getMaxMissionPlayed(2, 0), 1);
    ASSERT_TRUE(Frames([&] { return MissionsLoaded(); }));

    Restart();  // online
    // Read straight after the restart, before the test steps a frame, so chapter 2's progress must
    // have outlived a start that began with the two-chapter built-in list.
    EXPECT_EQ(dt::SaveDBManager::Instance()->getMaxMissionPlayedFromSaveDB(2, 0), 1)
        << "the built-in reshape keeps the downloaded chapter";
    ASSERT_TRUE(Frames([&] { return ChapterTwoReady(); }));
    EXPECT_EQ(Db()->getMaxMissionPlayed(2, 0), 1);
    EXPECT_EQ(Db()->getMaxMissionPlayed(2, 3), 1);
    SomeFrames(5);

    server->Stop();  // offline: the cached manifest and bundles serve
    Restart();
    EXPECT_EQ(dt::SaveDBManager::Instance()->getMaxMissionPlayedFromSaveDB(2, 0), 1);
    ASSERT_TRUE(Frames([&] { return ChapterTwoReady(); }));
    EXPECT_EQ(Db()->getMaxMissionPlayed(2, 0), 1);
    EXPECT_EQ(Db()->getMaxMissionPlayed(2, 3), 1);
    // Play goes on offline from the restored value: 1 becomes 2 and is in the saved record at
    // once, with no frame in between.
    Db()->incrementMissions(2, 0);
    EXPECT_EQ(dt::SaveDBManager::Instance()->getMaxMissionPlayedFromSaveDB(2, 0), 2);
}

// Four chapters: the environment of chapter 2 is fetched once, after both databases have arrived.
TEST_F(ContentChain, WithFourChaptersTheEnvironmentStartsOnceAfterBothDatabases) {
    StartServer([](const std::string& src) {
        namespace fs = std::filesystem;
        auto read = [](const std::string& path) {
            std::ifstream in(path);
            std::stringstream s;
            s << in.rdbuf();
            return s.str();
        };
        auto replace = [](std::string text, const std::string& from, const std::string& to) {
            // The search resumes after the inserted text, so a replacement that contained the
            // searched name would not be replaced again without end.
            for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
                text.replace(at, from.size(), to);
            return text;
        };
        std::string list = src + "/infodb/templates/MissionDB_Live.json";
        auto doc = nlohmann::json::parse(read(list));
        for (auto& c : doc["objects"][0]["components"])
            if (c["type"] == "MissionDBInfo")
                c["fields"]["Chapters"].push_back({{"ChapterName", "Four"},
                                                   {"ChapterAssetBundle", "chapter3db"},
                                                   {"chapterDownloadBG", 3}});
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the bundles are packed.
        std::ofstream(list) << doc.dump();
        fs::create_directories(src + "/chapter3db/templates");
        // The fourth chapter is a copy of chapter 2's database under its own template name, so the
        // two bundles do not both bring a template called ChapterDB_Harbour.
        std::ofstream(src + "/chapter3db/templates/ChapterDB_Four.json")
            << replace(read(src + "/chapter2db/templates/ChapterDB_Harbour.json"), "ChapterDB_Harbour",
                       "ChapterDB_Four");
        std::ofstream(src + "/chapter3db/bundle.json")
            << R"({"dependencies": [], "order": ["templates/ChapterDB_Four.json"]})";
    });
    int raised = 0;
    // Chapter 2 adds 1 and another chapter adds 100, so one number checks both count and source:
    // two events for chapter 2 give 2, and one each for chapters 2 and 3 give 101.
    ChapterDBManager::SceneDownloadEventReceiver.Add(this, [&](int c) { raised += c == 2 ? 1 : 100; });
    Launch();
    ASSERT_TRUE(Frames([&] { return MissionsLoaded(); }));
    SomeFrames(10);
    ASSERT_EQ(Db()->allChaptersRef.size(), 4u);
    EXPECT_NE(Db()->allChaptersRef[3]->GetComponent<dt::ChapterDBInfo>(), nullptr);
    EXPECT_EQ(Db()->dailyMissionIndex.size(), 4u);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(Requests("env_harbour"), 1);
    ChapterDBManager::SceneDownloadEventReceiver.Remove(this);
}

TEST_F(ContentChain, ACharacterDatabaseLaterThanItsWaitLeavesTheBuiltInOne) {
    StartServer();
    server->SetFailure(tools::ContentFailure::Stall, "charinfodb");
    Launch();
    // This line is logged even when the wait ends without the database, so it marks the end of the
    // wait, and ischarDBDownloaded tells the outcome.
    ASSERT_TRUE(Frames([&] { return logs().Count(" charDB downloaded ") == 1; }));
    auto* chars = dt::CharDBManager::Instance();
    EXPECT_FALSE(chars->ischarDBDownloaded);
    EXPECT_EQ(chars->getNoOfSubRoles(1), 1) << "the built-in database stays for this run";
    EXPECT_EQ(chars->characterDownloadState.size(), 3u);
    server->SetFailure(tools::ContentFailure::None);
}

TEST_F(ContentChain, ADownloadedTemplateBombIsRefusedAndItsCachedBundleSetAside) {
    ServeHostileMissionDb(dttest::BombTemplates(), "Bomb0");
    ExpectHostileBundleSetAside("more than 100000 objects in one load, template copies included");
}

TEST_F(ContentChain, ADownloadedTemplateChainIsRefusedAndItsCachedBundleSetAside) {
    // A chain of 4000 goes far past the 16 levels allowed, so this case meets the depth limit
    // where the bomb meets the limit on the total number of objects.
    ServeHostileMissionDb(dttest::ChainTemplates("Chain", 4000), "Chain0");
    ExpectHostileBundleSetAside("is nested more than 16 templates deep (refused)");
}

// A start that died while building a bundle's content leaves its marker: the copy is not trusted.
TEST_F(ContentChain, ABundleWhoseLoadNeverFinishedIsDownloadedAfresh) {
    StartServer();
    Launch();
    ASSERT_TRUE(Frames([&] { return ChapterTwoReady(); }));
    EXPECT_EQ(Requests("infodb"), 1);
    std::string marker = engine::BundleCache::CacheDir() + "/infodb/unfinished";
    EXPECT_FALSE(std::filesystem::exists(marker)) << "removed once the content was built";
    // Writing the marker by hand into the good cached copy imitates a start that died halfway
    // through the load.
    std::ofstream(marker) << "loading\n";

    Restart();
    ASSERT_TRUE(Frames([&] { return ChapterTwoReady(); }));
    EXPECT_EQ(Requests("infodb"), 2);
    EXPECT_TRUE(logs().ContainsSubstring("BundleCache: 'infodb': the last start did not finish loading it"));
    EXPECT_FALSE(std::filesystem::exists(marker));
    Restart();
    ASSERT_TRUE(Frames([&] { return ChapterTwoReady(); }));
    EXPECT_EQ(Requests("infodb"), 2) << "a good copy serves from the cache again";
}

TEST_F(ContentChain, WithoutManifestTheBuiltInDataStays) {
    Launch();  // no server configured
    SomeFrames(30);
    EXPECT_EQ(dt::MissionDBManager::Instance()->getNoOfChapters(), 2);
    EXPECT_EQ(Db()->allChaptersRef.size(), 2u);
    EXPECT_FALSE(dt::CharDBManager::Instance()->ischarDBDownloaded);
    EXPECT_EQ(Db()->getNoOfMissionTypesinChapter(1), 5);
}

// A card asks for a downloading chapter's progress every frame, also while its database is on its
// way: one line for that spell, not one per frame. Once the database is there, the saved progress
// of the chapter is checked against its missions.
TEST_F(ContentChain, ProgressAskedBeforeAChaptersDatabaseLogsOnceAndArrivalChecksTheSave) {
    StartServer();
    // Holding back chapter2db alone lets the chapter list grow to three while the third chapter
    // still has no database.
    server->SetFailure(tools::ContentFailure::Stall, "chapter2db");
    Launch();
    ASSERT_TRUE(Frames([&] { return Db()->allChaptersRef.size() == 3; }));
    for (int i = 0; i < 20; ++i) {
        EXPECT_GE(Db()->getCombinedDownloadProgress(2), 0.f);
        driver.Step();
    }
    EXPECT_EQ(
        logs().Count("ChapterDBManager: download progress of chapter 2 asked before its database arrived"),
        1);
    EXPECT_FALSE(logs().ContainsPrefix("ChapterDBManager: chapter 2 has no database yet"));

    // Saves a mission number far beyond the chapter. With three missions the highest index is 2,
    // so 40 has to come back as 2 once the database arrives.
    dt::SaveDBManager::Instance()->updateLastPlayedChapterMissionsPlayed(2, 0, 40);  // three missions
    server->SetFailure(tools::ContentFailure::None);
    Restart();
    ASSERT_TRUE(Frames([&] { return ChapterTwoReady(); }));
    EXPECT_EQ(Db()->getMaxMissionPlayed(2, 0), 2);
}

// The downloaded chapter list is held to what the saved record can keep.
TEST_F(ContentChain, AChapterListLongerThanTheSavedRecordIsRefused) {
    StartServer([](const std::string& src) {
        std::string list = src + "/infodb/templates/MissionDB_Live.json";
        std::ifstream in(list);
        auto doc = nlohmann::json::parse(in);
        // Closed before the same path is opened for writing below.
        in.close();
        for (auto& c : doc["objects"][0]["components"])
            if (c["type"] == "MissionDBInfo")
                while (c["fields"]["Chapters"].size() < 300)
                    c["fields"]["Chapters"].push_back(
                        {{"ChapterName", "More"}, {"ChapterAssetBundle", "more"}});
        std::ofstream(list) << doc.dump();
    });
    Launch();
    // The wait also ends if the long list is taken, so a wrong acceptance fails at the next check
    // instead of running out the 20 seconds.
    ASSERT_TRUE(Frames([&] {
        return logs().ContainsPrefix("MissionDBManager: infodb holds") ||
               dt::MissionDBManager::Instance()->getNoOfChapters() != 2;
    }));
    EXPECT_EQ(dt::MissionDBManager::Instance()->getNoOfChapters(), 2);
    EXPECT_TRUE(logs().ContainsPrefix("MissionDBManager: infodb holds no usable chapter list"));
    // The refusal has to come before the saved record is asked to take 300 chapters, so the save
    // manager has nothing to complain about.
    EXPECT_FALSE(logs().ContainsPrefix("SaveDBManager: chapter count"));
}

}  // namespace
