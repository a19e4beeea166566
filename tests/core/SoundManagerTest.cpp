/*
 * Exercises the sound manager on silent clips, reading its source pools and the mixer directly to
 * see what plays. The fixture puts test clips into the shared library, and MakeManager fills in a
 * manager's lists, which must happen before the first Step starts it. Time moves only through
 * Step, in fixed frames, so clip ends and pool sweeps fall on known frames. Clips, mixer values,
 * the time scale and the exit event are static and shared, so tests reset what they depend on. The
 * last test instead instantiates the shipped template and checks it against the shipped clips and
 * mixer.
 */
#include <gtest/gtest.h>

#include "core/SoundComponents.h"
#include "core/SoundManager.h"
#include "core/SoundSample.h"
#include "core/ThreeDSoundHandler.h"
#include "core/UISoundHandler.h"
#include "core/lumaro/AnimationState.h"
#include "platform/engine/EngineComponents.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Time.h"
#include "platform/engine/audio/AudioService.h"
#include "platform/engine/io/PlayerPrefs.h"
#include "tests/support/TestEnv.h"

using namespace dt;
using engine::audio::AudioClip;
using SM = SoundManager;
using engine::AudioService;

namespace {

// Twenty frames make one second, and the manager's 0.2 s sweep interval is four frames.
constexpr float kDt = 0.05f;

class SoundManager_ : public dttest::DtTest {
protected:
    void SetUp() override {
        // The run's clip library and mixer outlive a test: own clip names, authored switch values.
        auto& lib = AudioService::Clips();
        for (const char* n : {"SHOOT_PISTOL", "SHOOT_SNIPER", "ZOOM_IN", "MAIN_BG", "MUMBAI_AMBIENT",
                              "Quit_1", "Quit_2", "Retry_1", "BUTTON_CLICK", "POPUP", "BUS_ENGINE"})
            lib.Add(AudioClip::Silent(Clip(n), 5.0f));
        // Ends within two frames, while the 5 s clips above outlast the frames these tests step
        // while they play. The pool tests need both kinds.
        lib.Add(AudioClip::Silent(Clip("FOOTSTEP"), 0.08f));
        // Drops what an earlier test may have set, so the authored value applies again.
        AudioService::System().Mixer().ClearFloat("musicVol");
        AudioService::System().Mixer().ClearFloat("audioVol");
    }

    // A manager like the one in the start-up scene; started by the first Step.
    SM* MakeManager(int sfxPool = 2) {
        auto* go = engine::GameObject::Create("SoundManager");
        SM* m = go->AddComponent<SM>();
        // Together with the SFX pool these sizes fix the number of sources: with the default of 2
        // the manager owns 2 + 1 + 1 + 1 = 5.
        m->_No_Sfx_AudioSource_Pool = sfxPool;
        m->_No_Music_AudioSource_Pool = 1;
        m->_No_VoiceOver_AudioSource_Pool = 1;
        m->_No_UISound_AudioSource_Pool = 1;
        // LEVEL_UP is left out here and TAXI_ENGINE from the 3D list below; the test for missing
        // entries relies on both gaps.
        m->_SfxSoundContainerList = {{SM::SFX::SHOOT_PISTOL, {Clip("SHOOT_PISTOL")}},
                                     {SM::SFX::SHOOT_SNIPER, {Clip("SHOOT_SNIPER")}},
                                     {SM::SFX::ZOOM_IN, {Clip("ZOOM_IN")}},
                                     {SM::SFX::FOOTSTEP, {Clip("FOOTSTEP")}}};
        m->_MusicSoundContainerList = {{SM::MUSIC::MAIN_BG, {Clip("MAIN_BG")}},
                                       {SM::MUSIC::MUMBAI_AMBIENT, {Clip("MUMBAI_AMBIENT")}}};
        m->_VoiceOverSoundContainerList = {{SM::VOICEOVER::Quit_1, {Clip("Quit_1")}},
                                           {SM::VOICEOVER::Quit_2, {Clip("Quit_2")}},
                                           {SM::VOICEOVER::Retry_1, {Clip("Retry_1")}}};
        m->_UISoundSoundContainerList = {{SM::UISOUND::BUTTON_CLICK, {Clip("BUTTON_CLICK")}},
                                         {SM::UISOUND::POPUP, {Clip("POPUP")}}};
        m->_3DSoundContainerList = {{SM::THREEDSOUND::BUS_ENGINE, {Clip("BUS_ENGINE")}}};
        using G = SM::AudioMixerGroupType;
        // The order matters to the test for missing entries, which erases index 5: counting from
        // Master at 0, that is UISound.
        m->_AudioMixerContainer = {{"Master", G::Default},          {"Music_Ambience", G::Music_Ambience},
                                   {"Music_Menu", G::Music_Menu},   {"SFX", G::SFX},
                                   {"ThreeDSound", G::ThreeDSound}, {"UISound", G::UISound},
                                   {"VoiceOver", G::VoiceOver}};
        return m;
    }

