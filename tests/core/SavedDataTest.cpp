/*
 * Checks saved data from both sides: through the store and read calls, and through the files and
 * log lines they leave behind. Small values go to the preferences under the name of their enum
 * member, while records go to a file named after a disk key, with an optional name appended.
 * Outside a frame a store has reached the disk when it returns; inside a frame it is staged, and a
 * writer puts it on disk after the frame, which Flush, a pause or a quit waits for. Disk trouble
 * is simulated by a write hook that throws or sleeps at a chosen stage.
 */
#include "core/SavedData.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "platform/engine/World.h"
#include "platform/engine/io/Files.h"
#include "platform/engine/io/PlayerPrefs.h"
#include "services/GPGSAdapter.h"
#include "tests/support/TestEnv.h"

using dt::SavedData;
using engine::Files;
using engine::PlayerPrefs;
namespace nrbf = engine::nrbf;
using Disk = SavedData::LOCAL_DISK_DATA;

namespace {

// Has one member each of the kinds number, text and list. The same Serialize serves saving and
// loading, so the member names given there must match what is in the file.
struct SaveProbe {
    static constexpr std::string_view kClassName = "SaveProbe";
    int32_t coins = 0;
    std::string name;
    std::vector<int32_t> levels;
    void Serialize(nrbf::Archive& ar) {
        ar("coins", coins);
        ar("name", name);
        ar("levels", levels);
    }
    bool operator==(const SaveProbe&) const = default;
};

// Encodes without trouble but carries a class name that no save uses, so a read expecting
// SaveProbe must refuse it for its class and not for damaged bytes.
struct ForeignRecord {
    static constexpr std::string_view kClassName = "System.Diagnostics.Process";
    std::string fileName = "sh";
    void Serialize(nrbf::Archive& ar) { ar("fileName", fileName); }
};

class SavedData_ : public dttest::DtTest {
protected:
    // The hook is static, so it would stay in force for later tests. Clearing it here also covers
    // a test that an assertion ends early.
    void TearDown() override { Files::SetWriteHookForTest(nullptr); }
    std::string PathOf(const std::string& file) const { return env.DataDir() + "/" + file; }
    int LinesWithPrefix(std::string_view prefix) {
        int n = 0;
        // With a start position of 0, rfind can match only at the beginning of the line, so this
        // is a prefix test whose result adds 0 or 1.
        for (auto& l : logs().Lines()) n += l.text.rfind(prefix, 0) == 0;
        return n;
    }
};

// Building the members from numbers pins their positions, so inserting or reordering one fails
// here. The names are the keys under which values are already stored; after a rename the old
// values would no longer be found.
TEST_F(SavedData_, KeysAreMemberNamesInTheirOrder) {
    struct Case {
        std::string name;
        std::string expected;
    } cases[] = {
        {SavedData::Name(SavedData::INT_PREF{0}), "PREF_ENERGY_TIMESTAMP"},
        {SavedData::Name(SavedData::INT_PREF{5}), "PREF_ISMUSIC"},
        {SavedData::Name(SavedData::INT_PREF{26}), "PREF_KILLED_ENEMYTOTAL"},
        {SavedData::Name(SavedData::INT_PREF{38}), "PREF_GOOGLE_PLAYSERVICES_LOGIN_CANCEL"},
        {SavedData::Name(SavedData::INT_PREF{42}), "PREF_LANG_ID"},
        {SavedData::Name(SavedData::INT_PREF{43}),
         "43"},  // beyond the enum: its number, as the platform prints it
        {SavedData::Name(SavedData::STR_PREF{0}), "PREF_DAILY_MISSION"},
        {SavedData::Name(SavedData::STR_PREF{2}), "PREF_CURRENT_ADNETWORK"},
        {SavedData::Name(SavedData::FLOAT_PREF{0}), "0"},
        {SavedData::Name(Disk{0}), "LOCAL_TIMESTAMPS"},
        {SavedData::Name(Disk{1}), "LOCAL_SAVEDB"},
        {SavedData::Name(Disk{4}), "LOCAL_LEADERBOARD_MINIGAME_SCORE"},
    };
    for (auto& c : cases) EXPECT_EQ(c.name, c.expected);
    // The game-services layer writes its sign-in counter under the same key itself.
    EXPECT_EQ(SavedData::Name(SavedData::INT_PREF::PREF_GOOGLE_PLAYSERVICES_LOGIN_CANCEL),
              dt::GPGSAdapter::kLoginCancelPref);
}

TEST_F(SavedData_, AbsentKeysGiveZeroEmptyOrTheDefaultWithoutCreatingTheKey) {
    using I = SavedData::INT_PREF;
    using S = SavedData::STR_PREF;
    EXPECT_EQ(SavedData::GetData(I::PREF_ENERGY), 0);
    EXPECT_EQ(SavedData::GetDataWithDefaultValues(I::PREF_ISMUSIC, 1), 1);
    EXPECT_EQ(SavedData::GetData(S::PREF_ISRATE), "");
    EXPECT_EQ(SavedData::GetDataWithDefaultValues(S::PREF_CURRENT_ADNETWORK, "net"), "net");
    EXPECT_EQ(SavedData::GetDataWithDefaultValues(SavedData::FLOAT_PREF{0}, 2.5f), 2.5f);
    // Reading with a default must not store that default, or the key would count as set from then
    // on.
    EXPECT_FALSE(PlayerPrefs::HasKey("PREF_ISMUSIC"));
    EXPECT_FALSE(PlayerPrefs::HasKey("PREF_CURRENT_ADNETWORK"));

    SavedData::StoreData(I::PREF_ISMUSIC, 0);
    // A stored 0 wins over the default of 1: absence is judged by the key, not by the value.
    EXPECT_EQ(SavedData::GetDataWithDefaultValues(I::PREF_ISMUSIC, 1), 0);
    EXPECT_TRUE(PlayerPrefs::HasKey("PREF_ISMUSIC"));
}

TEST_F(SavedData_, IntegerWritesAreFlushedAtOnceStringsWaitForOne) {
    using I = SavedData::INT_PREF;
    using S = SavedData::STR_PREF;
    SavedData::StoreData(S::PREF_ISRATE, "true");
    SavedData::StoreData(I::PREF_ENERGY, 7);
    SavedData::StoreData(S::PREF_DAILY_MISSION, "1/1/2024 12:00:00 AM");  // after the last integer write
    // Closing discards what has not been flushed, so the reads below see only what had reached the
    // disk.
    PlayerPrefs::Close();                                                 // the process ends
    EXPECT_EQ(SavedData::GetData(I::PREF_ENERGY), 7);
    EXPECT_EQ(SavedData::GetData(S::PREF_ISRATE), "true");  // carried by the integer's flush
    // Stored after the last flush and therefore lost; it reads like a key that was never written.
    EXPECT_EQ(SavedData::GetData(S::PREF_DAILY_MISSION), "");
}

TEST_F(SavedData_, FreshReadOfTheSavedProgressIsNullWithOneErrorLine) {
    EXPECT_FALSE(SavedData::GetData<SaveProbe>(Disk::LOCAL_SAVEDB));
    EXPECT_EQ(LinesWithPrefix("LOCAL_DISK_DATA:LOCAL_SAVEDBread Error:"), 1);
    auto lines = logs().Lines();
    // Stops the test before back() is called on an empty list.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().level, engine::LogLevel::Error);
}

TEST_F(SavedData_, RecordsListsAndIntegersRoundTrip) {
    SaveProbe probe{1200, "agent", {3, 1, 4}};
    ASSERT_TRUE(SavedData::StoreData(Disk::LOCAL_SAVEDB, probe));
    EXPECT_TRUE(Files::Exists(PathOf("LOCAL_SAVEDB.bin")));
    EXPECT_EQ(SavedData::GetData<SaveProbe>(Disk::LOCAL_SAVEDB), probe);

    nrbf::List<int32_t> asked{{4, 9, 2}};
    ASSERT_TRUE(SavedData::StoreData(Disk::LOCAL_UNIQUE_QUESTION_LIST, asked));
    EXPECT_EQ(SavedData::GetData<nrbf::List<int32_t>>(Disk::LOCAL_UNIQUE_QUESTION_LIST), asked);

    // A bare integer becomes the root of its file, and the read has to ask for that same type. An
    // integer file read as a SaveProbe is refused, as the case "another root type" further down
    // shows.
    ASSERT_TRUE(SavedData::StoreData(Disk::LOCAL_LEADERBOARD_MINIGAME_SCORE, int32_t{4150}));
    EXPECT_EQ(SavedData::GetData<int32_t>(Disk::LOCAL_LEADERBOARD_MINIGAME_SCORE), 4150);
}

TEST_F(SavedData_, NamedFileIsInvisibleToTheUnnamedRead) {
    SaveProbe timer{5, "TimerObj3", {}};
    ASSERT_TRUE(SavedData::StoreData(Disk::LOCAL_TIMESTAMPS, "TimerObj3", timer));
    // The name follows the key without a separator: LOCAL_TIMESTAMPS and TimerObj3 give
    // LOCAL_TIMESTAMPSTimerObj3.bin.
    EXPECT_TRUE(Files::Exists(PathOf("LOCAL_TIMESTAMPSTimerObj3.bin")));
    EXPECT_FALSE(Files::Exists(PathOf("LOCAL_TIMESTAMPS.bin")));
    EXPECT_EQ(SavedData::GetData<SaveProbe>(Disk::LOCAL_TIMESTAMPS, "TimerObj3"), timer);

    // Starts from an empty log, so that the first two lines belong to the two failing reads below,
    // in their order.
    logs().Clear();
    EXPECT_FALSE(SavedData::GetData<SaveProbe>(Disk::LOCAL_TIMESTAMPS));
    EXPECT_FALSE(SavedData::GetData<SaveProbe>(Disk::LOCAL_TIMESTAMPS, "TimerObj4"));
    auto lines = logs().Lines();
    ASSERT_EQ(LinesWithPrefix("LOCAL_DISK_DATA:LOCAL_TIMESTAMPSread Error:"), 2);
    EXPECT_EQ(lines[0].level, engine::LogLevel::Error);  // unnamed form
    EXPECT_EQ(lines[1].level, engine::LogLevel::Info);   // named form: an ordinary line
}

TEST_F(SavedData_, NamesThatLeaveTheDataFolderAreRefused) {
    // The name becomes part of a path, so both kinds of slash are refused, even in a name such as
    // a/b that would stay below the data folder.
    for (const char* bad : {"/../../escape", "a/b", "..\\x"}) {
        SCOPED_TRACE(bad);
        logs().Clear();
        EXPECT_FALSE(SavedData::StoreData(Disk::LOCAL_TIMESTAMPS, bad, SaveProbe{}));
        EXPECT_FALSE(SavedData::GetData<SaveProbe>(Disk::LOCAL_TIMESTAMPS, bad));
        EXPECT_EQ(LinesWithPrefix("LOCAL_DISK_DATA:LOCAL_TIMESTAMPSwrite Error:"), 1);
        EXPECT_EQ(LinesWithPrefix("LOCAL_DISK_DATA:LOCAL_TIMESTAMPSread Error:"), 1);
        // One line for the refused write and one for the refused read, with nothing else logged.
        EXPECT_EQ(logs().Lines().size(), 2u);
    }
    // Where the first name would have led: LOCAL_TIMESTAMPS/../../escape.bin climbs back to the
    // data folder and then to its parent.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(env.DataDir()).parent_path() / "escape.bin"));
}

// A write that fails at any point leaves the previous save whole (the file is never truncated in place).
TEST_F(SavedData_, FailedWriteKeepsThePreviousFile) {
    const SaveProbe old{10, "old", {1}};
    ASSERT_TRUE(SavedData::StoreData(Disk::LOCAL_SAVEDB, old));
    // About 400,000 bytes, from 200,000 characters and 50,000 integers of four bytes, so a partial
    // copy could not be mistaken for the small save before it.
    const SaveProbe next{99, std::string(200000, 'n'), std::vector<int32_t>(50000, 7)};

    Files::SetWriteHookForTest([](Files::WriteStage s) {
        // Acts as a disk that fails with the temporary file half written. The text of the
        // exception ends up in the log line.
        if (s == Files::WriteStage::TempPartlyWritten) throw std::runtime_error("disk full");
    });
    logs().Clear();
    EXPECT_FALSE(SavedData::StoreData(Disk::LOCAL_SAVEDB, next));
    EXPECT_TRUE(logs().Contains("LOCAL_DISK_DATA:LOCAL_SAVEDBwrite Error:disk full"));
    Files::SetWriteHookForTest(nullptr);
    EXPECT_EQ(SavedData::GetData<SaveProbe>(Disk::LOCAL_SAVEDB), old);

    // The temporary file cannot even be created.
    std::filesystem::remove(PathOf("LOCAL_SAVEDB.bin.tmp"));
    // A folder of that name keeps the temporary file from being opened. The removal before it
    // clears anything the first failure left there, and does no harm if there is nothing.
    std::filesystem::create_directory(PathOf("LOCAL_SAVEDB.bin.tmp"));
    logs().Clear();
    EXPECT_FALSE(SavedData::StoreData(Disk::LOCAL_SAVEDB, next));
    EXPECT_EQ(LinesWithPrefix("LOCAL_DISK_DATA:LOCAL_SAVEDBwrite Error:"), 1);
    EXPECT_EQ(SavedData::GetData<SaveProbe>(Disk::LOCAL_SAVEDB), old);
}

// A file that the platform reads reads here too: what follows the end record is ignored.
TEST_F(SavedData_, ASaveFileWithBytesAfterItsEndReads) {
    const SaveProbe probe{1200, "agent", {3, 1, 4}};
    std::vector<uint8_t> bytes = nrbf::Archive::Save(probe).bytes;
    // Zero bytes added behind a complete record must neither spoil the read nor cause an error
    // line.
    bytes.insert(bytes.end(), 512, 0x00);
    ASSERT_TRUE(Files::WriteAllBytes(PathOf("LOCAL_SAVEDB.bin"), bytes));
    logs().Clear();
    EXPECT_EQ(SavedData::GetData<SaveProbe>(Disk::LOCAL_SAVEDB), probe);
    EXPECT_EQ(LinesWithPrefix("LOCAL_DISK_DATA:LOCAL_SAVEDBread Error:"), 0);
}

TEST_F(SavedData_, ForeignOrCorruptFilesGiveNullAndTheLine) {
    std::vector<uint8_t> valid = nrbf::Archive::Save(SaveProbe{1, "x", {2}}).bytes;
    std::vector<uint8_t> foreign = nrbf::Archive::Save(ForeignRecord{}).bytes;
    // Valid bytes cut in the middle, so decoding starts well and then runs out of input.
    std::vector<uint8_t> truncated(valid.begin(), valid.begin() + long(valid.size() / 2));
    std::vector<uint8_t> garbage(300, 0xAB);
    // One byte above the limit, the smallest size that has to be refused.
    std::vector<uint8_t> oversized(SavedData::kMaxFileBytes + 1, 0);
    std::vector<uint8_t> boxedInt = nrbf::Archive::SaveBoxedInt32(5).bytes;
    struct Case {
        const char* what;
        std::vector<uint8_t>* bytes;
    } cases[] = {{"empty", nullptr},    {"foreign class", &foreign}, {"truncated", &truncated},
                 {"garbage", &garbage}, {"oversized", &oversized},   {"another root type", &boxedInt}};
    std::vector<uint8_t> empty;
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A null pointer in the table stands for a file with no bytes, which differs from a
        // missing file.
        ASSERT_TRUE(Files::WriteAllBytes(PathOf("LOCAL_SAVEDB.bin"), c.bytes ? *c.bytes : empty));
        logs().Clear();
        // The result must be null and not a record filled up to the point where decoding failed.
        EXPECT_FALSE(SavedData::GetData<SaveProbe>(Disk::LOCAL_SAVEDB));
        EXPECT_EQ(LinesWithPrefix("LOCAL_DISK_DATA:LOCAL_SAVEDBread Error:"), 1);
    }
}

