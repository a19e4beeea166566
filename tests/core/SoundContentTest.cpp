// The shipped sound content: one playable clip per member of every sound enumeration, and a mixer
// with a group per group type and the three parameters the sound code sets.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/SoundNames.h"
#include "platform/engine/audio/AudioClipLibrary.h"
#include "platform/engine/audio/AudioMixer.h"
#include "platform/engine/io/Paths.h"
#include "tests/support/TestEnv.h"

using namespace engine::audio;

namespace {

// The members in their numeric order, as the sound code plays them.
using Enumeration = dt::sound::SoundKind;
// Returns a reference, which lets the search below take begin() and end() from separate calls.
const std::vector<Enumeration>& Enumerations() {
    return dt::sound::SoundKinds();
}

const std::vector<std::string>& kMixerGroupTypes = EngineEnumNames(dt::sound::AudioMixerGroupType{});

std::string AudioDir() {
    return engine::Paths::ContentDir() + "/audio";
}

// With exceptions turned off, a missing or malformed file gives a discarded value instead of a
// throw, so callers check the shape before they read on.
nlohmann::json ReadJson(const std::string& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in, nullptr, false);
}

// Warnings count as well as errors: the test is on the level being Warning or higher.
bool LoggedAnError(engine::CapturingLogSink& sink) {
    const auto lines = sink.Lines();
    return std::any_of(lines.begin(), lines.end(),
                       [](const engine::LogLine& l) { return l.level >= engine::LogLevel::Warning; });
}

// Each test gets its own library and mixer, so a parameter set in one cannot leak into the next.
// The raw mixer JSON is kept beside the loaded mixer because the map from group type to group name
// is read from it directly.
class SoundContent : public dttest::DtTest {
protected:
    void SetUp() override {
        loaded = library.LoadList(AudioDir() + "/clips.json");
        mixerAsset = ReadJson(AudioDir() + "/mixer.json");
        mixer.Load(mixerAsset);
    }
    AudioClipLibrary library;
    int loaded = 0;
    nlohmann::json mixerAsset;
    AudioMixer mixer;
};

TEST_F(SoundContent, EveryMemberHasAPlayableClip) {
    size_t members = 0;
    for (const Enumeration& e : Enumerations())
        for (const std::string& m : e.members) {
            ++members;
            SCOPED_TRACE(std::string(e.kind) + "." + m);
            const auto clip = library.Get(m);
            // The lines below dereference the clip, so a missing one has to end the test here.
            ASSERT_NE(clip, nullptr);
            EXPECT_GT(clip->length(), 0.0f);
            EXPECT_TRUE(clip->HasSamples());
            EXPECT_EQ(clip->channels, 1);
            EXPECT_EQ(clip->sampleRate, 22050);
            // Not silent: something above the 16-bit noise floor.
            const float peak =
                std::abs(*std::max_element(clip->samples.begin(), clip->samples.end(),
                                           [](float a, float b) { return std::abs(a) < std::abs(b); }));
            // The peak is taken by absolute value: a clip whose strongest sample is -0.4 counts as
            // 0.4 and passes.
            EXPECT_GT(peak, 0.1f);
        }
    // Every member was found above, so equal counts also rule out extras: one clip that belongs to
    // no member would put Count() one past members.
    EXPECT_EQ(size_t(loaded), members);
    EXPECT_EQ(library.Count(), members);
    EXPECT_FALSE(LoggedAnError(logs()));
}

// Reads the list itself rather than the library, since a lookup by name would show neither a
// repeated entry nor the kind written beside it.
TEST_F(SoundContent, ClipListNamesEachMemberOnceWithItsKind) {
    const nlohmann::json list = ReadJson(AudioDir() + "/clips.json");
    ASSERT_TRUE(list.contains("clips") && list["clips"].is_array());
    std::set<std::string> seen;
    for (const auto& entry : list["clips"]) {
        const std::string name = entry.value("name", "");
        SCOPED_TRACE(name);
        // insert() reports false in second when the name is already in the set.
        EXPECT_TRUE(seen.insert(name).second) << "listed twice";
        const auto e = std::find_if(Enumerations().begin(), Enumerations().end(), [&](const Enumeration& en) {
            return std::find(en.members.begin(), en.members.end(), name) != en.members.end();
        });
        ASSERT_NE(e, Enumerations().end()) << "not a member of any sound enumeration";
        EXPECT_EQ(entry.value("kind", ""), e->kind);
        // The fallback is the opposite of the expected value, so a missing "loop" key fails too:
        // for a looping kind it reads as false and is compared with true.
        EXPECT_EQ(entry.value("loop", !e->loops), e->loops);
    }
}

// Music and 3D sounds repeat: the jump from the last sample back to the first may be no rougher
// than the clip's own roughest step, and music loops stay short.
TEST_F(SoundContent, LoopsJoinSmoothly) {
    for (const Enumeration& e : Enumerations()) {
        if (!e.loops) continue;
        for (const std::string& m : e.members) {
            SCOPED_TRACE(m);
            const auto clip = library.Get(m);
            ASSERT_NE(clip, nullptr);
            const std::vector<float>& s = clip->samples;
            // The loop below needs neighbouring samples to measure, and front() and back() must
            // exist.
            ASSERT_GT(s.size(), 2u);
            float roughest = 0;
            for (size_t i = 1; i < s.size(); ++i) roughest = std::max(roughest, std::abs(s[i] - s[i - 1]));
            // For samples 0.0, 0.2, 0.3, 0.1 the steps are 0.2, 0.1 and 0.2, so the roughest is
            // 0.2; the join from 0.1 back to 0.0 is 0.1 and passes.
            EXPECT_LE(std::abs(s.front() - s.back()), roughest);
            // The extra millisecond absorbs rounding in the computed length. The limit holds for
            // every looping kind, not just music.
            EXPECT_LE(clip->length(), 6.0f + 1e-3f);
        }
    }
}

