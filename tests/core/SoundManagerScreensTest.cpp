/*
 * Checks on real screens which exits cut a voice-over. The test enters the main home, creates a
 * manager that survives scene loads, then taps through to the HUD and on to the pause screen,
 * looking at the voice-over source after each change has settled.
 */
#include <gtest/gtest.h>

#include "core/SoundManager.h"
#include "core/UIScreenState.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/audio/AudioService.h"
#include "tests/core/ScreenFixture.h"

using dt::SoundManager;
using dt::UIScreenState;
using dttest::TapResult;

namespace {

// The voice-over cut through real screen exits: leaving the main home stops a voice-over, leaving
// the HUD keeps it.
class SoundManagerScreens : public dttest::ScreenFixture {
protected:
    // The in-game state and the time scale are static and outlive the test, so both are put back
    // before the base fixture is torn down.
    void TearDown() override {
        UIScreenState::SceneInGame.FlushScenes();
        engine::Time::timeScale = 1.f;
        ScreenFixture::TearDown();
    }
    bool IsIn(const dt::StateInfo& state) const {
        return controller->CurrentState() == &state && CurrentScreenReady();
    }
    // A persistent manager, as on the start-up scene's holder, with one long voice-over.
    SoundManager* MakeManager() {
        // A clip that ran out would look just like one that was cut, hence a full minute.
        engine::AudioService::Clips().Add(engine::audio::AudioClip::Silent("test_Retry_1", 60.0f));
        auto* go = engine::GameObject::Create("SoundHolder");
        engine::DontDestroyOnLoad(go);
        auto* m = go->AddComponent<SoundManager>();
        m->_VoiceOverSoundContainerList = {{SoundManager::VOICEOVER::Retry_1, {"test_Retry_1"}}};
        m->_AudioMixerContainer = {{"VoiceOver", SoundManager::AudioMixerGroupType::VoiceOver}};
        // The manager needs a frame to start before its source pool can be read.
        driver->Step();
        return m;
    }
    static bool VoicePlaying(SoundManager* m) {
        engine::AudioSource* s = m->mVoiceOverAudioSourcePoolList.at(0).Asr();
        return s && s->isPlaying();
    }
};

TEST_F(SoundManagerScreens, LeavingMainHomeCutsTheVoiceOverLeavingTheHudKeepsIt) {
    UIScreenState::SceneInGame.FlushScenes().AddBuildScene("HeroScene").AddBuildScene("TargetMission");
    EnterMainHome();
    SoundManager* m = MakeManager();
    m->PlayVoiceOverSound(SoundManager::VOICEOVER::Retry_1, false, 1.0f);
    ASSERT_TRUE(VoicePlaying(m));

    ASSERT_EQ(driver->Tap("UIMainMenu(Clone)/InGame"), TapResult::Tapped);
    ASSERT_TRUE(StepUntil([&] { return IsIn(UIScreenState::HUD); }));
    EXPECT_FALSE(VoicePlaying(m));

    // Played again because the first exit cut it; the HUD exit needs a voice-over that is running.
    m->PlayVoiceOverSound(SoundManager::VOICEOVER::Retry_1, false, 1.0f);
    ASSERT_EQ(driver->Tap("UIHUD(Clone)/Pause"), TapResult::Tapped);
    ASSERT_TRUE(StepUntil([&] { return IsIn(UIScreenState::Pause); }));
    EXPECT_TRUE(VoicePlaying(m));
}

}  // namespace
