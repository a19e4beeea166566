/*
 * Checks the static services that tell game code about its surroundings: opening web addresses,
 * platform and version, the quit flag and the device identifier. Their answers depend on
 * process-wide state, so the tests change environment variables, settings or the data folder, call
 * the service and compare. Environment, settings and quit flag are undone by destructors, while
 * the data folder is switched back by hand.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/engine/app/Application.h"
#include "platform/engine/app/SystemInfo.h"
#include "platform/engine/io/Files.h"
#include "platform/engine/io/Paths.h"
#include "platform/engine/io/Settings.h"
#include "tests/support/TestEnv.h"

using namespace engine;

namespace {

// Sets or clears an environment variable for one test and puts it back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : mName(name) {
        // Copied at once, because the pointer from getenv may go stale when the variable is
        // changed. An empty mOld means the variable was unset, which differs from set but blank.
        if (const char* old = std::getenv(name)) mOld = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (mOld)
            setenv(mName, mOld->c_str(), 1);
        else
            unsetenv(mName);
    }

private:
    // Only the pointer is kept, so the name must outlive this object; the tests pass literals.
    const char* mName;
    std::optional<std::string> mOld;
};

class Application_ : public dttest::DtTest {
protected:
    ~Application_() override {
        Settings::Clear();
        Application::ResetQuit();
    }
};

TEST_F(Application_, OpenURLStartsNothingWithoutADesktopSession) {
    ScopedEnv display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr);
    Settings::Set("app.url_opener", "true");
    const int before = Application::urlLaunchCount();
    Application::OpenURL("https://example.com/privacy");
    EXPECT_EQ(Application::urlLaunchCount(), before);
    EXPECT_TRUE(logs().Contains("Application.OpenURL: https://example.com/privacy"));
    EXPECT_TRUE(logs().ContainsSubstring("no desktop session; not opened"));
}

TEST_F(Application_, OpenURLHandsOnlyWebAddressesToTheOpener) {
    // With a display present, a refusal below can only come from the address itself.
    ScopedEnv display("DISPLAY", ":99");
    Settings::Set("app.url_opener", "true");
    const int before = Application::urlLaunchCount();
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "https://a b", "https://-x",
                            "http://", "https://x\n--new-window"})
        Application::OpenURL(bad);
    EXPECT_EQ(Application::urlLaunchCount(), before);
    Application::OpenURL("https://example.com/privacy?x=1&y=$(id)");
    EXPECT_EQ(Application::urlLaunchCount(), before + 1);
}

TEST_F(Application_, PlatformVersionAndQuit) {
    // These two run before app.platform is set, so they see the default.
    EXPECT_EQ(Application::platform(), RuntimePlatform::Android);
    EXPECT_TRUE(Application::isMobilePlatform());
    Settings::Set("app.platform", "LinuxPlayer");
    EXPECT_EQ(Application::platform(), RuntimePlatform::LinuxPlayer);
    Settings::Set("app.version", "1.0.5");
    EXPECT_EQ(Application::version(), "1.0.5");
    EXPECT_EQ(Application::persistentDataPath(), Paths::PersistentDataDir());
    EXPECT_FALSE(Application::quitRequested());
    Application::Quit();
    EXPECT_TRUE(Application::quitRequested());
}

TEST_F(Application_, DeviceIdentifierIsStablePerDataFolder) {
    const std::string id = SystemInfo::deviceUniqueIdentifier();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), id);
    EXPECT_EQ(Files::ReadAllText(Paths::PersistentDataDir() + "/device_id").value_or(""), id);

    const std::string previous = Paths::PersistentDataDir();
    Paths::SetPersistentDataDir(env.DataDir() + "/other");
    const std::string other = SystemInfo::deviceUniqueIdentifier();
    EXPECT_NE(other, id);
    Files::WriteAllText(Paths::PersistentDataDir() + "/device_id", "not an id");
    // Asking for the first folder's id in between means an id remembered from the last call cannot
    // hide the damaged file.
    Paths::SetPersistentDataDir(previous);
    EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), id);
    Paths::SetPersistentDataDir(env.DataDir() + "/other");
    EXPECT_NE(SystemInfo::deviceUniqueIdentifier(), other);  // damaged: made anew
    Paths::SetPersistentDataDir(previous);

    EXPECT_GT(SystemInfo::systemMemorySize(), 0);
    EXPECT_GE(SystemInfo::processorCount(), 1);
    // rfind with position 0 tests only the start, so this is a prefix check.
    EXPECT_EQ(SystemInfo::operatingSystem().rfind("Android OS", 0), 0u);
}

}  // namespace