TEST_F(SoundContent, MixerHasAGroupForEveryGroupType) {
    ASSERT_TRUE(mixerAsset.contains("groupTypes"));
    for (const std::string& type : kMixerGroupTypes) {
        SCOPED_TRACE(type);
        // The lookup takes two steps, type to group name and then name to index, so a group may be
        // named differently from its type.
        const std::string group = mixerAsset["groupTypes"].value(type, "");
        EXPECT_GE(mixer.FindGroup(group), 0);
    }
    EXPECT_FALSE(LoggedAnError(logs()));
}

TEST_F(SoundContent, ExposedParametersReadBackAndTakeValues) {
    struct Case {
        const char* name;
        float authored;
        float set;
    };
    for (const Case& c :
         {Case{"musicVol", 0.0f, AudioMixer::kMinDb}, Case{"audioVol", 0.0f, AudioMixer::kMinDb},
          Case{"BgMusicFilterValue", 22000.0f, 800.0f}}) {
        SCOPED_TRACE(c.name);
        // -1 is none of the authored values, so a GetFloat that reported success without writing
        // to v would still fail the comparison.
        float v = -1;
        ASSERT_TRUE(mixer.GetFloat(c.name, v));
        EXPECT_FLOAT_EQ(v, c.authored);
        // The new value differs from the authored one in each case, so reading it back proves that
        // the write took effect.
        ASSERT_TRUE(mixer.SetFloat(c.name, c.set));
        ASSERT_TRUE(mixer.GetFloat(c.name, v));
        EXPECT_FLOAT_EQ(v, c.set);
    }
}

// The music switch silences menu music and ambience only; the sound switch everything else that
// has a group of its own.
TEST_F(SoundContent, SwitchesSilenceTheirOwnGroups) {
    struct Case {
        const char* parameter;
        std::set<std::string> silenced;
    };
    // Types that are not listed for a switch must stay audible, so a group wired to the wrong
    // switch fails in one case or the other.
    const std::vector<Case> cases = {
        {"musicVol", {"Music_Menu", "Music_Ambience"}},
        {"audioVol", {"SFX", "ThreeDSound", "UISound", "VoiceOver"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameter);
        ASSERT_TRUE(mixer.SetFloat(c.parameter, AudioMixer::kMinDb));
        for (const std::string& type : kMixerGroupTypes) {
            SCOPED_TRACE(type);
            const int group = mixer.FindGroup(mixerAsset["groupTypes"].value(type, ""));
            ASSERT_GE(group, 0);
            if (c.silenced.count(type))
                EXPECT_EQ(mixer.GroupGain(group), 0.0f);
            else
                EXPECT_GT(mixer.GroupGain(group), 0.0f);
        }
        // Back to 0 dB before the next case; otherwise the music groups would still be silent
        // while the sound switch is tested, and would fail as not audible.
        ASSERT_TRUE(mixer.SetFloat(c.parameter, 0.0f));
    }
}

// Every button of every screen and popup plays the click: its object carries a UISoundHandler.
TEST(SoundContentButtons, EveryButtonOfEveryTemplateAndSceneHasTheClickSound) {
    std::vector<std::string> silent;
    size_t buttons = 0;
    // A std::function, because the lambda has to call itself for child objects and reaches itself
    // through the captured reference.
    std::function<void(const nlohmann::json&, const std::string&)> walk = [&](const nlohmann::json& o,
                                                                              const std::string& path) {
        const std::string here = path + "/" + o.value("name", std::string("?"));
        bool button = false, sound = false;
        // All components are looked at before the verdict, as the sound handler may be listed
        // before or after the button.
        for (const auto& c : o.value("components", nlohmann::json::array())) {
            button = button || c.value("type", "") == "Button";
            sound = sound || c.value("type", "") == "UISoundHandler";
        }
        if (button) ++buttons;
        // Paths are collected instead of failing at once, so a single run names every silent
        // button. Object B under root R in templates/A.json is reported as templates/A/R/B.
        if (button && !sound) silent.push_back(here);
        for (const auto& child : o.value("children", nlohmann::json::array())) walk(child, here);
    };
    for (const char* folder : {"templates", "scenes"}) {
        for (const auto& entry :
             std::filesystem::directory_iterator(engine::Paths::ContentDir() + "/" + folder)) {
            if (entry.path().extension() != ".json") continue;
            nlohmann::json doc = ReadJson(entry.path().string());
            ASSERT_TRUE(doc.is_object()) << entry.path();
            for (const auto& o : doc.value("objects", nlohmann::json::array()))
                walk(o, std::string(folder) + "/" + entry.path().stem().string());
        }
    }
    // Without this, a walk that met no button at all would pass with an empty list.
    EXPECT_GT(buttons, 0u);
    EXPECT_EQ(silent, std::vector<std::string>{});
}

}  // namespace
