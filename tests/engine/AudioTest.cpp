/*
 * Tests the audio core without a sound device: mixer volumes, voice playback, WAV decoding and the
 * clip library. Time moves only when a test calls AudioSystem::Update, so clip ends and loop
 * positions can be checked exactly, and a capturing output stands in for the speakers when the
 * mixed samples matter. WAV files are made in memory by one helper whose fixed layout the decoding
 * tests rely on when they cut or patch bytes. The library tests write such files to the test's
 * data folder and read them back through a clip list.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/engine/audio/AudioClipLibrary.h"
#include "platform/engine/audio/AudioSystem.h"
#include "tests/support/TestEnv.h"

using namespace engine::audio;

namespace {

// Music_Menu hangs under Music, so musicVol reaches it through the parent. audioVol drives SFX,
// which has an authored volume of -3 dB. BgMusicFilterValue names no group and carries a plain
// value, so the decibel limits do not apply to it.
const char* kMixerAsset = R"({
  "groups": [{"name": "Music"}, {"name": "Music_Menu", "parent": "Music"}, {"name": "SFX", "volume": -3}],
  "exposed": [{"name": "musicVol", "group": "Music"}, {"name": "audioVol", "group": "SFX"},
              {"name": "BgMusicFilterValue", "value": 22000}]
})";

// Builds a 16-bit PCM WAV file. The samples start at byte 54: 12 bytes of RIFF header, 24 of
// format chunk, 10 of LIST chunk and 8 of data chunk header. Tests below use these offsets, so a
// change to the layout must be carried over to them.
std::vector<uint8_t> Wav(int channels, int rate, const std::vector<int16_t>& samples) {
    std::vector<uint8_t> b;
    auto put = [&](const char* s) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(s[i]));
    };
    // Shifting writes the low byte first on every host, as WAV requires.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    };
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    put("RIFF");
    // The RIFF size counts everything after its own 8-byte header: 46 bytes plus the samples.
    u32(4 + 8 + 16 + 8 + 1 + 1 + 8 + dataBytes);
    put("WAVE");
    put("fmt ");
    u32(16);
    u16(1);
    u16(uint16_t(channels));
    u32(uint32_t(rate));
    u32(uint32_t(rate * channels * 2));
    u16(uint16_t(channels * 2));
    u16(16);
    put("LIST");  // an odd-sized chunk to skip, with its pad byte
    // The size is 1 although two bytes follow, since the pad byte is not counted. A reader that
    // skipped only one byte would look for the data chunk at 45 instead of 46.
    u32(1);
    b.push_back('x');
    b.push_back(0);
    put("data");
    u32(dataBytes);
    for (int16_t s : samples) u16(uint16_t(s));
    return b;
}

// Hands the mixed samples to a vector owned by the test, which must still exist whenever Submit
// runs. Each Submit replaces the contents, so the vector holds the latest block only.
class CapturingOutput : public AudioOutput {
public:
    explicit CapturingOutput(std::vector<float>& sink) : mSink(sink) {}
    int SampleRate() const override { return 8000; }
    int Channels() const override { return 2; }
    void Submit(std::span<const float> interleaved, int) override {
        mSink.assign(interleaved.begin(), interleaved.end());
    }

private:
    std::vector<float>& mSink;
};

// Largest absolute sample, or 0 for an empty block.
float Peak(const std::vector<float>& v) {
    float p = 0.0f;
    for (float x : v) p = std::max(p, std::abs(x));
    return p;
}

}  // namespace

class AudioMixer_ : public dttest::DtTest {
protected:
    void SetUp() override { mixer.Load(nlohmann::json::parse(kMixerAsset)); }
    AudioMixer mixer;
};

TEST_F(AudioMixer_, ExposedParametersReadBackInDecibels) {
    // Volumes are held between -80 and 20 dB, so -200 reads back as -80 and 40 as 20. NaN is
    // refused and leaves the earlier value in place.
    struct Case {
        const char* name;
        float set;
        bool accepted;
        float readBack;
    } cases[] = {
        {"musicVol", -80.0f, true, -80.0f}, {"musicVol", 0.0f, true, 0.0f},
        {"audioVol", -6.5f, true, -6.5f},   {"audioVol", -200.0f, true, -80.0f},
        {"audioVol", 40.0f, true, 20.0f},   {"BgMusicFilterValue", 5000, true, 5000},
        {"musicVol", NAN, false, 0.0f},     {"nope", 1.0f, false, 0.0f},
    };
    for (const Case& c : cases) {
        // Gives musicVol a known value before each case; the NaN row expects to read back this 0.
        mixer.SetFloat("musicVol", 0.0f);
        EXPECT_EQ(mixer.SetFloat(c.name, c.set), c.accepted) << c.name;
        // A marker value: for an unknown name GetFloat must return false and leave the variable as
        // it was.
        float v = 12345.0f;
        if (std::string_view(c.name) == "nope") {
            EXPECT_FALSE(mixer.GetFloat(c.name, v));
            EXPECT_EQ(v, 12345.0f);
            continue;
        }
        ASSERT_TRUE(mixer.GetFloat(c.name, v));
        EXPECT_FLOAT_EQ(v, c.readBack) << c.name;
    }
    // The authored group volume is what the parameter reads before anyone sets it, and after a clear.
    float sfx = 0.0f;
    // The last case left audioVol at 20 dB; clearing it brings back the authored -3 dB.
    ASSERT_TRUE(mixer.ClearFloat("audioVol"));
    ASSERT_TRUE(mixer.GetFloat("audioVol", sfx));
    EXPECT_FLOAT_EQ(sfx, -3.0f);
}

TEST_F(AudioMixer_, GroupGainFollowsParentsAndMinus80IsSilence) {
    const int menu = mixer.FindGroup("Music_Menu");
    ASSERT_GE(menu, 0);
    // -6.0206 dB is a factor of 10^(-6.0206 / 20) = 0.5, and the menu group takes it over from its
    // parent. At -80 dB the formula would give 0.0001, but the gain must be exactly 0.
    mixer.SetFloat("musicVol", -6.0206f);
    EXPECT_NEAR(mixer.GroupGain(menu), 0.5f, 1e-4f);
    mixer.SetFloat("musicVol", -80.0f);
    EXPECT_EQ(mixer.GroupGain(menu), 0.0f);
    // An index that fits no group gives a gain of 1, so a voice without a group plays at full
    // level.
    EXPECT_EQ(mixer.GroupGain(-1), 1.0f);
    EXPECT_EQ(mixer.GroupGain(99), 1.0f);
}

TEST_F(AudioMixer_, MalformedAssetIsLoggedNotThrown) {
    AudioMixer m;
    // A is given text as its volume and B names a parent that is not in the list. Load must log
    // this and return, and B must not be found afterwards.
    m.Load(nlohmann::json::parse(
        R"({"groups": [{"name": "A", "volume": "loud"}, {"name": "B", "parent": "Zed"}]})"));
    EXPECT_TRUE(logs().ContainsPrefix("AudioMixer:"));
    EXPECT_LT(m.FindGroup("B"), 0);
}

class Voice_ : public dttest::DtTest {
protected:
    AudioSystem system;
    std::shared_ptr<const AudioClip> oneSecond = AudioClip::Silent("beep", 1.0f);
    // GetVoice returns null for a handle that is no longer alive; the handle here has just been
    // created, so it can be dereferenced.
    Voice& NewVoice() { return *system.GetVoice(system.CreateVoice()); }
};

TEST_F(Voice_, StopsPlayingAfterTheClipLength) {
    struct Case {
        float pitch;
        bool loop;
        double stillPlayingAt;
        double stoppedAt;
    } cases[] = {{1.0f, false, 0.98, 1.02}, {2.0f, false, 0.48, 0.52}, {0.5f, false, 1.98, 2.02}};
    for (const Case& c : cases) {
        Voice& s = NewVoice();
        s.clip = oneSecond;
        s.pitch = c.pitch;
        s.Play();
        double t = 0.0;
        // Steps up to the last moment the voice must still sound, for pitch 1 49 steps to 0.98 s.
        // The 1e-9 absorbs the rounding error that builds up from adding 0.02 repeatedly.
        while (t + 0.02 <= c.stillPlayingAt + 1e-9) {
            system.Update(0.02);
            t += 0.02;
        }
        EXPECT_TRUE(s.isPlaying()) << "pitch " << c.pitch;
        while (t < c.stoppedAt - 1e-9) {
            system.Update(0.02);
            t += 0.02;
        }
        EXPECT_FALSE(s.isPlaying()) << "pitch " << c.pitch;
        EXPECT_EQ(s.time(), 0.0f);
    }
}

TEST_F(Voice_, LoopPauseOneShotAndStop) {
    Voice& s = NewVoice();
    s.clip = oneSecond;
    s.loop = true;
    s.Play();
    // 2.5 s of a looping 1 s clip is two full rounds and a half, so the position is 0.5 s. One
    // large update has to wrap more than once.
    system.Update(2.5);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.5f, 1e-5f);
    s.Pause();
    EXPECT_FALSE(s.isPlaying());
    // Time passing while paused must not move the position.
    system.Update(3.0);
    EXPECT_NEAR(s.time(), 0.5f, 1e-5f);
    s.UnPause();
    EXPECT_TRUE(s.isPlaying());
    s.Stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.time(), 0.0f);

    // A one-shot sounds for its own length without a clip on the source.
    Voice& shot = NewVoice();
    shot.PlayOneShot(AudioClip::Silent("bang", 0.3f), 0.5f);
    EXPECT_TRUE(shot.isPlaying());
    system.Update(0.25);
    EXPECT_TRUE(shot.isPlaying());
    // 0.35 s in all, past the 0.3 s one-shot.
    system.Update(0.1);
    EXPECT_FALSE(shot.isPlaying());
    shot.PlayOneShot(nullptr);
    EXPECT_TRUE(logs().Contains("Voice: PlayOneShot without a clip"));

    Voice& empty = NewVoice();
    empty.Play();  // no clip: nothing to play
    EXPECT_FALSE(empty.isPlaying());
}

TEST_F(Voice_, MixAppliesGroupVolumeAndDistance) {
    system.Mixer().Load(nlohmann::json::parse(kMixerAsset));
    std::vector<float> mixed;
    system.SetOutput(std::make_unique<CapturingOutput>(mixed));
    Voice& s = NewVoice();
    s.clip = AudioClip::Tone("tone", 440.0f, 2.0f, 8000);
    s.loop = true;
    // Music_Menu has no exposed parameter of its own, so the silence below must come through its
    // parent.
    s.outputAudioMixerGroup = system.Mixer().FindGroup("Music_Menu");
    s.Play();
    system.Update(0.1);
    // 0.1 s at the output's 8000 Hz is 800 frames of two channels each.
    ASSERT_EQ(mixed.size(), 800u * 2);
    // No volume has been changed yet, so this is the level of the tone itself.
    EXPECT_NEAR(Peak(mixed), 0.5f, 0.01f);
    system.Mixer().SetFloat("musicVol", -80.0f);
    system.Update(0.1);
    EXPECT_EQ(Peak(mixed), 0.0f);
    EXPECT_TRUE(s.isPlaying());  // silenced, still playing on

    system.Mixer().SetFloat("musicVol", 0.0f);
    s.spatialBlend = 1.0f;
    s.position = {10.0f, 0.0f, 0.0f};
    // Fully spatial and 10 units away, the gain is 1/10. With a blend of 0 the same position has
    // no effect.
    EXPECT_NEAR(system.EffectiveGain(s), 0.1f, 1e-5f);
    s.spatialBlend = 0.0f;
    EXPECT_NEAR(system.EffectiveGain(s), 1.0f, 1e-5f);
}

TEST_F(Voice_, StaleHandleReadsAsNone) {
    VoiceHandle h = system.CreateVoice();
    system.DestroyVoice(h);
    EXPECT_EQ(system.GetVoice(h), nullptr);
    // The new voice may take the place of the destroyed one; the old handle must still give null
    // and not the newcomer.
    EXPECT_NE(system.GetVoice(system.CreateVoice()), nullptr);
    EXPECT_EQ(system.GetVoice(h), nullptr);
}

class AudioClip_ : public dttest::DtTest {};

TEST_F(AudioClip_, ReadsSixteenBitWavAndRejectsBrokenFiles) {
    // 1000 frames of two channels at 1000 Hz make 1 s. Samples are divided by 32768, so 16384
    // becomes 0.5 and -32768 becomes exactly -1.
    std::vector<int16_t> samples(2 * 1000, 0);
    samples[0] = 16384;
    samples[1] = -32768;
    const auto bytes = Wav(2, 1000, samples);
    auto clip = AudioClip::FromWav("w", bytes);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->channels, 2);
    EXPECT_EQ(clip->frames(), 1000);
    EXPECT_FLOAT_EQ(clip->length(), 1.0f);
    EXPECT_FLOAT_EQ(clip->samples[0], 0.5f);
    EXPECT_FLOAT_EQ(clip->samples[1], -1.0f);

    auto truncated = bytes;
    truncated.resize(bytes.size() - 10);  // data chunk claims more than is there
    EXPECT_FALSE(AudioClip::FromWav("t", truncated));
    // The format chunk claims 4294967295 bytes. Adding that to a position in 32 bits would wrap
    // around, so the size has to be compared with the bytes that are left.
    std::vector<uint8_t> junk = {'R', 'I', 'F', 'F', 0,   0,   0,   0,   'W', 'A',
                                 'V', 'E', 'f', 'm', 't', ' ', 255, 255, 255, 255};
    EXPECT_FALSE(AudioClip::FromWav("j", junk));
    EXPECT_FALSE(AudioClip::FromWav("e", {}));
    EXPECT_TRUE(logs().ContainsPrefix("AudioClip: 't' is not a usable WAV file"));
}

TEST_F(AudioClip_, LibraryLoadsListAndRefusesPathsOutsideItsFolder) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(env.DataDir()) / "audio";
    fs::create_directories(dir / "ui");
    // 50 samples at 100 Hz give the 0.5 s expected below.
    const auto wav = Wav(1, 100, std::vector<int16_t>(50, 0));
    std::ofstream(dir / "ui" / "click.wav", std::ios::binary).write((const char*)wav.data(), wav.size());
    // This file really exists, so ESCAPE must fail because its path leaves the folder and not
    // because nothing is there.
    std::ofstream(fs::path(env.DataDir()) / "secret.wav", std::ios::binary)
        .write((const char*)wav.data(), wav.size());
    std::ofstream(dir / "clips.json") << R"({"clips": [
        {"name": "BUTTON_CLICK", "file": "ui/click.wav"},
        {"name": "BUS_ENGINE", "tone": 110, "length": 2.0},
        {"name": "MAIN_BG", "length": 95.5},
        {"name": "ESCAPE", "file": "../secret.wav"},
        {"name": "ABSOLUTE", "file": "/etc/passwd"},
        {"name": "NOTHING"}]})";
    AudioClipLibrary lib;
    // Three clips count: one from a file, one generated tone and one with only a length. The two
    // with refused paths and the one with no source at all do not.
    EXPECT_EQ(lib.LoadList((dir / "clips.json").string()), 3);
    ASSERT_TRUE(lib.Get("BUTTON_CLICK"));
    EXPECT_FLOAT_EQ(lib.Get("BUTTON_CLICK")->length(), 0.5f);
    EXPECT_FLOAT_EQ(lib.Get("MAIN_BG")->length(), 95.5f);
    EXPECT_TRUE(lib.Get("BUS_ENGINE")->HasSamples());
    EXPECT_FALSE(lib.Get("ESCAPE"));
    EXPECT_TRUE(logs().Contains("AudioClipLibrary: clip 'ESCAPE' has an unsafe file name"));
    EXPECT_TRUE(logs().Contains("AudioClipLibrary: clip 'ABSOLUTE' has an unsafe file name"));
}

// A clip made from a file's head knows its format and length at once and takes its samples (those
// FromWav gives, 8- or 16-bit) from the whole file later.
TEST_F(AudioClip_, AClipFromAFileHeadTakesItsSamplesFromTheWholeFile) {
    std::vector<int16_t> samples(2 * 3000, 0);
    samples[0] = 16384;
    samples[1] = -32768;
    // A value at the very end, so the comparison with FromWav also covers the last sample.
    samples.back() = 8192;
    const auto bytes = Wav(2, 3000, samples);
    // 64 bytes hold the 54 bytes of headers and the first 10 bytes of samples, enough to learn the
    // format but not to play.
    const std::span<const uint8_t> head(bytes.data(), 64);
    bool whole = true;
    auto clip = AudioClip::FromWavHead("h", head, bytes.size(), whole);
    ASSERT_TRUE(clip);
    EXPECT_FALSE(whole);
    EXPECT_TRUE(clip->WaitsForFile());
    EXPECT_FALSE(clip->HasSamples());
    EXPECT_EQ(clip->channels, 2);
    // Worked out from the data chunk's stated size: 12000 bytes at 4 bytes a frame.
    EXPECT_EQ(clip->frames(), 3000);
    EXPECT_FLOAT_EQ(clip->length(), 1.0f);
    EXPECT_TRUE(clip->DecodeFile(bytes));
    EXPECT_FALSE(clip->WaitsForFile());
    EXPECT_EQ(clip->samples, AudioClip::FromWav("w", bytes)->samples);
    EXPECT_EQ(clip->frames(), 3000);

    // 8-bit: the format chunk's bits set to 8, one byte a sample.
    std::vector<uint8_t> eight = Wav(1, 4, std::vector<int16_t>(2, 0));
    // The format chunk's content starts at byte 20, with the block align at 32 and the bits per
    // sample at 34. Two 16-bit samples left 4 data bytes, which now count as 4 frames.
    eight[34] = 8;                             // bits per sample
    eight[32] = 1;                             // block align
    const uint8_t pcm[4] = {0, 128, 255, 64};  // the data chunk's 4 bytes
    std::copy(pcm, pcm + 4, eight.end() - 4);
    auto clip8 = AudioClip::FromWavHead("e", std::span<const uint8_t>(eight.data(), 56), eight.size(), whole);
    ASSERT_TRUE(clip8);
    EXPECT_EQ(clip8->frames(), 4);
    EXPECT_TRUE(clip8->DecodeFile(eight));
    // 8-bit samples are unsigned with 128 as silence, so each is (value - 128) / 128: 0 gives -1,
    // 255 gives 127/128 and 64 gives -0.5.
    EXPECT_EQ(clip8->samples, (std::vector<float>{-1.0f, 0.0f, 127.0f / 128.0f, -0.5f}));
}

TEST_F(AudioClip_, AFileHeadThatIsBrokenShortOrOutOfDateIsToldApart) {
    const auto bytes = Wav(1, 1000, std::vector<int16_t>(1000, 7));
    bool whole = false;
    // A chunk that claims more than the file holds: broken, as FromWav says.
    EXPECT_FALSE(
        AudioClip::FromWavHead("t", std::span<const uint8_t>(bytes.data(), 64), bytes.size() - 10, whole));
    // An empty result has two meanings, told apart by this flag: false means the file is broken,
    // true means the head was too short and the caller should try the whole file.
    EXPECT_FALSE(whole);
    EXPECT_TRUE(logs().ContainsPrefix("AudioClip: 't' is not a usable WAV file"));
    // A head that ends before the data chunk's header: the whole file is needed, nothing logged.
    EXPECT_FALSE(
        AudioClip::FromWavHead("s", std::span<const uint8_t>(bytes.data(), 40), bytes.size(), whole));
    EXPECT_TRUE(whole);
    EXPECT_FALSE(logs().ContainsPrefix("AudioClip: 's'"));
    // The file changed (other frames) between the head and the samples: logged, silent.
    auto clip = AudioClip::FromWavHead("c", std::span<const uint8_t>(bytes.data(), 64), bytes.size(), whole);
    ASSERT_TRUE(clip);
    // The head promised 1000 frames and this file has 500. The clip then stops waiting, so even
    // the right bytes are refused afterwards.
    EXPECT_FALSE(clip->DecodeFile(Wav(1, 1000, std::vector<int16_t>(500, 7))));
    EXPECT_FALSE(clip->HasSamples());
    EXPECT_FALSE(clip->WaitsForFile());
    EXPECT_TRUE(logs().ContainsPrefix("AudioClip: 'c' changed since its list was read"));
    EXPECT_FALSE(clip->DecodeFile(bytes)) << "only the first call reads";
}

// The library reads each file's head when the list loads (a broken file is logged and skipped
// then) and the samples when a clip is first asked for; a file gone by then leaves it silent.
TEST_F(AudioClip_, LibraryReadsHeadsAtLoadAndSamplesOnFirstGet) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(env.DataDir()) / "audio";
    fs::create_directories(dir);
    // 5000 samples at 5000 Hz last 1 s, and the last one differs so that a partly read file would
    // show.
    std::vector<int16_t> pcm(5000, 100);
    pcm.back() = 400;
    const auto wav = Wav(1, 5000, pcm);
    for (const char* f : {"a.wav", "gone.wav"})
        std::ofstream(dir / f, std::ios::binary).write((const char*)wav.data(), wav.size());
    // 20 bytes end right after the format chunk's size field, so the chunk claims 16 bytes that
    // the file lacks.
    std::ofstream(dir / "broken.wav", std::ios::binary).write((const char*)wav.data(), 20);
    std::ofstream(dir / "clips.json") << R"({"clips": [{"name": "A", "file": "a.wav"},
        {"name": "GONE", "file": "gone.wav"}, {"name": "BROKEN", "file": "broken.wav"}]})";
    AudioClipLibrary lib;
    EXPECT_EQ(lib.LoadList((dir / "clips.json").string()), 2);
    EXPECT_TRUE(logs().ContainsPrefix("AudioClip: 'BROKEN' is not a usable WAV file"));
    auto a = lib.Get("A");
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->WaitsForFile());
    EXPECT_EQ(a->frames(), 5000);
    EXPECT_FLOAT_EQ(a->samples.back(), 400.0f / 32768.0f);
    // A second Get returns the same clip object.
    EXPECT_EQ(lib.Get("A"), a);

    // Removed after the list was loaded but before the first Get, so the length is known from the
    // head while the samples can no longer be read.
    fs::remove(dir / "gone.wav");
    auto gone = lib.Get("GONE");
    ASSERT_TRUE(gone);
    EXPECT_FALSE(gone->HasSamples());
    EXPECT_FLOAT_EQ(gone->length(), 1.0f);
    EXPECT_TRUE(logs().Contains("AudioClipLibrary: cannot read the samples of clip 'GONE'; it plays silent"));
}
