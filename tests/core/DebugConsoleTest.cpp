/*
 * Checks the debug console and its page of frame rate and memory figures. The first fixture drives
 * the page alone with text objects made by hand, while the second instantiates the console from
 * its template and taps it through the event system. Console tests touch static state such as
 * input, screen size and the stored console, which SetUp prepares and TearDown puts back. They
 * cover switching pages, which console survives when there are two, wiping the preferences, and
 * the setting that lets the game open the console.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/DebugToolsTypes.h"
#include "core/DebugUtilityManager.h"
#include "core/GameDataContentManager.h"
#include "core/SavedData.h"
#include "core/SoundComponents.h"
#include "core/StateContentManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/ServicePump.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Transform.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/io/PlayerPrefs.h"
#include "platform/engine/io/Settings.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Text.h"
#include "tests/support/Driver.h"
#include "tests/support/TestEnv.h"

using dt::DebugUtilityManager;
using dt::StateContentManager;
using engine::GameObject;
using engine::ui::Text;

namespace {

class StateContentManager_ : public dttest::DtTest {
protected:
    // The text becomes a child of the page under the given name, which lets a test look it up
    // again through the page's transform.
    Text* AddText(GameObject* parent, const char* name, const char* initial) {
        auto* t = GameObject::Create(name, parent->transform())->AddComponent<Text>();
        t->text = initial;
        return t;
    }
};

TEST_F(StateContentManager_, FrameRateTextForFrameDurations) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // A duration that is zero, negative, NaN or infinite yields no text at all. Others give whole
    // frames per second: 0.033 s is 30.3 and reads 30, 3 s is 0.33 and reads 0, and 1e-12 s would
    // be far larger but is capped at 1000000.
    struct Case {
        float seconds;
        std::optional<std::string> text;
    } cases[] = {
        {0.033f, "FPS : 30"},   {0.5f, "FPS : 2"},         {0.25f, "FPS : 4"},
        {3.f, "FPS : 0"},       {1e-12f, "FPS : 1000000"}, {0.f, std::nullopt},
        {-0.02f, std::nullopt}, {nan, std::nullopt},       {inf, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(StateContentManager::FpsText(c.seconds), c.text) << c.seconds;
}

// A paused game (time scale 0) has no scaled frame time; the page measures real frames and keeps
// refreshing.
TEST_F(StateContentManager_, PageShowsRealFrameRateAndRefreshesWhilePaused) {
    dttest::Driver d(world);
    d.SetDelta(0.033f);
    auto* page = GameObject::Create("StatesContent");
    // The page stays inactive while its fields are filled in, so its start-up code runs with the
    // text objects already assigned.
    page->SetActive(false);
    auto* state = page->AddComponent<StateContentManager>();
    state->_FpsText = AddText(page, "Fps", "FPS : ?");
    // A zero frame time has no frame rate, so the text must keep what it held before the page was
    // shown.
    engine::Time::unscaledDeltaTime = 0.f;  // nothing measured yet
    page->SetActive(true);
    EXPECT_EQ(state->_FpsText->text, "FPS : ?");

    // Eight frames of 0.033 s add up to about 0.26 s, which has to be enough for at least one
    // refresh.
    d.Step(8);
    EXPECT_EQ(state->_FpsText->text, "FPS : 30");
    d.SetTimeScale(0.f);
    // At time scale 0 the scaled frame time is zero, so the expected 16 (1 / 0.0625) can come only
    // from unscaled time.
    d.SetDelta(0.0625f);
    d.Step(8);
    EXPECT_EQ(state->_FpsText->text, "FPS : 16");
    d.SetTimeScale(1.f);

    page->SetActive(false);
    // Four frames of 0.1 s last longer than the 0.26 s that sufficed above, so a page still
    // refreshing would now read about 10 instead of 16.
    d.SetDelta(0.1f);
    d.Step(4);
    EXPECT_EQ(state->_FpsText->text, "FPS : 16");  // stopped while hidden
}

TEST_F(StateContentManager_, StartShowsDeviceMemoryAndHidesHeapLines) {
    // Fixed device figures keep the expected texts independent of the machine that runs the test.
    engine::Settings::Set("device.memory_mb", "3072");
    engine::Settings::Set("device.graphics_memory_mb", "1024");
    auto* page = GameObject::Create("StatesContent");
    page->SetActive(false);
    auto* state = page->AddComponent<StateContentManager>();
    state->_SystemMemoryText = AddText(page, "Ram", "");
    state->_GraphicsMemoryText = AddText(page, "Gpu", "");
    state->_HeapText = AddText(page, "Heap", "");
    state->_UsedHeapText = AddText(page, "UsedHeap", "");
    state->_TotalAlocatedMemorySizeText = AddText(page, "Allocated", "");
    state->_TotalReservedMemorySizeText = AddText(page, "Reserved", "");
    // _TotalUnUsedReservedMemorySizeText left unset: a page without it still starts.
    page->SetActive(true);
    world.Step(1.f / 60.f);
    EXPECT_EQ(state->_SystemMemoryText->text, "RAM Memory : 3072");
    EXPECT_EQ(state->_GraphicsMemoryText->text, "Graphics Memory : 1024");
    // The check reads each object's own flag, because the page itself is active and the lines must
    // be switched off one by one.
    for (const char* hidden : {"Heap", "UsedHeap", "Allocated", "Reserved"})
        EXPECT_FALSE(page->transform()->Find(hidden)->gameObject()->activeSelf()) << hidden;
}

// The console as the template lays it out, tapped through the event system.
class DebugUtilityManager_ : public dttest::DtTest {
protected:
    // The types must be registered before any test instantiates the template that uses them. The
    // screen size is fixed here because taps go through the console's layout.
    void SetUp() override {
        dt::RegisterDebugToolsTypes();
        dt::RegisterSoundComponents();  // the click sound on the console's buttons
        engine::Input::Reset();
        engine::Screen::SetResolution(1280, 720);
        GameObject::Create("EventSystem")->AddComponent<engine::ui::EventSystem>();
    }
    // All of this is static and outlives the test's world. A stored console left behind would
    // refer to an object of a finished test.
    void TearDown() override {
        engine::ui::EventSystem::Uninstall();
        engine::ServicePump::Unregister("input");
        engine::Input::Reset();
        engine::Screen::SetResolution(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
        DebugUtilityManager::ForgetInstance();
    }
    GameObject* Console() {
        GameObject* go = engine::Instantiate(engine::TemplateRef{"DebugUtilityManager"});
        // Instantiate adds "(Clone)" to the name, while the paths built by Shown and Tab start
        // with the plain name, so without the rename no lookup would match. A failed instantiation
        // is passed on as null for the caller to assert on.
        if (go) go->name = "DebugUtilityManager";
        return go;
    }
    bool Shown(const char* page) { return d.ui().IsActive(std::string("DebugUtilityManager/") + page); }
    std::string Tab(const char* name) { return std::string("DebugUtilityManager/TabBar/") + name; }

    dttest::Driver d{world};
};

TEST_F(DebugUtilityManager_, TabsSwitchPagesAndTheNoneTabHidesEveryPage) {
    ASSERT_NE(Console(), nullptr);
    d.Step();
    const char* pages[] = {"StatesContent", "LoggerContent", "TerminalContent", "GameDataContent"};
    for (const char* p : pages) EXPECT_FALSE(Shown(p)) << p;
    EXPECT_FALSE(d.ui().IsInteractable(Tab("None")));  // the console opens on "None"

    struct Step {
        const char* tab;
        const char* shown;
    } steps[] = {
        {"States", "StatesContent"},     {"Logger", "LoggerContent"}, {"Terminal", "TerminalContent"},
        {"GameData", "GameDataContent"}, {"None", nullptr},           {"States", "StatesContent"}};
    // Every row checks all four pages, so a page left open by the row before is caught too. "None"
    // has a null page and therefore expects all of them hidden, and the closing "States" row shows
    // that a page can be reopened after that.
    for (const Step& s : steps) {
        ASSERT_EQ(d.Tap(Tab(s.tab)), dttest::TapResult::Tapped) << s.tab;
        for (const char* p : pages)
            EXPECT_EQ(Shown(p), s.shown && std::string(p) == s.shown) << s.tab << " " << p;
        // The button of the current tab is switched off, which also marks the selection. Choosing
        // another tab has to switch it on again.
        EXPECT_FALSE(d.ui().IsInteractable(Tab(s.tab))) << s.tab;
    }
    EXPECT_TRUE(d.ui().IsInteractable(Tab("None")));

    ASSERT_EQ(d.Tap(Tab("None")), dttest::TapResult::Tapped);
    EXPECT_EQ(d.Tap(Tab("None")), dttest::TapResult::NotInteractable);  // until another tab is chosen
    EXPECT_TRUE(d.ui().IsInteractable(Tab("States")));
}

TEST_F(DebugUtilityManager_, UnknownTabNameKeepsThePageAndNoTabObjectIsRefused) {
    ASSERT_NE(Console(), nullptr);
    d.Step();
    ASSERT_EQ(d.Tap(Tab("Logger")), dttest::TapResult::Tapped);
    DebugUtilityManager* console = DebugUtilityManager::Instance();
    ASSERT_NE(console, nullptr);
    GameObject* other = GameObject::Create("Other");
    // The object's name matches no tab. The page stays on the logger, yet the selection moves away
    // from it, so the Logger button can be tapped again.
    console->cbChangeState(other);
    EXPECT_TRUE(Shown("LoggerContent"));
    EXPECT_TRUE(d.ui().IsInteractable(Tab("Logger")));  // the button moved to the unknown tab
    // A null object changes nothing: the logger page is still the one shown.
    console->cbChangeState(nullptr);
    EXPECT_TRUE(Shown("LoggerContent"));
}

TEST_F(DebugUtilityManager_, NewestConsoleWinsAndSurvivesSceneLoads) {
    // Refs are used because one console gets destroyed, and a Ref then tests false where a raw
    // pointer would dangle. The step between creating the second console and the checks lets that
    // destruction finish.
    engine::Ref<GameObject> first = Console();
    ASSERT_TRUE(first);
    engine::Ref<GameObject> second = Console();
    d.Step();
    EXPECT_FALSE(first);
    ASSERT_TRUE(second);
    EXPECT_EQ(DebugUtilityManager::Instance(), second->GetComponent<DebugUtilityManager>());
    EXPECT_EQ(second->scene(), world.PersistentScene());
}

TEST_F(DebugUtilityManager_, InstanceFindsAnUnregisteredConsole) {
    GameObject* go = Console();
    ASSERT_NE(go, nullptr);
    // Forgetting clears only the stored pointer while the console lives on. Instance must then
    // find it by searching, and the StoredInstance check shows that the result is stored again.
    DebugUtilityManager::ForgetInstance();
    EXPECT_EQ(DebugUtilityManager::Instance(), go->GetComponent<DebugUtilityManager>());
    EXPECT_EQ(DebugUtilityManager::StoredInstance(), go->GetComponent<DebugUtilityManager>());
}

TEST_F(DebugUtilityManager_, DeletePreferencesClearsEveryKeyDurablyAndKeepsSaveFiles) {
    using dt::SavedData;
    SavedData::StoreData(SavedData::INT_PREF::PREF_ENERGY, 7);
    SavedData::StoreData(SavedData::STR_PREF::PREF_ISRATE, "yes");
    // This key is written straight to the preferences rather than through SavedData, so the wipe
    // must cover more than the keys SavedData defines.
    engine::PlayerPrefs::SetString("consent", "1");
    // Local disk data is stored apart from the preferences, and its value of 42 must still be
    // readable after the wipe.
    ASSERT_TRUE(SavedData::StoreData(SavedData::LOCAL_DISK_DATA::LOCAL_SAVEDB, int32_t(42)));

    ASSERT_NE(Console(), nullptr);
    d.Step();
    ASSERT_EQ(d.Tap(Tab("GameData")), dttest::TapResult::Tapped);
    ASSERT_EQ(d.Tap("DebugUtilityManager/GameDataContent/DeletePreference"), dttest::TapResult::Tapped);

    engine::PlayerPrefs::Close();  // as a kill right after the tap
    for (const char* key : {"PREF_ENERGY", "PREF_ISRATE", "consent"})
        EXPECT_FALSE(engine::PlayerPrefs::HasKey(key));
    EXPECT_EQ(SavedData::GetData<int32_t>(SavedData::LOCAL_DISK_DATA::LOCAL_SAVEDB), 42);
}

TEST_F(DebugUtilityManager_, TheGameOpensTheConsoleOnlyBehindTheDeveloperSetting) {
    // With the setting unset the call returns null and also creates nothing, which the lookup by
    // name confirms.
    EXPECT_EQ(DebugUtilityManager::OpenWhenEnabled(), nullptr);  // off by default
    EXPECT_EQ(d.Find("DebugUtilityManager"), nullptr);
    engine::Settings::Set(DebugUtilityManager::kEnabledSetting, "true");
    DebugUtilityManager* console = DebugUtilityManager::OpenWhenEnabled();
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(console->gameObject()->scene(), world.PersistentScene());  // kept across scene loads
    EXPECT_EQ(DebugUtilityManager::OpenWhenEnabled(), console);          // one console
    d.Step();
    // Counted after a frame, so a second console cannot hide behind a pending destruction: exactly
    // one exists and it still reacts to taps.
    EXPECT_EQ(engine::FindObjectsOfType<DebugUtilityManager>().size(), 1u);
    ASSERT_EQ(d.Tap(Tab("States")), dttest::TapResult::Tapped);
    EXPECT_TRUE(Shown("StatesContent"));
}

}  // namespace
