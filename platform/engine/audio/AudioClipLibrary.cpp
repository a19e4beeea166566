/*
 * Builds named clips from a JSON list and puts off reading long WAV files until a clip is first
 * asked for. LoadList checks each entry and reads the file's head; the clip is either complete at
 * once or stored with its path in mFiles. Get sees a waiting clip and calls ReadSamples, which
 * reads the file, hands it to DecodeFile and drops the path. Clips and pending paths share the
 * same names, so Add removes the path left by a clip it replaces.
 */
#include "platform/engine/audio/AudioClipLibrary.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/io/JsonText.h"

namespace engine::audio {

namespace {

constexpr uintmax_t kMaxListBytes = 1 << 20;
constexpr uintmax_t kMaxWavBytes = 64u << 20;
constexpr float kMaxLengthSeconds = 3600.0f;

// Relative, inside the folder, plain characters only.
bool SafeRelativePath(std::string_view p) {
    // A leading '/' must be refused because joining an absolute path to the folder would discard
    // the folder.
    if (p.empty() || p.size() > 200 || p.front() == '/') return false;
    for (char c : p)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == '/'))
            return false;
    // Dots are allowed as characters, so whole parts are compared: "ui/../x.wav" is refused,
    // "a..b.wav" passes.
    for (const auto& part : std::filesystem::path(p))
        if (part == ".." || part == ".") return false;
    return true;
}

// The limit is checked before the buffer is allocated. An empty file succeeds with no bytes.
bool ReadFile(const std::filesystem::path& path, uintmax_t limit, std::vector<uint8_t>& out) {
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size > limit) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.resize(static_cast<size_t>(size));  // one read of the whole file
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(size));
    // Catches a file that changed size after it was measured: a shorter one gives too few bytes, a
    // longer one has more to peek at. On failure out may hold part of the file.
    return in.gcount() == static_cast<std::streamsize>(size) && in.peek() == std::char_traits<char>::eof();
}

// A WAV file's format and the start of its samples sit in its first bytes.
constexpr uintmax_t kHeadBytes = 4096;

// Gives the size of the whole file beside the head, so the caller can tell whether the head is all
// of it. The limit applies to the whole file, not just the part read.
bool ReadHead(const std::filesystem::path& path, uintmax_t limit, std::vector<uint8_t>& head,
              uintmax_t& size) {
    std::error_code ec;
    size = std::filesystem::file_size(path, ec);
    if (ec || size > limit) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    head.resize(static_cast<size_t>(std::min(size, kHeadBytes)));
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    return in.gcount() == static_cast<std::streamsize>(head.size());
}

}  // namespace

void AudioClipLibrary::Add(std::shared_ptr<AudioClip> clip) {
    if (!clip) return;
    mFiles.erase(clip->name);
    // std::move is only a cast until the assignment happens, so clip->name can still be read for
    // the key.
    mClips[clip->name] = std::move(clip);
}

std::shared_ptr<const AudioClip> AudioClipLibrary::Get(std::string_view name) const {
    auto it = mClips.find(name);
    if (it != mClips.end()) {
        // Get is const yet fills the clip: the map holds pointers to non-const clips, and mFiles
        // is mutable.
        if (it->second->WaitsForFile()) ReadSamples(*it->second);
        return it->second;
    }
    DT_LOG_WARNING("AudioClipLibrary: no clip named '{}'", name);
    return nullptr;
}

void AudioClipLibrary::ReadSamples(AudioClip& clip) const {
    auto file = mFiles.find(clip.name);
    std::vector<uint8_t> bytes;
    if (file == mFiles.end() || !ReadFile(file->second, kMaxWavBytes, bytes)) {
        DT_LOG_ERROR("AudioClipLibrary: cannot read the samples of clip '{}'; it plays silent", clip.name);
        // A failed read may leave bytes behind. The empty span tells DecodeFile to end the wait
        // without logging a second line.
        bytes.clear();
    }
    clip.DecodeFile(bytes);
    // Dropped after a failure too, since the clip no longer waits and the path would not be used
    // again.
    if (file != mFiles.end()) mFiles.erase(file);
}

int AudioClipLibrary::LoadList(const std::string& listPath) {
    std::vector<uint8_t> bytes;
    if (!ReadFile(listPath, kMaxListBytes, bytes)) {
        DT_LOG_ERROR("AudioClipLibrary: cannot read clip list '{}'", listPath);
        return 0;
    }
    const nlohmann::json list =
        ParseJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!list.is_object() || !list.contains("clips") || !list["clips"].is_array()) {
        DT_LOG_ERROR("AudioClipLibrary: '{}' is not a clip list", listPath);
        return 0;
    }
    const std::filesystem::path folder = std::filesystem::path(listPath).parent_path();
    int added = 0;
    for (const auto& e : list["clips"]) {
        if (!e.is_object() || !e.contains("name") || !e["name"].is_string()) {
            DT_LOG_ERROR("AudioClipLibrary: entry without a name skipped");
            continue;
        }
        const std::string name = e["name"].get<std::string>();
        // -1 stands for no length and fails the range test below. For an entry with a file this
        // value is not used; the length comes from the WAV.
        const float length =
            e.contains("length") && e["length"].is_number() ? e["length"].get<float>() : -1.0f;
        std::shared_ptr<AudioClip> clip;
        if (e.contains("file") && e["file"].is_string()) {
            const std::string file = e["file"].get<std::string>();
            if (!SafeRelativePath(file)) {
                DT_LOG_ERROR("AudioClipLibrary: clip '{}' has an unsafe file name", name);
                continue;
            }
            // The head now, the samples on the clip's first Get; a file whose chunks the head does
            // not reach is read whole.
            std::vector<uint8_t> wav;
            uintmax_t size = 0;
            bool wholeFileNeeded = false;
            // A failed head read also takes the whole-file route, so the error is logged in one
            // place there.
            if (!ReadHead(folder / file, kMaxWavBytes, wav, size))
                wholeFileNeeded = true;
            else if (size == wav.size())  // the head is the whole file
                clip = AudioClip::FromWav(name, wav);
            else
                clip = AudioClip::FromWavHead(name, wav, size, wholeFileNeeded);
            if (wholeFileNeeded) {
                if (!ReadFile(folder / file, kMaxWavBytes, wav)) {
                    DT_LOG_ERROR("AudioClipLibrary: cannot read '{}' for clip '{}'", file, name);
                    continue;
                }
                clip = AudioClip::FromWav(name, wav);
            }
            if (clip && clip->WaitsForFile()) {
                // Add must come before the path is stored, because it erases any path under this
                // name. The other way round, the first Get would find no file and the clip would
                // stay silent.
                Add(clip);
                mFiles[name] = folder / file;
                ++added;
                continue;
            }
        } else if (length >= 0.0f && length <= kMaxLengthSeconds) {
            // Tone caps its length at 600 s, so a tone listed with 3600 s lasts 600, while a
            // silent clip keeps the full 3600.
            clip = e.contains("tone") && e["tone"].is_number()
                       ? AudioClip::Tone(name, e["tone"].get<float>(), length)
                       : AudioClip::Silent(name, length);
        } else {
            DT_LOG_ERROR("AudioClipLibrary: clip '{}' has neither a file nor a usable length", name);
        }
        // Whatever left the clip null has already logged why.
        if (!clip) continue;
        Add(std::move(clip));
        // Counts entries, not names: two entries with one name add 2 here, but the later clip
        // replaces the earlier and Count() grows by one at most.
        ++added;
    }
    return added;
}

}  // namespace engine::audio
