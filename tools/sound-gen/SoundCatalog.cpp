/*
 * Turns a sound kind and a clip name into a synthesized clip. Make finds the recipe for the name
 * in a table, creates a Synth with the recipe's length and a seed hashed from kind and name, lets
 * the recipe add its layers and then finishes it at the recipe's peak. Recipes are built from
 * small helpers such as Shot, Thud and Progression, which take a start time in seconds and add
 * notes and noise to the Synth they are given. Voice lines have no table: their syllables are
 * derived from the letters of the name.
 */
#include "tools/sound-gen/SoundCatalog.h"

#include <cctype>
#include <cmath>
#include <functional>
#include <map>
#include <string_view>

#include "core/SoundNames.h"

namespace soundgen {

namespace {

// Gives each clip a repeatable seed, so generating it again starts from the same random state;
// renaming a clip changes its seed. The slash keeps the border between the parts: without it "AB"
// with "C" and "A" with "BC" would hash alike.
uint64_t Seed(const std::string& kind, const std::string& name) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    // The cast to uint8_t stops a negative char from being sign-extended over the upper bits of
    // the hash. The multiplication wraps modulo 2^64, which is defined for unsigned types and is
    // part of the algorithm.
    for (char c : kind + "/" + name) h = (h ^ uint8_t(c)) * 1099511628211ull;
    return h;
}

// Equal temperament in Hz: note 69 is 440, and 12 notes up or down double or halve it, so 81 gives
// 880 and 57 gives 220. Fractions of a note work too.
float Midi(float note) {
    return 440.0f * std::exp2((note - 69.0f) / 12.0f);
}

// Envelope for struck sounds: a quick rise and a decay to a sustain level of 0. Mind the order:
// decay comes first here, while Env takes attack first, so Perc(0.003f, 0.0003f) is a decay of 3
// ms after an attack of 0.3 ms.
Env Perc(float decay, float attack = 0.001f) {
    return Env{attack, decay, 0.0f, 0.01f};
}

// ---- building blocks -------------------------------------------------------------------------

void Shot(Synth& s, float t, float amp, float body, float tail, float bright, float thumpHz) {
    // The crack: 12 ms of high-passed noise with a faster attack than the other two layers.
    // Designated initializers have to follow the order in which the members are declared, and a
    // member left out takes its default, so add new ones in the right place.
    s.Add(Noise{.start = t,
                .dur = 0.012f,
                .amp = amp,
                .env = Perc(0.003f, 0.0003f),
                .filter = Filter::High,
                .cutoff = 2500});
    // The blast, whose low-pass closes to a tenth of `bright` as it sounds. It lasts five times
    // its decay: the pistol's tail of 0.06 gives 0.3 s, with the cutoff moving from 7000 to 700.
    s.Add(Noise{.start = t,
                .dur = tail * 5,
                .amp = 0.9f * amp,
                .env = Perc(tail),
                .filter = Filter::Low,
                .cutoff = bright,
                .cutoffEnd = bright * 0.1f,
                .q = 0.9f});
    // The thump is a falling tone that ends at 35 % of its starting pitch. For the pistol that is
    // 160 Hz down to 56 Hz over 0.05 * 5 = 0.25 s.
    s.Add(Note{.start = t,
               .dur = body * 5,
               .freq = thumpHz,
               .amp = amp,
               .glideTo = thumpHz * 0.35f,
               .env = Perc(body)});
}

// A short mechanical tick: 20 ms of noise around `freq`, with a faint ringing tone an octave lower
// at 12 % of the amplitude to suggest metal.
void Click(Synth& s, float t, float freq, float amp) {
    s.Add(Noise{.start = t,
                .dur = 0.02f,
                .amp = amp,
                .env = Perc(0.004f, 0.0005f),
                .filter = Filter::Band,
                .cutoff = freq,
                .q = 3.0f});
    // Takes half of `freq`, so a click at 2400 rings at 1200.
    s.AddBell(t, freq * 0.5f, 0.12f * amp, 0.015f);
}

// A rush of air. Attack takes 55 % of the duration and release 45 %, so there is no held part and
// the loudest point comes just after the middle, whatever the length. `from` and `to` are the ends
// of the band's sweep in Hz; the callers in this catalog sweep upwards.
void Whoosh(Synth& s, float t, float dur, float from, float to, float amp) {
    s.Add(Noise{.start = t,
                .dur = dur,
                .amp = amp,
                .env = Env{dur * 0.55f, 0, 1, dur * 0.45f},
                .filter = Filter::Band,
                .cutoff = from,
                .cutoffEnd = to,
                .q = 1.3f});
}

// An impact made of a tone dropping one octave from `pitch`, and dull noise at 60 % of the
// amplitude. `grit` is a share of `amp`, so a quieter thud gets quieter grit as well.
void Thud(Synth& s, float t, float amp, float pitch, float grit) {
    s.Add(Note{
        .start = t, .dur = 0.25f, .freq = pitch, .amp = amp, .glideTo = pitch * 0.5f, .env = Perc(0.05f)});
    s.Add(Noise{.start = t,
                .dur = 0.15f,
                .amp = 0.6f * amp,
                .env = Perc(0.03f),
                .filter = Filter::Low,
                .cutoff = 1200});
    // Grit is a brighter scrape that follows the impact by 5 ms. With 0 the layer is left out
    // altogether, as TARGET_HIT does to keep its bell clear.
    if (grit > 0)
        s.Add(Noise{.start = t + 0.005f,
                    .dur = 0.2f,
                    .amp = grit * amp,
                    .env = Perc(0.05f),
                    .filter = Filter::Band,
                    .cutoff = 3000,
                    .q = 0.8f});
}

// Drum with a fixed pitch drop from 130 to 45 Hz; callers choose just the time and the loudness.
void Kick(Synth& s, float t, float amp) {
    s.Add(Note{.start = t, .dur = 0.3f, .freq = 130, .amp = amp, .glideTo = 45, .env = Perc(0.09f)});
}

// Two layers: a short 190 Hz tone at half amplitude for the drum's body, and noise around 2200 Hz
// at full amplitude for the rattle.
void Snare(Synth& s, float t, float amp) {
    s.Add(Note{.start = t, .dur = 0.15f, .freq = 190, .amp = 0.5f * amp, .env = Perc(0.04f)});
    s.Add(Noise{.start = t,
                .dur = 0.2f,
                .amp = amp,
                .env = Perc(0.05f),
                .filter = Filter::Band,
                .cutoff = 2200,
                .q = 0.7f});
}

// The high-pass at 7000 Hz leaves just the top of the noise, so the hat does not cover the snare's
// band at 2200 Hz.
void Hat(Synth& s, float t, float amp) {
    s.Add(Noise{
        .start = t, .dur = 0.06f, .amp = amp, .env = Perc(0.012f), .filter = Filter::High, .cutoff = 7000});
}

// Brass-like note: a saw whose filter opens as it sounds.
void Brass(Synth& s, float t, float dur, float note, float amp) {
    // `note` is a MIDI number, not a frequency. The attack of 20 ms keeps the start soft, and the
    // 6 cents of detuning thicken the tone.
    s.Add(Note{.start = t,
               .dur = dur,
               .freq = Midi(note),
               .amp = amp,
               .wave = Wave::Saw,
               .env = Env{0.02f, 0.3f, 0.6f, 0.08f},
               .filter = Filter::Low,
               .cutoff = 700,
               .cutoffEnd = 3000,
               .q = 0.9f,
               .detuneCents = 6});
}

// The pad holds MIDI notes as well. MAIN_BG picks pad notes by the indices 0 to 2, so chords used
// there need at least three.
struct Chord {
    float root;  // MIDI note of the bass
    std::vector<float> pad;
};

// A chord progression with bass, one chord per `bar` seconds, written around the loop.
void Progression(Synth& s, const std::vector<Chord>& chords, float bar, float padAmp, float bassAmp,
                 Wave padWave, int bassPerBar) {
    // Chord c starts at c * bar. The caller has to make the number of chords times `bar` equal the
    // clip's length: four chords of 1.5 s fill the 6 s used by the music recipes.
    for (size_t c = 0; c < chords.size(); ++c) {
        const float t = float(c) * bar;
        // Pad notes last 0.15 s longer than the bar, so that a chord overlaps the next one and no
        // hole opens at the change. Detuning is applied to saw pads; triangle pads stay plain.
        for (float n : chords[c].pad)
            s.Add(Note{.start = t,
                       .dur = bar + 0.15f,
                       .freq = Midi(n),
                       .amp = padAmp,
                       .wave = padWave,
                       .env = Env{0.12f, 0, 1, 0.25f},
                       .filter = Filter::Low,
                       .cutoff = 1600,
                       .cutoffEnd = 800,
                       .detuneCents = padWave == Wave::Saw ? 7.0f : 0.0f});
        // Bass notes divide the bar evenly. With a bar of 1.5 s and 8 notes a step is 0.1875 s,
        // and sounding for 95 % of it leaves a small gap that separates repeated notes.
        const float step = bar / float(bassPerBar);
        for (int b = 0; b < bassPerBar; ++b) {
            // With eight or more notes a bar, the third of each group of four jumps an octave.
            // Root 45 with 8 notes gives 45 45 57 45 45 45 57 45.
            const float note = chords[c].root + ((bassPerBar >= 8 && b % 4 == 2) ? 12.0f : 0.0f);
            // The same threshold of eight picks the waveform: a saw for the driving bass of
            // MAIN_BG, a softer triangle for the two notes a bar of the ambient pieces.
            s.Add(Note{.start = t + float(b) * step,
                       .dur = step * 0.95f,
                       .freq = Midi(note),
                       .amp = bassAmp,
                       .wave = bassPerBar >= 8 ? Wave::Saw : Wave::Triangle,
                       .env = Env{0.004f, 0.12f, 0.35f, 0.03f},
                       .filter = Filter::Low,
                       .cutoff = 600,
                       .cutoffEnd = 250,
                       .q = 1.4f});
        }
    }
}

// Placeholder line: the name's own vowels, in order, as syllables, so that every line sounds
// different; consonants before a vowel pick a hiss or a plosive.
std::vector<Syllable> LineFromName(const std::string& name, Rng& rng, float pitch, float spread) {
    // "Quit" shows the rules: 'u' follows 'q' and becomes a syllable with a plosive, 'i' follows a
    // vowel and is skipped, and an 'a' is appended to reach two syllables. Names without vowels
    // get 'o' and then 'a'.
    std::vector<Syllable> out;
    char prev = 0;
    for (char raw : name) {
        // The cast matters because std::tolower is undefined for a negative char.
        const char c = char(std::tolower(static_cast<unsigned char>(raw)));
        if (std::string_view("aeiou").find(c) != std::string_view::npos) {
            // A run of vowels counts as one syllable, taken from its first letter, and a line
            // stops growing at four syllables.
            if (out.size() < 4 && !(prev && std::string_view("aeiou").find(prev) != std::string_view::npos)) {
                Syllable syl;
                syl.vowel = c;
                // A random number is drawn just for accepted syllables. All draws come from one
                // generator in a fixed order (durations, stress, then pitch jitter), so adding or
                // moving a draw changes the voice lines that follow from it.
                syl.dur = 0.1f + 0.06f * rng.Unit();
                syl.hiss = std::string_view("scz").find(prev) != std::string_view::npos;
                syl.stop = std::string_view("tkpbdgq").find(prev) != std::string_view::npos;
                out.push_back(syl);
            }
        }
        // Updated for vowels and consonants alike: the next pass needs it to recognise a vowel run
        // as well as a leading consonant.
        prev = c;
    }
    while (out.size() < 2) out.push_back(Syllable{.dur = 0.14f, .vowel = out.empty() ? 'o' : 'a'});
    // Falling phrase with a lift on a stressed syllable.
    const size_t stress = size_t(rng.Next() % out.size());
    // There are at least two syllables by now, so neither the modulo above nor the division below
    // meets a zero.
    for (size_t i = 0; i < out.size(); ++i) {
        // The fall approaches 25 % without reaching it: three syllables get factors of 1, 0.917
        // and 0.833. At pitch 135 that is 135, 123.75 and 112.5 Hz before stress and jitter.
        const float fall = 1.0f - 0.25f * float(i) / float(out.size());
        out[i].pitch = pitch * fall * (i == stress ? 1.0f + spread : 1.0f) * (1.0f + 0.05f * rng.Signed());
        // Within a syllable the pitch sinks by 5 %, and by 18 % in the last one, which makes the
        // line sound finished.
        out[i].pitchEnd = out[i].pitch * (i + 1 == out.size() ? 0.82f : 0.95f);
    }
    return out;
}

// ---- recipes --------------------------------------------------------------------------------

struct Recipe {
    // Clip length handed to the Synth constructor. Start times and durations in `build` are
    // written against it, so change them together.
    float seconds;
    // Level handed to Synth::Finish once the layers are in. Amplitudes inside a recipe therefore
    // mainly set the balance between its layers.
    float peak;
    // Called anew for each clip made. The lambdas capture nothing, so a recipe depends on nothing
    // but the Synth passed in.
    std::function<void(Synth&)> build;
};

// Recipes of the "SFX" kind, keyed by the exact, case-sensitive clip name. The map is built on the
// first call and lives until the program ends, so Make can hold a reference into it. Were a key
// repeated, the map would silently keep one entry, so check for the name before adding one.
const std::map<std::string, Recipe>& Sfx() {
    static const std::map<std::string, Recipe> r = {
        {"SHOOT_PISTOL",
         {0.45f, 0.95f,
          [](Synth& s) {
              Shot(s, 0, 1.0f, 0.05f, 0.06f, 7000, 160);
              s.Echo(0.09f, 0.2f, 0.25f);
          }}},
        {"SHOOT_SNIPER",
         {0.9f, 0.95f,
          [](Synth& s) {
              // Longer and deeper than the pistol: the blast lasts 0.14 * 5 = 0.7 s, and the thump
              // falls from 105 to about 37 Hz.
              Shot(s, 0, 1.0f, 0.09f, 0.14f, 9000, 105);
              s.Echo(0.18f, 0.35f, 0.35f);
              // Two clicks, the second one lower, follow the shot like a bolt being worked. The
              // last ends at 0.70 s, well inside the 0.9 s clip.
              Click(s, 0.55f, 2600, 0.3f);
              Click(s, 0.68f, 1900, 0.3f);
          }}},
        {"SHOOT_SUBMISSION",
         {0.55f, 0.95f,
          [](Synth& s) {
              // Three shots at 0, 0.08 and 0.16 s with amplitudes 1, 0.85 and 0.7. Each blast
              // lasts 0.2 s, so they overlap into one burst, and the last is over by 0.36 s.
              for (int i = 0; i < 3; ++i)
                  Shot(s, 0.08f * float(i), 1.0f - 0.15f * float(i), 0.035f, 0.04f, 6000, 200);
              s.Echo(0.07f, 0.2f, 0.2f);
          }}},
        {"FOOTSTEP",
         {0.16f, 0.8f,
          [](Synth& s) {
              Thud(s, 0, 0.8f, 95, 0.25f);
              // A light scuff above 3500 Hz, 10 ms after the heel, gives the step some surface.
              s.Add(Noise{.start = 0.01f,
                          .dur = 0.1f,
                          .amp = 0.25f,
                          .env = Perc(0.02f),
                          .filter = Filter::High,
                          .cutoff = 3500});
          }}},
        {"ZOOM_IN",
         {0.32f, 0.7f,
          [](Synth& s) {
              // The hum climbs one octave while the noise band below climbs from 1000 to 3000 Hz;
              // the click at 0.27 s marks the end of travel.
              s.Add(Note{.dur = 0.28f,
                         .freq = 220,
                         .amp = 0.4f,
                         .wave = Wave::Square,
                         .glideTo = 440,
                         .env = Env{0.02f, 0, 1, 0.05f},
                         .filter = Filter::Low,
                         .cutoff = 1500,
                         .tremoloHz = 30,
                         .tremoloDepth = 0.3f});
              s.Add(Noise{.dur = 0.28f,
                          .amp = 0.25f,
                          .env = Env{0.02f, 0, 1, 0.05f},
                          .filter = Filter::Band,
                          .cutoff = 1000,
                          .cutoffEnd = 3000,
                          .q = 1.5f});
              Click(s, 0.27f, 3000, 0.5f);
          }}},
        {"ZOOM_OUT",
         {0.32f, 0.7f,
          [](Synth& s) {
              // Mirror of ZOOM_IN: the click comes first, the sweeps start 20 ms later and run the
              // other way with the same lengths and levels. Change both recipes together to keep
              // them a pair.
              Click(s, 0, 3000, 0.5f);
              s.Add(Note{.start = 0.02f,
                         .dur = 0.28f,
                         .freq = 440,
                         .amp = 0.4f,
                         .wave = Wave::Square,
                         .glideTo = 220,
                         .env = Env{0.02f, 0, 1, 0.05f},
                         .filter = Filter::Low,
                         .cutoff = 1500,
                         .tremoloHz = 30,
                         .tremoloDepth = 0.3f});
              s.Add(Noise{.start = 0.02f,
                          .dur = 0.28f,
                          .amp = 0.25f,
                          .env = Env{0.02f, 0, 1, 0.05f},
                          .filter = Filter::Band,
                          .cutoff = 3000,
                          .cutoffEnd = 1000,
                          .q = 1.5f});
          }}},
        {"WEAPON_SWITCH",
         {0.32f, 0.85f,
          [](Synth& s) {
              Click(s, 0, 2400, 0.8f);
              Click(s, 0.11f, 3400, 1.0f);
              // The low knock starts together with the second, louder click, so that the two are
              // heard as one part locking in.
              s.Add(Note{
                  .start = 0.11f, .dur = 0.15f, .freq = 140, .amp = 0.5f, .glideTo = 90, .env = Perc(0.03f)});
          }}},
        {"MELEELIFTING",
         {0.7f, 0.9f,
          [](Synth& s) {
              // The melee recipes share a pattern: the impact is placed 10 to 20 ms before the
              // swing's noise ends, here 0.34 against 0.35 s, so no silence parts them. When a
              // whoosh changes length, move its thud too.
              Whoosh(s, 0, 0.35f, 200, 800, 0.5f);
              Thud(s, 0.34f, 1.0f, 60, 0.4f);
          }}},
        {"MELEEPUNGI",
         {0.55f, 0.75f,
          [](Synth& s) {
              // A reedy snake-charmer figure.
              const float notes[] = {74, 75, 77, 75, 74};
              // Notes start 0.09 s apart but last 0.1 s, so they run into each other like one
              // breath. The fifth is held for 0.14 s and ends at 0.50 of 0.55 s.
              for (int i = 0; i < 5; ++i)
                  s.Add(Note{.start = 0.09f * float(i),
                             .dur = i == 4 ? 0.14f : 0.1f,
                             .freq = Midi(notes[i]),
                             .amp = 0.5f,
                             .wave = Wave::Square,
                             .env = Env{0.01f, 0, 1, 0.03f},
                             .filter = Filter::Band,
                             .cutoff = 1300,
                             .q = 2.0f,
                             .vibratoHz = 6,
                             .vibratoSemis = 0.3f});
          }}},
        {"MELEERANDOM01",
         {0.38f, 0.9f,
          [](Synth& s) {
              Whoosh(s, 0, 0.14f, 600, 2200, 0.5f);
              Thud(s, 0.13f, 1.0f, 120, 0.2f);
          }}},
        {"MELEERANDOM02",
         {0.34f, 0.9f,
          [](Synth& s) {
              Whoosh(s, 0, 0.1f, 900, 3000, 0.5f);
              Thud(s, 0.09f, 1.0f, 150, 0.1f);
              // A 30 ms snap at the moment of the thud makes this hit sharper than the other two
              // of its group.
              s.Add(Noise{.start = 0.09f,
                          .dur = 0.03f,
                          .amp = 0.6f,
                          .env = Perc(0.006f),
                          .filter = Filter::High,
                          .cutoff = 3000});
          }}},
        {"MELEERANDOM03",
         {0.42f, 0.9f,
          [](Synth& s) {
              Whoosh(s, 0, 0.18f, 400, 1600, 0.5f);
              Thud(s, 0.16f, 1.0f, 95, 0.3f);
          }}},
        {"MELEESPECIAL01",
         {0.75f, 0.95f,
          [](Synth& s) {
              Whoosh(s, 0, 0.3f, 400, 2500, 0.6f);
              Thud(s, 0.28f, 1.0f, 80, 0.4f);
              // Same instant as the thud, 0.28 s, so that the slap and the body of the blow fuse.
              s.Add(Noise{.start = 0.28f,
                          .dur = 0.04f,
                          .amp = 0.8f,
                          .env = Perc(0.008f),
                          .filter = Filter::High,
                          .cutoff = 2500});
              s.Echo(0.11f, 0.3f, 0.3f);
          }}},
        {"MELEESPECIAL02",
         {0.75f, 0.95f,
          [](Synth& s) {
              Whoosh(s, 0, 0.15f, 500, 1800, 0.5f);
              // The second swing starts at 0.14 s, before the first ends at 0.15 s, and ends at
              // 0.31 s, just after the thud at 0.3 s.
              Whoosh(s, 0.14f, 0.17f, 700, 2600, 0.6f);
              Thud(s, 0.3f, 1.0f, 70, 0.3f);
              s.AddBell(0.3f, 180, 0.25f, 0.12f);
          }}},
        {"RELOADING_1",
         {0.52f, 0.85f,
          [](Synth& s) {
              Click(s, 0, 2500, 0.7f);
              // A sliding noise from 0.05 to 0.17 s fills the space between the first click and
              // the pair at 0.3 and 0.36 s. The low tone further down shares the last click's
              // start and gives it weight.
              s.Add(Noise{.start = 0.05f,
                          .dur = 0.12f,
                          .amp = 0.3f,
                          .env = Env{0.03f, 0, 1, 0.05f},
                          .filter = Filter::Band,
                          .cutoff = 1500,
                          .q = 1.2f});
              Click(s, 0.3f, 1800, 0.9f);
              Click(s, 0.36f, 3200, 1.0f);
              s.Add(Note{.start = 0.36f,
                         .dur = 0.1f,
                         .freq = 160,
                         .amp = 0.4f,
                         .glideTo = 110,
                         .env = Perc(0.025f)});
          }}},
        {"THROWABLE",
         {0.5f, 0.8f,
          [](Synth& s) {
              // The tremolo chops the rush into about six pulses (14 Hz over 0.45 s), which
              // suggests something spinning as it flies.
              s.Add(Noise{.dur = 0.45f,
                          .amp = 0.7f,
                          .env = Env{0.15f, 0, 1, 0.25f},
                          .filter = Filter::Band,
                          .cutoff = 350,
                          .cutoffEnd = 1400,
                          .q = 1.4f,
                          .tremoloHz = 14,
                          .tremoloDepth = 0.6f});
          }}},
        {"JUMP01",
         {0.3f, 0.75f,
          [](Synth& s) {
              Thud(s, 0, 0.4f, 110, 0.2f);
              // The push-off is soft (0.4) and the air starts 20 ms after it. JUMP02 is the
              // shorter and brighter variant of the same idea.
              Whoosh(s, 0.02f, 0.22f, 500, 1500, 0.5f);
          }}},
        {"LANDING01", {0.36f, 0.9f, [](Synth& s) { Thud(s, 0, 1.0f, 70, 0.35f); }}},
        {"BULLET_TRAIL",
         {1.25f, 0.8f,
          [](Synth& s) {
              // The tone sinks an octave while the noise band below sinks from 2500 to 900 Hz,
              // like something passing by. The attacks of the three layers are staggered at 0.4,
              // 0.45 and 0.5 s, so the low rumble swells last.
              s.Add(Note{.dur = 1.2f,
                         .freq = 1400,
                         .amp = 0.25f,
                         .glideTo = 700,
                         .env = Env{0.4f, 0, 1, 0.5f},
                         .tremoloHz = 9,
                         .tremoloDepth = 0.3f});
              s.Add(Noise{.dur = 1.2f,
                          .amp = 0.6f,
                          .env = Env{0.45f, 0, 1, 0.55f},
                          .filter = Filter::Band,
                          .cutoff = 2500,
                          .cutoffEnd = 900,
                          .q = 1.5f});
              s.Add(Noise{.dur = 1.2f,
                          .amp = 0.4f,
                          .env = Env{0.5f, 0, 1, 0.55f},
                          .filter = Filter::Low,
                          .cutoff = 200});
          }}},
        {"RELOADING_2",
         {0.46f, 0.85f,
          [](Synth& s) {
              // Two slides, each ending in a click: the first falls and stops at 0.1 s, the second
              // rises from 0.2 to 0.28 s. Moving a click means moving the slide that leads to it.
              s.Add(Noise{.dur = 0.1f,
                          .amp = 0.4f,
                          .env = Env{0.02f, 0, 1, 0.03f},
                          .filter = Filter::Band,
                          .cutoff = 2000,
                          .cutoffEnd = 900,
                          .q = 1.5f});
              Click(s, 0.1f, 3000, 0.8f);
              s.Add(Noise{.start = 0.2f,
                          .dur = 0.08f,
                          .amp = 0.4f,
                          .env = Env{0.02f, 0, 1, 0.03f},
                          .filter = Filter::Band,
                          .cutoff = 900,
                          .cutoffEnd = 2200,
                          .q = 1.5f});
              Click(s, 0.28f, 2200, 1.0f);
              s.AddBell(0.28f, 600, 0.2f, 0.03f);
          }}},
        {"JUMP02",
         {0.28f, 0.75f,
          [](Synth& s) {
              Thud(s, 0, 0.35f, 125, 0.1f);
              Whoosh(s, 0.02f, 0.18f, 700, 2000, 0.5f);
          }}},
        {"JUMP03",
         {0.34f, 0.75f,
          [](Synth& s) {
              Thud(s, 0, 0.4f, 100, 0.2f);
              // Written out instead of calling Whoosh because it needs a tremolo: 16 Hz over 0.26
              // s gives about four flutters, like cloth.
              s.Add(Noise{.start = 0.02f,
                          .dur = 0.26f,
                          .amp = 0.5f,
                          .env = Env{0.12f, 0, 1, 0.12f},
                          .filter = Filter::Band,
                          .cutoff = 400,
                          .cutoffEnd = 1200,
                          .q = 1.3f,
                          .tremoloHz = 16,
                          .tremoloDepth = 0.5f});
          }}},
        {"LAND02",
         {0.3f, 0.9f,
          [](Synth& s) {
              Thud(s, 0, 1.0f, 85, 0.2f);
              s.Add(Noise{.start = 0.01f,
                          .dur = 0.12f,
                          .amp = 0.2f,
                          .env = Perc(0.03f),
                          .filter = Filter::Band,
                          .cutoff = 3500,
                          .q = 1.0f});
          }}},
        {"LAND03",
         {0.36f, 0.9f,
          [](Synth& s) {
              // Two feet: the second lands 70 ms later, louder and a little lower.
              Thud(s, 0, 0.8f, 80, 0.25f);
              Thud(s, 0.07f, 1.0f, 70, 0.3f);
          }}},
        {"FEMALE_DEATH",
         {0.8f, 0.85f,
          [](Synth& s) {
              // A short cry that rises, then a long one that falls from 450 to 250 Hz. MALE_DEATH
              // has the same timing at less than half the pitch, and passes 1.0 instead of 1.2 as
              // the last argument.
              s.AddSpeech(0,
                          {Syllable{.dur = 0.12f, .vowel = 'a', .pitch = 420, .pitchEnd = 470, .stop = true},
                           Syllable{.dur = 0.5f, .vowel = 'a', .pitch = 450, .pitchEnd = 250}},
                          0.8f, 1.2f);
          }}},
        {"MALE_DEATH",
         {0.8f, 0.85f,
          [](Synth& s) {
              s.AddSpeech(0,
                          {Syllable{.dur = 0.12f, .vowel = 'u', .pitch = 170, .pitchEnd = 190, .stop = true},
                           Syllable{.dur = 0.5f, .vowel = 'a', .pitch = 185, .pitchEnd = 95}},
                          0.8f, 1.0f);
          }}},
        {"UPGRADE_SUCCESS",
         {0.95f, 0.8f,
          [](Synth& s) {
              // C, E, G and the C above, 0.07 s apart. The held chord comes at 0.28 s, exactly
              // where a fifth bell would fall, and ends at 0.88 s.
              const float notes[] = {72, 76, 79, 84};
              for (int i = 0; i < 4; ++i) s.AddBell(0.07f * float(i), Midi(notes[i]), 0.5f, 0.18f);
              for (float n : {72.0f, 76.0f, 79.0f})
                  s.Add(Note{.start = 0.28f,
                             .dur = 0.6f,
                             .freq = Midi(n),
                             .amp = 0.15f,
                             .wave = Wave::Triangle,
                             .env = Env{0.02f, 0.25f, 0.2f, 0.2f}});
          }}},
        {"CHAPTER_UNLOCK",
         {1.3f, 0.85f,
          [](Synth& s) {
              // Three rising pickup notes at steps of 0.13 s lead into the full chord at 0.4 s,
              // which the kick underlines. The chord ends at 1.25 s, inside the clip's 1.3 s.
              Brass(s, 0, 0.12f, 67, 0.4f);
              Brass(s, 0.13f, 0.12f, 72, 0.4f);
              Brass(s, 0.26f, 0.12f, 76, 0.4f);
              for (float n : {60.0f, 64.0f, 67.0f, 72.0f, 79.0f}) Brass(s, 0.4f, 0.85f, n, 0.25f);
              Kick(s, 0.4f, 0.6f);
          }}},
        {"LEVEL_UP",
         {1.2f, 0.85f,
          [](Synth& s) {
              // A D major arpeggio over two octaves. The loop's bound of 6 has to match the array,
              // and the last note, from 0.30 to 0.40 s, just overlaps the chord at 0.38 s.
              const float notes[] = {62, 66, 69, 74, 78, 81};
              for (int i = 0; i < 6; ++i)
                  s.Add(Note{.start = 0.06f * float(i),
                             .dur = 0.1f,
                             .freq = Midi(notes[i]),
                             .amp = 0.3f,
                             .wave = Wave::Square,
                             .env = Env{0.003f, 0.05f, 0.3f, 0.02f},
                             .filter = Filter::Low,
                             .cutoff = 3000});
              for (float n : {74.0f, 78.0f, 81.0f, 86.0f}) s.AddBell(0.38f, Midi(n), 0.3f, 0.25f);
              for (float n : {62.0f, 66.0f, 69.0f}) Brass(s, 0.38f, 0.75f, n, 0.2f);
          }}},
        {"TARGET_HIT",
         {0.45f, 0.9f,
          [](Synth& s) {
              s.AddBell(0, 880, 0.8f, 0.1f);
              // 1333 Hz is about 1.515 times 880, not a whole multiple, and this inharmonic
              // partial makes the strike sound like metal.
              s.AddBell(0, 1333, 0.4f, 0.08f);
              Thud(s, 0, 0.5f, 140, 0);
          }}},
        {"TARGET_INNOCENT_HIT",
         {0.45f, 0.8f,
          [](Synth& s) {
              // A falling buzz, with about five pulses from the 12 Hz tremolo, tells this hit
              // apart from the clear bell of TARGET_HIT.
              s.Add(Note{.dur = 0.4f,
                         .freq = 200,
                         .amp = 0.5f,
                         .wave = Wave::Square,
                         .glideTo = 140,
                         .env = Env{0.005f, 0, 1, 0.05f},
                         .filter = Filter::Low,
                         .cutoff = 1800,
                         .tremoloHz = 12,
                         .tremoloDepth = 0.4f});
          }}},
        {"TARGET_TIME_BEEP",
         {0.12f, 0.7f,
          [](Synth& s) {
              s.Add(Note{.dur = 0.09f, .freq = 1000, .amp = 0.6f, .env = Env{0.003f, 0, 1, 0.02f}});
              // The octave at a sixth of the level adds an edge to the otherwise plain beep. Both
              // tones share one envelope and must keep doing so to be heard as one.
              s.Add(Note{.dur = 0.09f, .freq = 2000, .amp = 0.1f, .env = Env{0.003f, 0, 1, 0.02f}});
          }}},
        {"TARGET_FEMALE_HIT",
         {0.45f, 0.85f,
          [](Synth& s) {
              Thud(s, 0, 0.5f, 130, 0);
              s.AddSpeech(0.02f,
                          {Syllable{.dur = 0.25f, .vowel = 'o', .pitch = 380, .pitchEnd = 300, .stop = true}},
                          0.7f, 1.2f);
          }}},
    };
    return r;
}

// Recipes of the "UISOUND" kind, held in the same way as the Sfx table. These clips are short,
// from 0.07 to 0.4 s, because they answer a press.
const std::map<std::string, Recipe>& Ui() {
    static const std::map<std::string, Recipe> r = {
        {"BUTTON_CLICK",
         {0.07f, 0.7f,
          [](Synth& s) {
              s.Add(Note{.dur = 0.06f, .freq = 1800, .amp = 0.8f, .glideTo = 1200, .env = Perc(0.012f)});
              s.Add(Noise{
                  .dur = 0.01f, .amp = 0.3f, .env = Perc(0.003f), .filter = Filter::High, .cutoff = 4000});
          }}},
        {"POWERUP_BUTTON_CLICK",
         {0.3f, 0.7f,
          [](Synth& s) {
              // Opens with the same 1800 to 1200 Hz tap as BUTTON_CLICK, only quieter, then adds
              // two notes a fifth apart (88 and 95) as the reward.
              s.Add(Note{.dur = 0.05f, .freq = 1800, .amp = 0.6f, .glideTo = 1200, .env = Perc(0.012f)});
              s.Add(Note{.start = 0.03f,
                         .dur = 0.12f,
                         .freq = Midi(88),
                         .amp = 0.4f,
                         .wave = Wave::Triangle,
                         .env = Perc(0.06f)});
              s.Add(Note{.start = 0.09f,
                         .dur = 0.2f,
                         .freq = Midi(95),
                         .amp = 0.4f,
                         .wave = Wave::Triangle,
                         .env = Perc(0.08f)});
          }}},
        {"POPUP",
         {0.22f, 0.7f,
          [](Synth& s) {
              s.Add(Note{.dur = 0.2f,
                         .freq = 320,
                         .amp = 0.7f,
                         .glideTo = 760,
                         .env = Env{0.005f, 0.08f, 0, 0.03f}});
              // Doubles the first tone an octave higher at both ends of the glide (640 to 1520
              // against 320 to 760). Its shorter decay lets the brightness go first.
              s.Add(Note{.dur = 0.2f,
                         .freq = 640,
                         .amp = 0.15f,
                         .wave = Wave::Triangle,
                         .glideTo = 1520,
                         .env = Env{0.005f, 0.06f, 0, 0.03f}});
          }}},
        {"COIN_INCREMENT",
         {0.4f, 0.7f,
          [](Synth& s) {
              // Three bells at steps of 0.06 s: 88, a fourth up to 93, then 100, an octave above
              // the first and less than half as loud, as a sparkle.
              s.AddBell(0, Midi(88), 0.6f, 0.07f);
              s.AddBell(0.06f, Midi(93), 0.6f, 0.1f);
              s.AddBell(0.12f, Midi(100), 0.25f, 0.08f);
          }}},
        {"NAVIGATION_ARROW",
         {0.12f, 0.7f,
          [](Synth& s) {
              s.Add(Noise{
                  .dur = 0.008f, .amp = 0.4f, .env = Perc(0.002f), .filter = Filter::High, .cutoff = 4000});
              // The glide from 880 to 1100 Hz is a ratio of 1.25, a major third upwards.
              s.Add(Note{.dur = 0.1f,
                         .freq = 880,
                         .amp = 0.6f,
                         .wave = Wave::Triangle,
                         .glideTo = 1100,
                         .env = Perc(0.03f)});
          }}},
    };
    return r;
}

// Recipes of the "MUSIC" kind. Each is 6 s long, and the chord lengths, beats and slow modulations
// are chosen to come out even over that length; changing one of the durations means reworking the
// rest.
const std::map<std::string, Recipe>& Music() {
    static const std::map<std::string, Recipe> r = {
        {"MAIN_BG",
         {6.0f, 0.7f,
          [](Synth& s) {
              // A minor, Am F C G, four bars of four beats at 160 bpm.
              const float beat = 0.375f;
              // Each entry is the bass note followed by the pad. Neighbouring pads share notes (57
              // and 60 stay from the first to the second), so the harmony moves in small steps.
              const std::vector<Chord> chords = {
                  {45, {57, 60, 64}}, {41, {57, 60, 65}}, {48, {55, 60, 64}}, {43, {55, 59, 62}}};
              Progression(s, chords, 4 * beat, 0.1f, 0.3f, Wave::Saw, 8);
              // Indices into the chord's pad, going up and back. For the first chord, raised an
              // octave below, this plays 69 72 76 72, twice a bar.
              const int arp[] = {0, 1, 2, 1};
              for (int bar = 0; bar < 4; ++bar)
                  for (int e = 0; e < 8; ++e) {
                      const float n = chords[size_t(bar)].pad[size_t(arp[e % 4])] + 12.0f;
                      // Eighth notes of 0.1875 s, on the same grid as the eight bass notes of
                      // Progression. The last one starts at 31 * 0.1875 = 5.8125 s and ends
                      // exactly at 6 s.
                      s.Add(Note{.start = float(bar * 8 + e) * beat / 2,
                                 .dur = beat / 2,
                                 .freq = Midi(n),
                                 .amp = 0.07f,
                                 .wave = Wave::Square,
                                 .env = Env{0.003f, 0.08f, 0.2f, 0.02f},
                                 .filter = Filter::Low,
                                 .cutoff = 2500});
                  }
              // Sixteen beats over the four bars: kick on even beats, snare on odd ones, hats on
              // each beat and, softer, halfway between. The extra kick half a beat after the third
              // beat of a bar pushes towards the snare.
              for (int b = 0; b < 16; ++b) {
                  const float t = float(b) * beat;
                  if (b % 2 == 0) Kick(s, t, 0.7f);
                  if (b % 4 == 2) Kick(s, t + beat * 0.5f, 0.4f);
                  if (b % 2 == 1) Snare(s, t, 0.35f);
                  Hat(s, t, 0.12f);
                  Hat(s, t + beat / 2, 0.07f);
              }
              // Three quarters of a beat is about 0.281 s, so the repeats fall between the eighth
              // notes instead of on top of them.
              s.Echo(beat * 0.75f, 0.25f, 0.15f);
          }}},
        {"MUMBAI_AMBIENT",
         {6.0f, 0.6f,
          [](Synth& s) {
              // City hum: mains buzz, traffic rumble swelling and fading, far chatter and horns.
              s.Add(Note{.dur = 6.0f, .freq = s.Periodic(50), .amp = 0.05f});
              s.Add(Note{.dur = 6.0f, .freq = s.Periodic(100), .amp = 0.03f});
              // The sweep at 1/6 Hz makes one slow rise and fall in the 6 s, so the rumble ends
              // where it began.
              s.Add(Noise{.dur = 6.0f,
                          .amp = 0.6f,
                          .filter = Filter::Low,
                          .cutoff = 280,
                          .sweepHz = s.Periodic(1 / 6.0f),
                          .sweepOctaves = 0.8f});
              s.Add(Noise{.dur = 6.0f,
                          .amp = 0.08f,
                          .filter = Filter::Band,
                          .cutoff = 1200,
                          .q = 0.8f,
                          .tremoloHz = s.Periodic(0.5f),
                          .tremoloDepth = 0.5f});
              // One horn at 440 Hz, and later a double honk at 370 Hz, chosen by the test on t.
              // They are very quiet (0.035) to seem far off.
              for (float t : {1.3f, 4.1f, 4.35f})
                  s.Add(Note{.start = t,
                             .dur = 0.22f,
                             .freq = t > 4 ? 370.0f : 440.0f,
                             .amp = 0.035f,
                             .wave = Wave::Square,
                             .env = Env{0.02f, 0, 1, 0.05f},
                             .filter = Filter::Low,
                             .cutoff = 1400});
              // Four bars of 1.5 s fill the clip. Two bass notes a bar are below the threshold in
              // Progression, so the bass is a triangle without octave jumps.
              Progression(s, {{38, {62, 65, 69}}, {34, {62, 65, 70}}, {36, {60, 64, 67}}, {33, {60, 64, 69}}},
                          1.5f, 0.06f, 0.16f, Wave::Triangle, 2);
              s.Echo(0.25f, 0.3f, 0.2f);
          }}},
        {"DESERT_AMBIENT",
         {6.0f, 0.6f,
          [](Synth& s) {
              // Desert wind: a swaying band of noise, sand hiss, and a low drone in D phrygian.
              s.Add(Noise{.dur = 6.0f,
                          .amp = 0.9f,
                          .filter = Filter::Band,
                          .cutoff = 500,
                          .q = 1.2f,
                          .sweepHz = s.Periodic(1 / 6.0f),
                          .sweepOctaves = 1.2f,
                          .tremoloHz = s.Periodic(1 / 3.0f),
                          .tremoloDepth = 0.4f});
              // The hiss sweeps three times in 6 s while the wind's band above sweeps once, so the
              // two do not move in step.
              s.Add(Noise{.dur = 6.0f,
                          .amp = 0.06f,
                          .filter = Filter::High,
                          .cutoff = 3000,
                          .sweepHz = s.Periodic(0.5f),
                          .sweepOctaves = 0.5f});
              // Note 38 is about 73.42 Hz, which makes about 440.5 cycles in 6 s. Used as it is,
              // the tone would meet the loop's start half a cycle off and click, hence Periodic.
              s.Add(Note{.dur = 6.0f, .freq = s.Periodic(Midi(38)), .amp = 0.1f});
              s.Add(Note{.dur = 6.0f, .freq = s.Periodic(Midi(45)), .amp = 0.05f});
              // The second chord stands on 39, a semitone above the root 38; that step gives the
              // phrygian colour.
              Progression(s, {{38, {62, 65, 69}}, {39, {63, 67, 70}}, {38, {62, 65, 69}}, {36, {60, 64, 67}}},
                          1.5f, 0.06f, 0.14f, Wave::Triangle, 2);
          }}},
    };
    return r;
}

// Recipes of the "THREEDSOUND" kind, and the table Make falls back on for a kind it does not name.
// The engines are steady tones over the full 2 s without an envelope of their own, while the bird
// sounds consist of separate events.
const std::map<std::string, Recipe>& ThreeD() {
    static const std::map<std::string, Recipe> r = {
        {"PIEGON_IDLE",
         {2.6f, 0.7f,
          [](Synth& s) {
              // One call of three notes: a short one, a longer one that rises with a flutter of 12
              // Hz, and a falling close. It takes 0.95 s in all, so a call needs that much room
              // after `t`.
              auto coo = [&](float t, float amp) {
                  s.Add(Note{.start = t,
                             .dur = 0.18f,
                             .freq = 420,
                             .amp = amp,
                             .wave = Wave::Triangle,
                             .glideTo = 480,
                             .env = Env{0.03f, 0, 1, 0.06f},
                             .filter = Filter::Low,
                             .cutoff = 900});
                  s.Add(Note{.start = t + 0.25f,
                             .dur = 0.35f,
                             .freq = 380,
                             .amp = amp,
                             .wave = Wave::Triangle,
                             .glideTo = 520,
                             .env = Env{0.05f, 0, 1, 0.1f},
                             .filter = Filter::Low,
                             .cutoff = 900,
                             .vibratoHz = 12,
                             .vibratoSemis = 0.6f});
                  s.Add(Note{.start = t + 0.65f,
                             .dur = 0.3f,
                             .freq = 450,
                             .amp = amp,
                             .wave = Wave::Triangle,
                             .glideTo = 330,
                             .env = Env{0.04f, 0, 1, 0.12f},
                             .filter = Filter::Low,
                             .cutoff = 900});
              };
              // The calls run from 0.2 to 1.15 s and from 1.55 to 2.5 s; the rustle of noise at
              // 1.25 s sits in the pause between them.
              coo(0.2f, 0.5f);
              coo(1.55f, 0.3f);
              s.Add(Noise{.start = 1.25f,
                          .dur = 0.2f,
                          .amp = 0.1f,
                          .env = Env{0.05f, 0, 1, 0.1f},
                          .filter = Filter::Band,
                          .cutoff = 2000,
                          .q = 0.8f});
          }}},
        {"PIEGON_FLY",
         {1.0f, 0.75f,
          [](Synth& s) {
              // The rate serves both as the number of wing beats and as their frequency, which
              // agrees because the clip lasts exactly 1 s. Near 9 Hz the beats start about 0.11 s
              // apart and last 0.07 s, alternating strong and weaker.
              const float rate = s.Periodic(9);
              for (int i = 0; i < int(std::lround(rate)); ++i)
                  s.Add(Noise{.start = float(i) / rate,
                              .dur = 0.07f,
                              .amp = i % 2 ? 0.7f : 1.0f,
                              .env = Env{0.01f, 0.02f, 0, 0.01f},
                              .filter = Filter::Band,
                              .cutoff = 1200,
                              .q = 0.8f});
              s.Add(Noise{.dur = 1.0f, .amp = 0.15f, .filter = Filter::Band, .cutoff = 600, .q = 0.7f});
          }}},
        {"BUS_ENGINE",
         {2.0f, 0.7f,
          [](Synth& s) {
              // The engines build their layers on related frequencies. Here the second tone is
              // twice the 38 Hz base and the hiss pulses at half of it, 19 Hz, so the layers lock
              // together instead of beating against each other.
              s.Add(Note{.dur = 2.0f,
                         .freq = s.Periodic(38),
                         .amp = 0.6f,
                         .wave = Wave::Pulse,
                         .filter = Filter::Low,
                         .cutoff = 420,
                         .q = 1.2f,
                         .tremoloHz = s.Periodic(6),
                         .tremoloDepth = 0.25f});
              s.Add(Note{.dur = 2.0f,
                         .freq = s.Periodic(76),
                         .amp = 0.3f,
                         .wave = Wave::Saw,
                         .filter = Filter::Low,
                         .cutoff = 300});
              s.Add(Noise{.dur = 2.0f, .amp = 0.3f, .filter = Filter::Low, .cutoff = 180});
              s.Add(Noise{.dur = 2.0f,
                          .amp = 0.05f,
                          .filter = Filter::Band,
                          .cutoff = 2500,
                          .tremoloHz = s.Periodic(19),
                          .tremoloDepth = 0.8f});
          }}},
        {"RIKSHAW_ENGINE",
         {2.0f, 0.7f,
          [](Synth& s) {
              // Same scheme with a base of 52 Hz: the pulsing is at a quarter (13), the second
              // tone at double (104), the noise at half (26). Deep tremolo and a narrow band make
              // it sputter where the bus hums.
              s.Add(Note{.dur = 2.0f,
                         .freq = s.Periodic(52),
                         .amp = 0.6f,
                         .wave = Wave::Pulse,
                         .filter = Filter::Band,
                         .cutoff = 600,
                         .q = 2.5f,
                         .tremoloHz = s.Periodic(13),
                         .tremoloDepth = 0.5f});
              s.Add(Note{.dur = 2.0f,
                         .freq = s.Periodic(104),
                         .amp = 0.2f,
                         .wave = Wave::Square,
                         .filter = Filter::Low,
                         .cutoff = 1200});
              s.Add(Noise{.dur = 2.0f,
                          .amp = 0.12f,
                          .filter = Filter::Band,
                          .cutoff = 1800,
                          .q = 1.0f,
                          .tremoloHz = s.Periodic(26),
                          .tremoloDepth = 0.9f});
          }}},
        {"TAXI_ENGINE",
         {2.0f, 0.7f,
          [](Synth& s) {
              // Base and two sine-like partials at 30, 60 and 90 Hz, with the shallowest tremolo
              // of the three engines, for a smoother idle. Retune all three tones together.
              s.Add(Note{.dur = 2.0f,
                         .freq = s.Periodic(30),
                         .amp = 0.5f,
                         .wave = Wave::Saw,
                         .filter = Filter::Low,
                         .cutoff = 350,
                         .tremoloHz = s.Periodic(3),
                         .tremoloDepth = 0.15f});
              s.Add(Note{.dur = 2.0f, .freq = s.Periodic(60), .amp = 0.25f});
              s.Add(Note{.dur = 2.0f, .freq = s.Periodic(90), .amp = 0.12f});
              s.Add(Noise{.dur = 2.0f, .amp = 0.15f, .filter = Filter::Low, .cutoff = 250});
          }}},
    };
    return r;
}

// Builds a spoken-sounding placeholder for whatever name it gets, so unlike the tables it cannot
// miss. Two seeds are used, one for the phrase and one for the Synth, which keeps the choice of
// syllables independent of the random numbers spent on sound.
Synth VoiceOver(const std::string& name) {
    Rng rng(Seed("VOICEOVER-line", name));
    float pitch = 135, spread = 0.15f;
    // The beginning of the name sets the mood: pitch is the starting height in Hz, spread the
    // extra lift of the stressed syllable. The comparison is case-sensitive, and other names keep
    // 135 Hz and 15 %.
    if (name.starts_with("Win_Screen") || name.starts_with("LevelUp") || name.starts_with("Welcome")) {
        pitch = 165;
        spread = 0.3f;
    } else if (name.starts_with("Funny")) {
        // The widest spread, 45 %, gives these lines an exaggerated swing.
        pitch = 150;
        spread = 0.45f;
    } else if (name.starts_with("Quit") || name.starts_with("Retry")) {
        // Lowest and flattest of the four moods, for a subdued tone.
        pitch = 120;
        spread = 0.1f;
    }
    const std::vector<Syllable> line = LineFromName(name, rng, pitch, spread);
    // Room around the speech: it starts at 0.03 s, which leaves 0.09 s after the last syllable.
    float seconds = 0.12f;
    // Allows 0.07 s for a leading hiss and 0.025 s for a plosive. With a first syllable of 0.13 s,
    // "Quit" comes to 0.12 + 0.13 + 0.025 + 0.14 = 0.415 s. The length has to be known here,
    // before the Synth is created.
    for (const Syllable& syl : line) seconds += syl.dur + (syl.hiss ? 0.07f : syl.stop ? 0.025f : 0.0f);
    // Spoken lines are built as non-looping here, whatever the kind's own loop flag says.
    Synth s(seconds, false, Seed("VOICEOVER", name));
    s.AddSpeech(0.03f, line, 0.8f, 1.0f);
    s.Finish(0.8f);
    return s;
}

}  // namespace