    // The prefix keeps these silent clips from replacing shipped ones of the same member name in
    // the shared library.
    static std::string Clip(const char* member) { return std::string("test_") + member; }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(kDt);
    }
    static float Gain(const engine::AudioSource* s) {
        return AudioService::System().Mixer().GroupGain(s->outputAudioMixerGroup.Index());
    }

    static float Param(const char* name) {
        // No test expects 1234, so a failed lookup also fails the caller's comparison. The check
        // is an EXPECT because an ASSERT cannot be used in a function that returns a value.
        float v = 1234.0f;
        EXPECT_TRUE(AudioService::System().Mixer().GetFloat(name, v)) << name;
        return v;
    }
    static bool Playing(engine::AudioSource* s) { return s && s->isPlaying(); }
};

TEST_F(SoundManager_, FullPoolCutsOffTheSoundHandedOutLongestAgo) {
    SM* m = MakeManager(2);
    Step();
    engine::AudioSource* first = m->PlaySFXSoundReturnVal(SM::SFX::SHOOT_PISTOL, false, 1.0f);
    // The two frames put 0.1 s of game time between the hand-outs, so the pool can tell which
    // source is older.
    Step(2);
    engine::AudioSource* second = m->PlaySFXSoundReturnVal(SM::SFX::SHOOT_SNIPER, false, 1.0f);
    Step(2);
    engine::AudioSource* third = m->PlaySFXSoundReturnVal(SM::SFX::ZOOM_IN, false, 0.5f);

    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(third, first);  // the first effect is cut off, the second plays on
    EXPECT_EQ(third->clip.name, Clip("ZOOM_IN"));
    EXPECT_FLOAT_EQ(third->volume, 0.5f);
    EXPECT_TRUE(Playing(second));
    EXPECT_EQ(second->clip.name, Clip("SHOOT_SNIPER"));
    // The stolen source carries the time of its new play, which makes it the youngest in the pool.
    EXPECT_FLOAT_EQ(m->mSFXAudioSourcePoolList[0].PlayTime(), engine::Time::time);
}

TEST_F(SoundManager_, FinishedButUnsweptSourceIsTakenBeforeAFreeOneLaterInThePool) {
    SM* m = MakeManager(2);
    Step();  // starts: the first sweep runs now, the next one 0.2 s later
    engine::AudioSource* shortOne = m->PlaySFXSoundReturnVal(SM::SFX::FOOTSTEP, false, 1.0f);  // 0.08 s
    Step(3);  // 0.15 s on: the footstep ended about 0.05 s ago, the sweep has not come yet
    ASSERT_FALSE(Playing(shortOne));
    // A play time above 0 marks a source as handed out until a sweep sets it back to 0. Here the
    // first source is silent but still marked, and the second has never been used.
    ASSERT_GT(m->mSFXAudioSourcePoolList[0].PlayTime(), 0.0f);
    ASSERT_FLOAT_EQ(m->mSFXAudioSourcePoolList[1].PlayTime(), 0.0f);

    engine::AudioSource* next = m->PlaySFXSoundReturnVal(SM::SFX::SHOOT_PISTOL, false, 1.0f);
    // The pool is searched from the front and a source that has stopped will do, marked or not, so
    // the first is reused and the second stays untouched.
    EXPECT_EQ(next, shortOne);
    EXPECT_FLOAT_EQ(m->mSFXAudioSourcePoolList[1].PlayTime(), 0.0f);
}