// A file that is there and does not read may hold progress a later build can recover: the first
// write after such a read moves it aside instead of replacing it.
TEST_F(SavedData_, AFileThatDidNotReadIsKeptAsideBeforeItIsWritten) {
    const std::vector<uint8_t> garbage(300, 0xAB), other(40, 0xCD);
    // Reads the raw bytes past SavedData, so looking at a file cannot change what SavedData
    // remembers about it.
    auto bytesOf = [&](const std::string& file) { return Files::ReadAllBytes(PathOf(file)); };
    const std::string keptLine =
        "LOCAL_DISK_DATA:LOCAL_SAVEDB unreadable file kept as LOCAL_SAVEDB.bin.unreadable";

    ASSERT_TRUE(Files::WriteAllBytes(PathOf("LOCAL_SAVEDB.bin"), garbage));
    EXPECT_FALSE(SavedData::GetData<SaveProbe>(Disk::LOCAL_SAVEDB));
    EXPECT_EQ(bytesOf("LOCAL_SAVEDB.bin"), garbage) << "a read changes nothing";
    logs().Clear();
    // The failed read above marked the file, so this store first renames it and then writes the
    // new one.
    ASSERT_TRUE(SavedData::StoreData(Disk::LOCAL_SAVEDB, SaveProbe{7, "new", {}}));
    EXPECT_EQ(bytesOf("LOCAL_SAVEDB.bin.unreadable"), garbage);
    EXPECT_EQ(SavedData::GetData<SaveProbe>(Disk::LOCAL_SAVEDB), (SaveProbe{7, "new", {}}));
    ASSERT_TRUE(SavedData::StoreData(Disk::LOCAL_SAVEDB, SaveProbe{8, "next", {}}));
    // Two stores but one line: once the damaged file is aside, the second store simply replaces
    // the good file that the first one wrote.
    EXPECT_EQ(logs().Count(keptLine), 1);
    EXPECT_EQ(logs().Lines().size(), 1u);

    // A second damaged file goes beside the first; a named file the same way.
    ASSERT_TRUE(Files::WriteAllBytes(PathOf("LOCAL_SAVEDB.bin"), other));
    ASSERT_TRUE(Files::WriteAllBytes(PathOf("LOCAL_TIMESTAMPSTimerObj1.bin"), other));
    EXPECT_FALSE(SavedData::GetData<SaveProbe>(Disk::LOCAL_SAVEDB));
    EXPECT_FALSE(SavedData::GetData<SaveProbe>(Disk::LOCAL_TIMESTAMPS, "TimerObj1"));
    ASSERT_TRUE(SavedData::StoreData(Disk::LOCAL_SAVEDB, SaveProbe{9, "", {}}));
    ASSERT_TRUE(SavedData::StoreData(Disk::LOCAL_TIMESTAMPS, "TimerObj1", SaveProbe{}));
    EXPECT_EQ(bytesOf("LOCAL_SAVEDB.bin.unreadable"), garbage);
    // The plain .unreadable name is taken by the first damaged file, so the next one gets -2 and
    // neither is overwritten.
    EXPECT_EQ(bytesOf("LOCAL_SAVEDB.bin.unreadable-2"), other);
    EXPECT_EQ(bytesOf("LOCAL_TIMESTAMPSTimerObj1.bin.unreadable"), other);

    // A missing file, or one that reads again before the write, is simply written.
    EXPECT_FALSE(SavedData::GetData<SaveProbe>(Disk::LOCAL_UNIQUE_QUESTION_LIST));
    ASSERT_TRUE(SavedData::StoreData(Disk::LOCAL_UNIQUE_QUESTION_LIST, SaveProbe{}));
    ASSERT_TRUE(Files::WriteAllBytes(PathOf("LOCAL_NOTIFICATION_LIST.bin"), garbage));
    EXPECT_FALSE(SavedData::GetData<SaveProbe>(Disk::LOCAL_NOTIFICATION_LIST));
    ASSERT_TRUE(
        Files::WriteAllBytes(PathOf("LOCAL_NOTIFICATION_LIST.bin"), nrbf::Archive::Save(SaveProbe{}).bytes));
    // A successful read lifts the mark that the failed read left, so the following store replaces
    // the file without keeping a copy.
    EXPECT_TRUE(SavedData::GetData<SaveProbe>(Disk::LOCAL_NOTIFICATION_LIST));
    ASSERT_TRUE(SavedData::StoreData(Disk::LOCAL_NOTIFICATION_LIST, SaveProbe{}));
    EXPECT_FALSE(Files::Exists(PathOf("LOCAL_UNIQUE_QUESTION_LIST.bin.unreadable")));
    EXPECT_FALSE(Files::Exists(PathOf("LOCAL_NOTIFICATION_LIST.bin.unreadable")));
}