// Lists the kinds in the order of SoundKinds, each with its folder and members. The list is built
// on the first call and shared by reference afterwards, so callers must not expect it to change.
const std::vector<Enumeration>& SoundCatalog::Enumerations() {
    static const std::vector<Enumeration> e = [] {
        // The folder below clips/ of each enumeration's clips.
        // The folder below clips/ of each enumeration's clips; a new one goes to its lower-case name.
        const std::map<std::string_view, std::string> folders = {{"SFX", "sfx"},
                                                                 {"MUSIC", "music"},
                                                                 {"VOICEOVER", "voiceover"},
                                                                 {"UISOUND", "ui"},
                                                                 {"THREEDSOUND", "threed"}};
        std::vector<Enumeration> list;
        for (const dt::sound::SoundKind& k : dt::sound::SoundKinds()) {
            // The table is needed where the folder is not the plain lower-case name: "UISOUND"
            // goes to "ui" and "THREEDSOUND" to "threed". A kind that is not listed, say
            // "AMBIENCE", would get "ambience".
            const auto it = folders.find(k.kind);
            std::string folder(k.kind);
            for (char& c : folder) c = char(std::tolower(static_cast<unsigned char>(c)));
            list.push_back({std::string(k.kind), it != folders.end() ? it->second : folder, k.members});
        }
        return list;
    }();
    return e;
}