TEST_F(SoundManager_, SweepFreesFinishedSourcesButWaitsWhileTheGameIsFrozen) {
    SM* m = MakeManager(2);
    Step();
    m->PlaySFXSound(SM::SFX::FOOTSTEP, false, 1.0f);
    // The footstep holds the first source, so the loop lands on the second; the checks below
    // depend on that order.
    m->PlaySFXSound(SM::SFX::SHOOT_PISTOL, true, 1.0f);
    // Stops game time but not the sounds: ten frames are 0.5 s of playback, well past the
    // footstep's 0.08 s.
    engine::Time::timeScale = 0.0f;
    Step(10);  // the footstep ends, but the sweep's 0.2 s of game time never pass
    EXPECT_GT(m->mSFXAudioSourcePoolList[0].PlayTime(), 0.0f);
    engine::Time::timeScale = 1.0f;
    // Five frames give 0.25 s of game time, enough for one 0.2 s sweep to come due.
    Step(5);
    EXPECT_FLOAT_EQ(m->mSFXAudioSourcePoolList[0].PlayTime(), 0.0f);
    EXPECT_GT(m->mSFXAudioSourcePoolList[1].PlayTime(), 0.0f);  // the loop still plays
}

// Frozen from the first frame, every hand-out happens at game time 0 and so still reads as free:
// the pool must steal rather than find no idle source.
TEST_F(SoundManager_, PoolStillStealsWhenEverySourceWasHandedOutAtGameTimeZero) {
    engine::Time::timeScale = 0.0f;
    SM* m = MakeManager(2);
    Step();
    ASSERT_FLOAT_EQ(engine::Time::time, 0.0f);
    engine::AudioSource* a = m->PlaySFXSoundReturnVal(SM::SFX::SHOOT_PISTOL, false, 1.0f);
    engine::AudioSource* b = m->PlaySFXSoundReturnVal(SM::SFX::SHOOT_SNIPER, false, 1.0f);
    engine::AudioSource* c = m->PlaySFXSoundReturnVal(SM::SFX::ZOOM_IN, false, 1.0f);
    ASSERT_NE(a, b);
    // Two distinct sources were handed out first, so a playing source is passed over even though
    // its time reads 0. With both busy and both times equal, the first in the pool is taken.
    EXPECT_EQ(c, a);
    EXPECT_TRUE(Playing(c));
    // The time scale is global, so it is put back by hand.
    engine::Time::timeScale = 1.0f;
}

// Without a state controller no screen state keeps it; the briefing and HUD cases are in
// SoundManagerScreens.
TEST_F(SoundManager_, AnExitAnimationStopsOnlyTheVoiceOverAndOnlyWhileEnabled) {
    SM* m = MakeManager();
    Step();
    m->PlayVoiceOverSound(SM::VOICEOVER::Retry_1, false, 1.0f);
    engine::AudioSource* effect = m->PlaySFXSoundReturnVal(SM::SFX::SHOOT_PISTOL, false, 1.0f);
    // The voice-over pool has a single source, so entry 0 must be the one playing.
    engine::AudioSource* vo = m->mVoiceOverAudioSourcePoolList[0].Asr();
    ASSERT_TRUE(Playing(vo));
    // Raised directly on the static event, so no screen or animator is needed.
    AnimationState::OnExitAnimationStart.Raise();
    EXPECT_FALSE(Playing(vo));
    EXPECT_TRUE(Playing(effect));

    m->SetEnabled(false);
    // The subscription follows the enabled flag. It is read from the listener list, which shows
    // the manager is really off the event and not merely ignoring it.
    EXPECT_FALSE(AnimationState::OnExitAnimationStart.Contains(m));
    m->SetEnabled(true);
    EXPECT_TRUE(AnimationState::OnExitAnimationStart.Contains(m));
}

