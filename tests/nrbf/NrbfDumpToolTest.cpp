// The nrbf-dump tool, run as a program on a file in the test's data folder.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/nrbf/Archive.h"
#include "tests/support/TestEnv.h"

namespace {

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
    // Runs the tool; returns its exit status and stdout.
    int Run(const std::string& file, std::string& out) {
        std::string cmd = std::string(DT_BINARY_DIR) + "/tools/nrbf-dump '" + file + "' 2>/dev/null";
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) return -1;
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        return pclose(p);
    }
    std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::string path = env.DataDir() + "/" + name;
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

TEST_F(NrbfDump, FailsOnAForeignFile) {
    std::string out;
    EXPECT_NE(Run(WriteFile("foreign.bin", {'h', 'e', 'l', 'l', 'o'}), out), 0);
    EXPECT_EQ(out, "");
}

}  // namespace
