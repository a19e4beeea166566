// The nrbf-dump tool, run as a program on a file in the test's data folder.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/nrbf/Archive.h"
#include "tests/support/TestEnv.h"

namespace {

// Saves a small record with Archive, writes the bytes to a file in the test's data folder, runs
// the built nrbf-dump on it and checks exit status, stdout and stderr. Timestamp supplies the
// input: its kClassName and the names given in Serialize are what the tests expect back as
// "$class" and the JSON keys.
struct Timestamp {
    static constexpr std::string_view kClassName = "Timer+SaveLastTime";
    int32_t lastTimestampValue = 0;
    int32_t lastTimerValue = 0;
    void Serialize(engine::nrbf::Archive& ar) {
        ar("lastTimestampValue", lastTimestampValue)("lastTimerValue", lastTimerValue);
    }
};

class NrbfDump : public dttest::DtTest {
protected:
    // Runs the tool; returns its exit status and stdout (stderr goes to errFile when given).
    int Run(const std::string& file, std::string& out, const std::string& errFile = "/dev/null") {
        // A pipe opened with popen carries stdout only, so stderr goes to a file and cannot mix
        // with the JSON.
        std::string cmd = std::string(DT_BINARY_DIR) + "/tools/nrbf-dump '" + file + "' 2>'" + errFile + "'";
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) return -1;
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        // This is a wait status, not the bare exit code: on Linux an exit code of 1 arrives as
        // 256. Compare it with 0 only.
        return pclose(p);
    }
    std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::string path = env.DataDir() + "/" + name;
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the tool opens it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
        return path;
    }
};

TEST_F(NrbfDump, PrintsTheGraphAsJson) {
    auto bytes = engine::nrbf::Archive::Save(Timestamp{1700000000, 42}).bytes;
    std::string out;
    ASSERT_EQ(Run(WriteFile("LOCAL_TIMESTAMPSTimerObj1.bin", bytes), out), 0);
    auto j = nlohmann::json::parse(out);
    EXPECT_EQ(j["$class"], "Timer+SaveLastTime");
    EXPECT_EQ(j["lastTimestampValue"], 1700000000);
    EXPECT_EQ(j["lastTimerValue"], 42);
}

TEST_F(NrbfDump, SaysOnStderrHowManyBytesAfterTheEndItIgnored) {
    auto bytes = engine::nrbf::Archive::Save(Timestamp{1700000000, 42}).bytes;
    // Five bytes follow the complete stream, which is the 5 in the message expected below.
    bytes.insert(bytes.end(), {0x00, 0x00, 0x00, 0x00, 0x00});
    const std::string file = WriteFile("padded.bin", bytes), err = env.DataDir() + "/err.txt";
    std::string out;
    ASSERT_EQ(Run(file, out, err), 0);
    EXPECT_EQ(nlohmann::json::parse(out)["lastTimerValue"], 42);
    std::ifstream in(err);
    std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(said, "nrbf-dump: " + file + ": 5 bytes after the end of the stream were ignored\n");
}

TEST_F(NrbfDump, FailsOnAForeignFile) {
    std::string out;
    EXPECT_NE(Run(WriteFile("foreign.bin", {'h', 'e', 'l', 'l', 'o'}), out), 0);
    EXPECT_EQ(out, "");
}

}  // namespace