// The silent form is for a caller that retries every frame and logs its own spell.
TEST_F(SavedData_, TheSilentWriteFailsWithoutALine) {
    Files::SetWriteHookForTest([](Files::WriteStage s) {
        if (s == Files::WriteStage::TempPartlyWritten) throw std::runtime_error("disk full");
    });
    logs().Clear();
    EXPECT_FALSE(SavedData::StoreDataSilently(Disk::LOCAL_TIMESTAMPS, "TimerObj2", SaveProbe{}));
    EXPECT_TRUE(logs().Lines().empty());
    Files::SetWriteHookForTest(nullptr);
    // The same call succeeds as soon as the disk works again; the failure leaves nothing that has
    // to be reset first.
    EXPECT_TRUE(SavedData::StoreDataSilently(Disk::LOCAL_TIMESTAMPS, "TimerObj2", SaveProbe{}));
    EXPECT_TRUE(SavedData::Exists(Disk::LOCAL_TIMESTAMPS, "TimerObj2"));
    EXPECT_FALSE(SavedData::Exists(Disk::LOCAL_TIMESTAMPS, "TimerObj3"));
}

}  // namespace

// Writes made inside frames: staged, written once per file at the end of the frame on the writer.
class SavedDataInFrames : public SavedData_ {
protected:
    // The order matters. The phase hook goes first so that no further frame can run it, then Flush
    // waits for the writer, and only then does the base class take the write hook away.
    void TearDown() override {
        engine::World::RemovePhaseHook("test.saves");
        SavedData::Flush();
        SavedData_::TearDown();
    }
    // Runs fn inside one frame, in its update phase.
    void Frame(std::function<void()> fn) {
        // The hook is added under a fixed name and removed right after the step, so fn runs in
        // this one frame. When Frame returns, the staged changes are with the writer but need not
        // be on disk yet.
        engine::World::AddPhaseHook(engine::Phase::PreUpdate, "test.saves", std::move(fn));
        world.Step(1.f / 35);
        engine::World::RemovePhaseHook("test.saves");
    }
    bool OnDisk(const std::string& file) { return Files::Exists(PathOf(file)); }
};