// Returns nullopt when the chosen table has no such name, so callers must test the result. Voice
// lines leave before the lookup and yield a clip for each name.
std::optional<Synth> SoundCatalog::Make(const std::string& kind, const std::string& name) {
    if (kind == "VOICEOVER") return VoiceOver(name);
    // Looping is a property of the kind, not of the recipe, and stays false when SoundKinds has no
    // match.
    bool loop = false;
    for (const dt::sound::SoundKind& k : dt::sound::SoundKinds())
        if (k.kind == kind) loop = k.loops;
    // A further kind with recipes of its own needs a branch here; otherwise its names are looked
    // up in ThreeD. The reference stays valid because the tables are static.
    const std::map<std::string, Recipe>& recipes = kind == "SFX"       ? Sfx()
                                                   : kind == "UISOUND" ? Ui()
                                                   : kind == "MUSIC"   ? Music()
                                                                       : ThreeD();
    const auto it = recipes.find(name);
    if (it == recipes.end()) return std::nullopt;
    // Length, looping and seed are fixed at construction, before the recipe runs: recipes call
    // Periodic on this Synth while they build.
    Synth s(it->second.seconds, loop, Seed(kind, name));
    it->second.build(s);
    // Has to come after build, when the layers it works on are all in place.
    s.Finish(it->second.peak);
    return s;
}

}  // namespace soundgen