TEST_F(SoundManager_, FreshInstallCreatesBothSwitchesOnAndMusicOffMutesOnlyMusic) {
    SM* m = MakeManager();
    // The switches must be absent at first, or the values read below would not prove that the
    // manager created them.
    ASSERT_FALSE(engine::PlayerPrefs::HasKey("PREF_ISMUSIC"));
    Step();
    engine::PlayerPrefs::Close();  // the created switches were flushed, not just kept in memory
    // The -1 fallback tells a switch that was never stored from one stored as off, which is 0.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("PREF_ISMUSIC", -1), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("PREF_ISAUDIO", -1), 1);
    EXPECT_FLOAT_EQ(Param("musicVol"), 0.0f);
    EXPECT_FLOAT_EQ(Param("audioVol"), 0.0f);

    m->PlayMusicSound(SM::MUSIC::MAIN_BG, true, 1.0f, SM::AudioMixerGroupType::Music_Menu);
    engine::AudioSource* music = m->mMusicAudioSourcePoolList[0].Asr();
    engine::AudioSource* effect = m->PlaySFXSoundReturnVal(SM::SFX::SHOOT_PISTOL, false, 1.0f);

    engine::PlayerPrefs::SetInt("PREF_ISMUSIC", 0);  // what the options screen stores
    // Takes no argument: it reads the stored switches, so the preference has to be written before
    // the call.
    m->HandleVolumeChange();
    EXPECT_FLOAT_EQ(Param("musicVol"), -80.0f);
    EXPECT_FLOAT_EQ(Param("audioVol"), 0.0f);
    // The gain must be exactly 0. A plain conversion of -80 dB gives 10^(-80/20) = 0.0001, which
    // would fail here.
    EXPECT_EQ(Gain(music), 0.0f);
    EXPECT_GT(Gain(effect), 0.5f);

    engine::PlayerPrefs::SetInt("PREF_ISAUDIO", 0);
    m->HandleVolumeChange();
    EXPECT_FLOAT_EQ(Param("audioVol"), -80.0f);
    EXPECT_EQ(Gain(effect), 0.0f);
}

TEST_F(SoundManager_, MuteAndUnmuteLeaveASwitchedOffKindAlone) {
    SM* m = MakeManager();
    // Stored before the first Step, so the manager starts with music off and must keep that value
    // instead of creating the switch as on.
    engine::PlayerPrefs::SetInt("PREF_ISMUSIC", 0);
    Step();
    ASSERT_FLOAT_EQ(Param("musicVol"), -80.0f);
    m->MuteSound();
    EXPECT_FLOAT_EQ(Param("audioVol"), -80.0f);
    // Unmuting goes back to the stored switches, not to full volume: sound returns to 0 dB while
    // music stays at -80.
    m->UnMuteSound();
    EXPECT_FLOAT_EQ(Param("audioVol"), 0.0f);
    EXPECT_FLOAT_EQ(Param("musicVol"), -80.0f);
}

TEST_F(SoundManager_, MusicTakesTheGroupOfEachPlayAndLogsItsName) {
    SM* m = MakeManager();
    Step();
    m->PlayMusicSound(SM::MUSIC::MAIN_BG, true, 1.0f, SM::AudioMixerGroupType::Music_Menu);
    engine::AudioSource* music = m->mMusicAudioSourcePoolList[0].Asr();
    EXPECT_TRUE(logs().Contains("PlayMusicSound MAIN_BG"));
    EXPECT_EQ(music->outputAudioMixerGroup.name, "Music_Menu");
    EXPECT_TRUE(music->loop);
    // The music pool has one source, so this play takes over the running one, and its group must
    // change along with the clip.
    m->PlayMusicSound(SM::MUSIC::MUMBAI_AMBIENT, true, 0.8f, SM::AudioMixerGroupType::Music_Ambience);
    EXPECT_EQ(music->outputAudioMixerGroup.name, "Music_Ambience");
    EXPECT_EQ(music->clip.name, Clip("MUMBAI_AMBIENT"));
    // Nothing has been played from these three pools, so their groups were assigned when the
    // manager started and not by a play.
    EXPECT_EQ(m->mSFXAudioSourcePoolList[0].Asr()->outputAudioMixerGroup.name, "SFX");
    EXPECT_EQ(m->mUISoundAudioSourcePoolList[0].Asr()->outputAudioMixerGroup.name, "UISound");
    EXPECT_EQ(m->mVoiceOverAudioSourcePoolList[0].Asr()->outputAudioMixerGroup.name, "VoiceOver");
}

TEST_F(SoundManager_, MissingEntriesPlayNothingAndTakeNoSource) {
    SM* m = MakeManager(1);
    // Erased before the first Step, because the pools get their groups when the manager starts.
    m->_AudioMixerContainer.erase(m->_AudioMixerContainer.begin() + 5);  // UISound
    Step();
    EXPECT_EQ(m->PlaySFXSoundReturnVal(SM::SFX::LEVEL_UP, false, 1.0f), nullptr);
    EXPECT_TRUE(logs().Contains("SoundManager: no SFX entry for LEVEL_UP"));
    // Still 0, so the failed request did not mark the source as handed out and the only one in the
    // pool stays available.
    EXPECT_FLOAT_EQ(m->mSFXAudioSourcePoolList[0].PlayTime(), 0.0f);

    m->PlayUISound(SM::UISOUND::POPUP, false, 1.0f);  // its group is missing: it would escape the switch
    EXPECT_FALSE(Playing(m->mUISoundAudioSourcePoolList[0].Asr()));
    EXPECT_EQ(m->GetThreeDSoundAudioClip(SM::THREEDSOUND::TAXI_ENGINE), nullptr);
}

