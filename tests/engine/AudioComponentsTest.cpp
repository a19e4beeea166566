/*
 * Tests audio through game objects: an AudioSource component finds its clip by name in the shared
 * AudioService, and world.Step moves playback on. The mixer test writes a small content folder,
 * points Paths at it and reloads the service. Clips, mixer and time scale are process-wide, so the
 * tests put back the content folder and the time scale they change.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/audio/AudioListener.h"
#include "platform/engine/audio/AudioService.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/io/Paths.h"
#include "tests/support/TestEnv.h"

using namespace engine;

namespace {

class AudioSourceComponent : public dttest::DtTest {
protected:
    AudioSourceComponent() { AudioService::Clips().Add(audio::AudioClip::Silent("Beep", 1.0f)); }
};

TEST_F(AudioSourceComponent, NoLongerPlayingAfterItsClipsLength) {
    GameObject* go = GameObject::Create("Speaker");
    // Inactive while the component is added and given its clip, because the source plays on awake
    // and would otherwise wake without one.
    go->SetActive(false);
    auto* source = go->AddComponent<AudioSource>();
    source->clip.name = "Beep";
    go->SetActive(true);  // plays on awake
    EXPECT_TRUE(source->isPlaying());
    for (int i = 0; i < 9; ++i) world.Step(0.1f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.9f, 1e-4f);
    // 0.9 s plus 0.15 s is 1.05 s, past the 1 s clip.
    world.Step(0.15f);
    EXPECT_FALSE(source->isPlaying());

    // Real time: a frozen game still hears its sounds end.
    Time::timeScale = 0.0f;
    // At double pitch the clip lasts 0.5 s, so six steps of 0.1 s pass its end although the time
    // scale is 0.
    source->pitch = 2.0f;
    source->Play();
    for (int i = 0; i < 6; ++i) world.Step(0.1f);
    EXPECT_FALSE(source->isPlaying());
    Time::timeScale = 1.0f;
}

TEST_F(AudioSourceComponent, DisabledSourceDoesNotPlayAndUnknownGroupIsLogged) {
    auto* source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    source->clip.name = "Beep";
    source->outputAudioMixerGroup.name = "NoSuchGroup";
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(logs().ContainsSubstring("no mixer group 'NoSuchGroup'"));
    source->SetEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceComponent, MixerFromContentRoutesGroupsByName) {
    const std::string dir = env.DataDir() + "/content";
    std::filesystem::create_directories(dir + "/audio");
    std::ofstream(dir + "/audio/mixer.json")
        << R"({"groups": [{"name": "SFX"}], "exposed": [{"name": "audioVol", "group": "SFX"}]})";
    const std::string previous = Paths::ContentDir();
    Paths::SetContentDir(dir);
    AudioService::LoadContent();
    AudioMixer mixer;
    EXPECT_TRUE(mixer.SetFloat("audioVol", -80.0f));
    float db = 0.0f;
    EXPECT_TRUE(mixer.GetFloat("audioVol", db));
    EXPECT_EQ(db, -80.0f);
    ASSERT_EQ(mixer.FindMatchingGroups("SFX").size(), 1u);
    // The only listed group has index 1, not 0; -1 means no such group.
    EXPECT_EQ(AudioMixerGroup{"SFX"}.Index(), 1);
    EXPECT_EQ(AudioMixerGroup{"Music"}.Index(), -1);
    Paths::SetContentDir(previous);
    // Loads again from the old folder, or later tests would see this mixer.
    AudioService::LoadContent();
}

}  // namespace