TEST_F(SavedDataInFrames, ChangesOfAFrameAreWrittenOnceAtItsEndAndReadsSeeThemBefore) {
    // The hook runs on the writer's thread while the test runs on its own, hence the atomic
    // counter.
    std::atomic<int> written{0};
    // Adds 1 only at the rename, when a file has taken its final name; the earlier stages add 0.
    Files::SetWriteHookForTest([&](Files::WriteStage s) { written += s == Files::WriteStage::Renamed; });
    Frame([&] {
        for (int i = 1; i <= 3; ++i)
            EXPECT_TRUE(SavedData::StoreData(Disk::LOCAL_SAVEDB, SaveProbe{i, "", {}}));
        EXPECT_TRUE(SavedData::StoreData(Disk::LOCAL_TIMESTAMPS, "TimerObj1", SaveProbe{7, "t", {}}));
        EXPECT_FALSE(OnDisk("LOCAL_SAVEDB.bin")) << "nothing is written before the end of the frame";
        EXPECT_TRUE(SavedData::Exists(Disk::LOCAL_SAVEDB));
        // The read is answered from the staged change, so it gives 3, the last of the three
        // stores, although no file exists yet.
        EXPECT_EQ(SavedData::GetData<SaveProbe>(Disk::LOCAL_SAVEDB), (SaveProbe{3, "", {}}));
    });
    ASSERT_TRUE(SavedData::Flush());
    // Four stores went to two files, so two renames are expected.
    EXPECT_EQ(written.load(), 2) << "one write per file and frame";
    Files::SetWriteHookForTest(nullptr);
    auto bytes = Files::ReadAllBytes(PathOf("LOCAL_SAVEDB.bin"));
    ASSERT_TRUE(bytes);
    // Decoded from the raw file, so the value comes from the disk and not from anything SavedData
    // still holds in memory.
    SaveProbe back;
    EXPECT_EQ(nrbf::Archive::Load(*bytes, back), "");
    EXPECT_EQ(back, (SaveProbe{3, "", {}}));
    EXPECT_EQ(SavedData::GetData<SaveProbe>(Disk::LOCAL_TIMESTAMPS, "TimerObj1"), (SaveProbe{7, "t", {}}));
}