TEST_F(SoundManager_, StopAllAudioStopsEveryPoolButLeavesPositionedSounds) {
    SM* m = MakeManager();
    auto* busObject = engine::GameObject::Create("Bus");
    // The handler plays through this source on its own object. It belongs to none of the manager's
    // pools, which is why StopAllAudio does not reach it.
    busObject->AddComponent<engine::AudioSource>();
    auto* bus = busObject->AddComponent<ThreeDSoundHandler>();
    bus->_MainSoundName = SM::THREEDSOUND::BUS_ENGINE;
    Step();
    bus->PlaySound(true, 0.7f);
    m->PlaySFXSound(SM::SFX::SHOOT_PISTOL, false, 1.0f);
    m->PlayMusicSound(SM::MUSIC::MAIN_BG, true, 1.0f, SM::AudioMixerGroupType::Music_Menu);
    m->PlayQuitSound();
    m->PlayUISound(SM::UISOUND::BUTTON_CLICK, false, 1.0f);
    ASSERT_TRUE(Playing(m->mVoiceOverAudioSourcePoolList[0].Asr()));
    const std::string quit = m->mVoiceOverAudioSourcePoolList[0].Asr()->clip.name;
    // The quit sound may be either of the two quit lines, so both are accepted.
    EXPECT_TRUE(quit == Clip("Quit_1") || quit == Clip("Quit_2")) << quit;

    m->StopAllAudio();
    for (auto* pool : {&m->mSFXAudioSourcePoolList, &m->mMusicAudioSourcePoolList,
                       &m->mUISoundAudioSourcePoolList, &m->mVoiceOverAudioSourcePoolList})
        for (auto& c : *pool) EXPECT_FALSE(Playing(c.Asr()));
    ASSERT_TRUE(Playing(bus->mAudioSource.Get()));
    EXPECT_EQ(bus->mAudioSource.Get()->clip.name, Clip("BUS_ENGINE"));
    EXPECT_FLOAT_EQ(bus->mAudioSource.Get()->spatialBlend, 1.0f);
    // The handler's source was created plain by the test, so its group can only have been set on
    // the way to playing.
    EXPECT_EQ(bus->mAudioSource->outputAudioMixerGroup.name, "ThreeDSound");
}

TEST_F(SoundManager_, ButtonClickPlaysItsInterfaceSoundOnlyWhileTheHandlerIsEnabled) {
    SM* m = MakeManager();
    auto* go = engine::GameObject::Create("Button");
    auto* button = go->AddComponent<engine::ui::Button>();
    auto* handler = go->AddComponent<UISoundHandler>();
    handler->_MainSoundName = SM::UISOUND::POPUP;
    // The manager and the handler both need this frame to start before a press can reach a source.
    Step();
    engine::AudioSource* ui = m->mUISoundAudioSourcePoolList[0].Asr();
    button->Press();
    ASSERT_TRUE(Playing(ui));
    EXPECT_EQ(ui->clip.name, Clip("POPUP"));
    EXPECT_FALSE(ui->loop);
    // Stopped first, because the 5 s clip from the first press would otherwise still be playing
    // and hide whether the second press was ignored.
    m->StopUISound();
    handler->SetEnabled(false);
    button->Press();
    EXPECT_FALSE(Playing(ui));
}

