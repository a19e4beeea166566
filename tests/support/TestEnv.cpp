/*
 * Puts the engine's process-wide state (paths, clock, random stream, settings, main-thread queue,
 * log output) into a known condition for one test, and clears up after it. That state is shared,
 * so two of these objects must not be alive at once in a process.
 */
#include "tests/support/TestEnv.h"

#include <unistd.h>
#include <atomic>
#include <filesystem>

#include "platform/engine/Clock.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/Random.h"
#include "platform/engine/io/DiskWriter.h"
#include "platform/engine/io/Paths.h"
#include "platform/engine/io/Settings.h"

namespace dttest {
namespace {
// Sets apart environments made in one process; the process id in the folder name sets apart test
// programs running side by side.
std::atomic<int> gCounter{0};
}

TestEnv::TestEnv() {
    namespace fs = std::filesystem;
    auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "test";
    // Parameterised tests have slashes in their names, which would otherwise split the name into
    // nested folders.
    for (auto& c : name)
        if (c == '/') c = '_';
    fs::path dir = fs::temp_directory_path() / "dt-tests" /
                   (name + "-" + std::to_string(::getpid()) + "-" + std::to_string(gCounter++));
    std::error_code ec;
    // A failed removal is ignored through ec, while create_directories below throws if the folder
    // cannot be made.
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    mDataDir = dir.string();
    engine::Paths::SetPersistentDataDir(mDataDir);
    engine::Paths::SetContentDir(std::string(DT_SOURCE_DIR) + "/content");
    engine::Clock::Reset();
    engine::Clock::SetFixed(kDefaultNowUnixMicros);
    engine::Random::InitState(12345);
    engine::Settings::Clear();
    engine::MainThread::Clear();
    engine::Log::SetStderrEnabled(false);
    mLog = std::make_unique<engine::CapturingLogSink>();
}

TestEnv::~TestEnv() {
    engine::DiskWriter::WaitIdle();  // what the last frames handed off lands before the folder goes
    mLog.reset();
    engine::MainThread::Clear();
    engine::Clock::Reset();
    engine::Log::SetStderrEnabled(true);
    std::error_code ec;
    std::filesystem::remove_all(mDataDir, ec);
}

}  // namespace dttest