TEST_F(SavedDataInFrames, FilesGoToDiskInTheOrderTheyWereFirstChanged) {
    std::mutex m;
    std::vector<std::pair<bool, bool>> seen;  // at each rename: is the save file there, the timer file?
    Files::SetWriteHookForTest([&](Files::WriteStage s) {
        if (s != Files::WriteStage::Renamed) return;
        // The hook fills the list on the writer's thread; the test reads it only after Flush has
        // returned and the hook is gone.
        std::lock_guard lock(m);
        seen.emplace_back(OnDisk("LOCAL_SAVEDB.bin"), OnDisk("LOCAL_TIMESTAMPSTimerObj1.bin"));
    });
    Frame([&] {
        SavedData::StoreData(Disk::LOCAL_TIMESTAMPS, "TimerObj1", SaveProbe{1, "", {}});
        SavedData::StoreData(Disk::LOCAL_SAVEDB, SaveProbe{1, "", {}});
        // Changes the staged contents of the timer file but not its place, which the first store
        // of the frame settled.
        SavedData::StoreData(Disk::LOCAL_TIMESTAMPS, "TimerObj1", SaveProbe{2, "", {}});
    });
    ASSERT_TRUE(SavedData::Flush());
    Files::SetWriteHookForTest(nullptr);
    // At the first rename only the timer file is there, at the second both are. The reverse order
    // would begin with true, false.
    EXPECT_EQ(seen, (std::vector<std::pair<bool, bool>>{{false, true}, {true, true}}));
}

