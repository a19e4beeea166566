/*
 * Checks two receivers of events: one turns named sound events into effects, the other plays
 * particles at points on a body. The sound tests build a SoundManager with one silent clip per
 * effect, send an event name and read which audio sources are playing. The particle tests create
 * locators, raise the static particle event and count the active instances in their pools. Hero
 * state and quality level are global, so each test sets them before the step that reads them.
 */
#include "gameplay/SFXEventReceiver.h"

#include <gtest/gtest.h>

#include "core/SoundManager.h"
#include "gameplay/HeroAnimData.h"
#include "gameplay/Locator.h"
#include "platform/engine/audio/AudioService.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/fx/ParticleSystem.h"
#include "platform/engine/graphics/QualitySettings.h"
#include "tests/gameplay/ViewFixture.h"

using dt::SoundManager;
using SFX = dt::SoundManager::SFX;

namespace {

// Holds the sound manager and the helpers that stop and list its effects. MakeSound has to run
// before the others, as they use the manager without a null check.
class SFXEventReceiver_ : public gameplaytest::ViewTest {
protected:
    // A sound manager whose effect clips are named after their SFX member.
    void MakeSound() {
        auto& lib = engine::AudioService::Clips();
        auto* go = engine::GameObject::Create("SoundManager");
        sound = go->AddComponent<SoundManager>();
        sound->_No_Sfx_AudioSource_Pool = 4;
        sound->_No_Music_AudioSource_Pool = 1;
        sound->_No_VoiceOver_AudioSource_Pool = 1;
        sound->_No_UISound_AudioSource_Pool = 1;
        const auto& names = EngineEnumNames(SFX{});
        for (size_t i = 0; i < names.size(); ++i) {
            // A silent clip of 5 s keeps its source playing long enough to be inspected right
            // after the event.
            lib.Add(engine::audio::AudioClip::Silent("sfx_" + names[i], 5.0f));
            // The position in the name list is used as the enum value, so the effects must be
            // numbered from 0 without gaps.
            sound->_SfxSoundContainerList.push_back({SFX(int(i)), {"sfx_" + names[i]}});
        }
        using G = SoundManager::AudioMixerGroupType;
        sound->_AudioMixerContainer = {{"Master", G::Default},
                                       {"SFX", G::SFX},
                                       {"VoiceOver", G::VoiceOver},
                                       {"UISound", G::UISound},
                                       {"Music_Menu", G::Music_Menu}};
        // Gives the manager a frame with its pools and lists filled in before the first effect is
        // asked for.
        driver.Step();
    }
    // The effect names playing (clip names without "sfx_") with their volumes.
    std::vector<std::pair<std::string, float>> Playing() {
        std::vector<std::pair<std::string, float>> out;
        // Inactive children are searched as well. The name is cut by four characters, the length
        // of "sfx_", so this works for effect clips alone.
        for (auto* s : sound->gameObject()->GetComponentsInChildren<engine::AudioSource>(true))
            if (s->isPlaying() && !s->clip.empty()) out.push_back({s->clip.name.substr(4), s->volume});
        return out;
    }
    void StopAll() { sound->StopAllAudio(); }
    SoundManager* sound = nullptr;
};

TEST_F(SFXEventReceiver_, EachSoundEventPlaysItsEffect) {
    MakeSound();
    auto* receiver = engine::GameObject::Create("Hero")->AddComponent<dt::SFXEventReceiver>();
    // Footsteps depend on this static state; while the hero is moving they are heard.
    dt::HeroScript::sCurrState = dt::HeroAnimData::STATE_MOVEMENT_MELEE;
    struct Case {
        const char* event;
        const char* sound;  // "" for none
        float volume;
    };
    // Event and effect names do not always match: LAND_1 and LAND_2 both play LAND02. LANDING and
    // an unknown name play nothing, and that must not be an error.
    for (Case c :
         {Case{"FOOTSTEP", "FOOTSTEP", 0.5f}, Case{"MELEEPUNGI", "MELEEPUNGI", 0.3f},
          Case{"MELEELIFTING", "MELEELIFTING", 1}, Case{"RELOADING_1", "RELOADING_1", 0.5f},
          Case{"LANDING", "", 0}, Case{"RELOADING_2", "RELOADING_2", 0.5f}, Case{"LAND_1", "LAND02", 0.5f},
          Case{"JUMP_1", "JUMP01", 0.5f}, Case{"LAND_2", "LAND02", 0.5f}, Case{"JUMP_2", "JUMP02", 0.5f},
          Case{"LAND_3", "LAND03", 0.5f}, Case{"JUMP_3", "JUMP03", 0.5f}, Case{"NOT_AN_EVENT", "", 0}}) {
        // Clears the sources first, so that exactly one playing source means this event started
        // it.
        StopAll();
        receiver->cbSFXEventReceiver(c.event);
        auto playing = Playing();
        if (std::string(c.sound).empty()) {
            EXPECT_TRUE(playing.empty()) << c.event;
            continue;
        }
        ASSERT_EQ(playing.size(), 1u) << c.event;
        EXPECT_EQ(playing[0].first, c.sound) << c.event;
        EXPECT_FLOAT_EQ(playing[0].second, c.volume) << c.event;
    }
    // The number behind the prefix is left open, so the name is checked for its beginning alone,
    // and twenty rounds give different numbers a chance to come up.
    for (int i = 0; i < 20; ++i) {
        StopAll();
        receiver->cbSFXEventReceiver("MELEERANDOM");
        auto playing = Playing();
        ASSERT_EQ(playing.size(), 1u);
        EXPECT_EQ(playing[0].first.rfind("MELEERANDOM0", 0), 0u);
        StopAll();
        receiver->cbSFXEventReceiver("MELEESPECIAL");
        playing = Playing();
        ASSERT_EQ(playing.size(), 1u);
        EXPECT_EQ(playing[0].first.rfind("MELEESPECIAL0", 0), 0u);
    }
    // Standing ready at a node the steps are silent.
    dt::HeroScript::sCurrState = dt::HeroAnimData::STATE_AIM_PISTOL;
    StopAll();
    // The same event played at volume 0.5 in the movement state, so the silence comes from the
    // changed state.
    receiver->cbSFXEventReceiver("FOOTSTEP");
    EXPECT_TRUE(Playing().empty());
}

// Provides a particle template of 0.5 s and the highest quality level the tests use. Both must be
// ready before a locator is created.
class Locator_ : public gameplaytest::ViewTest {
protected:
    Locator_() {
        engine::QualitySettings::SetQualityLevel(2);
        engine::Templates::Load("TestSparks",
                                R"({"objects": [{"id": 1, "name": "Sparks", "components": [
                                    {"type": "ParticleSystem", "duration": 0.5}]}]})",
                                "test");
    }
    // The quality level is global and would otherwise carry over into later tests.
    ~Locator_() override { engine::QualitySettings::Reset(); }
    dt::Locator* MakeLocator(const std::string& name, engine::Transform* parent, bool getSource) {
        auto* go = engine::GameObject::Create(name, parent);
        // Inactive until the fields are filled in, because the component would otherwise wake up
        // without its location, template and source flag.
        go->SetActive(false);
        auto* l = go->AddComponent<dt::Locator>();
        l->_ThisLocation = dt::Location::DorvanHand;
        l->_Particle = {"TestSparks"};
        l->_GetSource = getSource;
        go->SetActive(true);
        return l;
    }
    // Counts pool instances that are switched on. Empty entries are skipped.
    static int Active(dt::Locator* l) {
        int n = 0;
        for (auto& p : l->Pool()) n += p && p->gameObject()->activeSelf();
        return n;
    }
};