TEST_F(SoundManager_, SampleSweepsTheMusicFilterOpenAndStops) {
    auto& mixer = AudioService::System().Mixer();
    // Cleared here and again at the end, since the mixer is shared and the sweep leaves its own
    // value in it.
    mixer.ClearFloat("BgMusicFilterValue");
    auto* sample = engine::GameObject::Create("Sample")->AddComponent<SoundSample>();
    sample->withMixer = true;
    sample->lowPassFilterValue = 21000.0f;
    Step(20);  // one second: 21,000 -> 21,800
    float hz = 0.0f;
    ASSERT_TRUE(mixer.GetFloat("BgMusicFilterValue", hz));
    // The filter rises by 800 a second, or 40 a frame, so 20 frames add 800 to 21,000. The
    // tolerance of 1 covers the rounding of 20 float additions.
    EXPECT_NEAR(hz, 21800.0f, 1.0f);
    // Only five of these frames are needed for the remaining 200 up to 22,000. Without a stop the
    // value would reach 22,600 and keep climbing through the next five steps, which the exact
    // comparison below would catch.
    Step(20);
    const float open = sample->lowPassFilterValue;
    EXPECT_GE(open, 22000.0f);
    Step(5);
    EXPECT_EQ(sample->lowPassFilterValue, open);
    EXPECT_EQ(SoundSample::SharedInstance(), sample);
    mixer.ClearFloat("BgMusicFilterValue");
}

TEST_F(SoundManager_, InstanceFindsTheSceneManagerAndForgetsItWhenDestroyed) {
    EXPECT_EQ(SM::Instance(), nullptr);
    // Other voices may exist already, so the counts below are taken relative to this one.
    const size_t voices = AudioService::System().VoiceCount();
    SM* m = MakeManager();
    Step();
    // One voice for each pooled source: 2 SFX, 1 music, 1 voice-over and 1 interface.
    EXPECT_EQ(AudioService::System().VoiceCount(), voices + 5);
    EXPECT_EQ(SM::Instance(), m);
    engine::Destroy(m->gameObject());
    // A frame is run so that the destruction has taken effect before the instance and the voices
    // are checked.
    Step();
    EXPECT_EQ(SM::Instance(), nullptr);
    EXPECT_EQ(AudioService::System().VoiceCount(), voices);
}

}  // namespace

namespace {

// The shipped manager template against the shipped clips and mixer: every member of every sound
// enumeration plays a clip of its own name, and every group type reaches a mixer group.
class SoundManagerContent : public dttest::DtTest {};

// Turns each index into a member, so the enumeration has to count up from 0 without gaps, in the
// order of its names. A failed ASSERT leaves only this helper, so the caller still checks the
// other enumerations.
template <class E, class Get>
void ExpectEveryMember(Get get) {
    const auto& names = EngineEnumNames(E{});
    for (size_t i = 0; i < names.size(); ++i) {
        AudioClipPtr clip = get(static_cast<E>(i));
        ASSERT_NE(clip, nullptr) << names[i];
        EXPECT_EQ(clip->name, names[i]);
        EXPECT_GT(clip->length(), 0.0f) << names[i];
    }
}

TEST_F(SoundManagerContent, TemplateCoversEveryMemberAndGroupType) {
    // The component types have to be known before a template that uses them is instantiated.
    engine::RegisterEngineComponents();
    dt::RegisterSoundComponents();
    engine::GameObject* go = engine::Instantiate(engine::TemplateRef{"SoundManager"});
    ASSERT_NE(go, nullptr);
    SM* m = go->GetComponent<SM>();
    ASSERT_NE(m, nullptr);
    world.Step(kDt);
    // The enumeration is given explicitly, as it cannot be deduced from the lambda.
    ExpectEveryMember<SM::SFX>([&](SM::SFX e) { return m->GetSfxAudioClip(e); });
    ExpectEveryMember<SM::MUSIC>([&](SM::MUSIC e) { return m->GetMusicAudioClip(e); });
    ExpectEveryMember<SM::VOICEOVER>([&](SM::VOICEOVER e) { return m->GetVoiceOverAudioClip(e); });
    ExpectEveryMember<SM::UISOUND>([&](SM::UISOUND e) { return m->GetUISoundAudioClip(e); });
    ExpectEveryMember<SM::THREEDSOUND>([&](SM::THREEDSOUND e) { return m->GetThreeDSoundAudioClip(e); });
    const auto& types = EngineEnumNames(SM::AudioMixerGroupType{});
    for (size_t i = 0; i < types.size(); ++i)
        EXPECT_GE(m->GetAudiioMixerGroup(static_cast<SM::AudioMixerGroupType>(i)).Index(), 0) << types[i];
    EXPECT_EQ(m->mSFXAudioSourcePoolList.size(), 8u);
    // rfind with position 0 looks only at the start of the text and returns 0 on a match, so this
    // fails for a log line that begins with "Content:" but not for one that has it further in.
    for (const auto& line : logs().Lines()) EXPECT_NE(line.text.rfind("Content:", 0), 0u) << line.text;
}

}  // namespace