// Write-through: a change in a later frame is acknowledged only once the earlier frame's are on disk.
TEST_F(SavedDataInFrames, AnEarlierFramesWriteIsOnDiskBeforeTheNextChangeReturns) {
    Files::SetWriteHookForTest([](Files::WriteStage s) {
        // Holds the first frame's write back for 30 milliseconds, so a store that did not wait for
        // it would return before the file exists.
        if (s == Files::WriteStage::TempSynced) std::this_thread::sleep_for(std::chrono::milliseconds(30));
    });
    Frame([&] { SavedData::StoreData(Disk::LOCAL_SAVEDB, SaveProbe{1, "first", {}}); });
    Frame([&] {
        EXPECT_TRUE(SavedData::StoreData(Disk::LOCAL_SAVEDB, SaveProbe{2, "second", {}}));
        // The store has returned, yet the file still holds the first value: the second one is only
        // staged until this frame ends.
        auto bytes = Files::ReadAllBytes(PathOf("LOCAL_SAVEDB.bin"));
        ASSERT_TRUE(bytes);
        SaveProbe onDisk;
        EXPECT_EQ(nrbf::Archive::Load(*bytes, onDisk), "");
        EXPECT_EQ(onDisk.name, "first");
    });
}

// A disk failure cannot be known when StoreData returns: it is logged when the writer reports it,
// the next Flush returns false, and StoreData of the file returns false until a write of it lands.
TEST_F(SavedDataInFrames, ADiskFailureIsReportedByTheNextStoreOfTheFileAndByFlush) {
    Frame([&] { SavedData::StoreData(Disk::LOCAL_SAVEDB, SaveProbe{1, "old", {}}); });
    ASSERT_TRUE(SavedData::Flush());
    // The writer hits this error after the frame, too late for the store that caused it to report
    // it.
    Files::SetWriteHookForTest([](Files::WriteStage s) {
        if (s == Files::WriteStage::TempPartlyWritten) throw std::runtime_error("disk full");
    });
    logs().Clear();
    Frame([&] { EXPECT_TRUE(SavedData::StoreData(Disk::LOCAL_SAVEDB, SaveProbe{2, "lost", {}})); });
    EXPECT_FALSE(SavedData::Flush());
    EXPECT_TRUE(SavedData::Flush()) << "each failure is reported once";
    EXPECT_EQ(LinesWithPrefix("LOCAL_DISK_DATA:LOCAL_SAVEDBwrite Error:disk full"), 1);
    // The failed change is dropped from memory too, so the read goes back to the last value that
    // reached the disk.
    EXPECT_EQ(SavedData::GetData<SaveProbe>(Disk::LOCAL_SAVEDB), (SaveProbe{1, "old", {}}));
    Files::SetWriteHookForTest(nullptr);
    Frame([&] {
        EXPECT_TRUE(SavedData::StoreData(Disk::LOCAL_TIMESTAMPS, "TimerObj1", SaveProbe{}))
            << "another file's write knows nothing of it";
        // False tells of the earlier failure; this change is staged all the same.
        EXPECT_FALSE(SavedData::StoreData(Disk::LOCAL_SAVEDB, SaveProbe{3, "new", {}}));
        EXPECT_FALSE(SavedData::StoreData(Disk::LOCAL_SAVEDB, SaveProbe{4, "newer", {}}))
            << "false until a write of the file is on disk";
    });
    EXPECT_TRUE(SavedData::Flush());
    // Both stores returned false, yet the last of them was written, so a false result inside a
    // frame does not mean that the change is lost.
    EXPECT_EQ(SavedData::GetData<SaveProbe>(Disk::LOCAL_SAVEDB), (SaveProbe{4, "newer", {}}));
    // A write of the file has landed in the meantime, so its stores return true again.
    Frame([&] { EXPECT_TRUE(SavedData::StoreData(Disk::LOCAL_SAVEDB, SaveProbe{5, "", {}})); });
    // Encode and name failures stay immediate inside a frame.
    Frame([&] { EXPECT_FALSE(SavedData::StoreData(Disk::LOCAL_TIMESTAMPS, "a/b", SaveProbe{})); });
}

TEST_F(SavedDataInFrames, PauseAndQuitLeaveEveryChangeOnDisk) {
    Files::SetWriteHookForTest([](Files::WriteStage s) {
        // Slows the writer by 20 milliseconds, so a pause or quit that did not wait for it would
        // return before the file exists.
        if (s == Files::WriteStage::TempSynced) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    });
    Frame([&] { SavedData::StoreData(Disk::LOCAL_SAVEDB, SaveProbe{1, "", {}}); });
    // There is no Flush in this test: the pause here and the quit below have to do the waiting
    // themselves.
    world.SendApplicationPause(true);
    EXPECT_TRUE(OnDisk("LOCAL_SAVEDB.bin"));
    Frame([&] { SavedData::StoreData(Disk::LOCAL_UNIQUE_QUESTION_LIST, SaveProbe{2, "", {}}); });
    world.SendApplicationQuit();
    EXPECT_TRUE(OnDisk("LOCAL_UNIQUE_QUESTION_LIST.bin"));
}