// Two locators share a location but hang under different bodies, and a third is bound to no body.
// An event naming the hero reaches the hero's own locator and the unbound one.
TEST_F(Locator_, SourceBoundPointsAnswerOnlyTheirBodyAndThePoolIsUsedInTurn) {
    auto* hero = engine::GameObject::Create("HeroModel");
    auto* other = engine::GameObject::Create("OtherModel");
    dt::Locator* mine = MakeLocator("Hand", hero->transform(), true);
    dt::Locator* theirs = MakeLocator("Hand", other->transform(), true);
    dt::Locator* any = MakeLocator("Anywhere", nullptr, false);
    driver.Step();
    dt::Locator::OnParticleEffectsEvent.Raise(dt::Location::DorvanHand, hero);
    EXPECT_EQ(Active(mine), 1);
    EXPECT_EQ(Active(theirs), 0);
    EXPECT_EQ(Active(any), 1);
    // A different location leaves the count at 1, so the body alone is not enough for a match.
    dt::Locator::OnParticleEffectsEvent.Raise(dt::Location::DorvanLLeg, hero);
    EXPECT_EQ(Active(mine), 1);
    for (int i = 0; i < 3; ++i) dt::Locator::OnParticleEffectsEvent.Raise(dt::Location::DorvanHand, hero);
    // Four matching calls on a pool of three use instances 0, 1, 2 and 0 again, which leaves 1 as
    // the next index.
    EXPECT_EQ(mine->NextInstance(), 1);  // the fourth call reused the first instance
    driver.Step(40);                     // past the particle duration: switched off
    EXPECT_EQ(Active(mine), 0);
}

TEST_F(Locator_, BelowTheHighestQualityNothingPlays) {
    engine::QualitySettings::SetQualityLevel(1);
    dt::Locator* l = MakeLocator("Hand", nullptr, false);
    driver.Step();
    // Raising the level afterwards does not help this locator, so the event below must still play
    // nothing.
    engine::QualitySettings::SetQualityLevel(2);  // the level seen at creation stays
    dt::Locator::OnParticleEffectsEvent.Raise(dt::Location::DorvanHand, nullptr);
    EXPECT_EQ(Active(l), 0);
}

}  // namespace
