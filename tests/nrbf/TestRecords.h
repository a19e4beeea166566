// Records and byte-building helpers shared by the codec tests and the reader fuzzer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/nrbf/Archive.h"

namespace nrbftest {

namespace nrbf = engine::nrbf;

// Little builder for hand-written fixtures; every byte is spelled out in the tests.
struct Bytes {
    // The stream so far. The methods only append and return the builder, so calls chain in file
    // order, and nothing checks that the records make sense.
    std::vector<uint8_t> v;
    Bytes& u8(uint8_t b) {
        v.push_back(b);
        return *this;
    }
    Bytes& i32(int32_t x) {
        // Little-endian, whatever the host's byte order. The cast to unsigned makes the shift of a
        // negative number plain: -1 gives FF FF FF FF.
        for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(static_cast<uint32_t>(x) >> (8 * i)));
        return *this;
    }
    // LengthPrefixedString; the fixtures keep every string under 128 bytes except where noted.
    Bytes& str(std::string_view s) {
        uint32_t n = static_cast<uint32_t>(s.size());
        // Seven bits go into each byte, lowest first, and the high bit says that more follow. A
        // length of 300 becomes AC 02. The loop body runs at least once, so an empty string still
        // writes its zero length.
        do {
            uint8_t b = n & 0x7F;
            n >>= 7;
            if (n) b |= 0x80;
            v.push_back(b);
        } while (n);
        v.insert(v.end(), s.begin(), s.end());
        return *this;
    }
    // Appends bytes as they are, with no length in front, which lets a test write a damaged length
    // by hand.
    Bytes& raw(std::initializer_list<uint8_t> bytes) {
        v.insert(v.end(), bytes);
        return *this;
    }
    // SerializationHeaderRecord with root id 1, header id -1, version 1.0.
    Bytes& header(int32_t root = 1) { return u8(0x00).i32(root).i32(-1).i32(1).i32(0); }
};

// The library named in the hand-written fixtures. Holder, which declares no kLibrary of its own,
// is saved under it too.
inline constexpr std::string_view kGameLib =
    "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
inline constexpr std::string_view kInt32Aqn =
    "System.Int32, mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

struct SaveLastTime {
    static constexpr std::string_view kClassName = "SaveLastTime";
    int32_t lastTimestampValue = 0;
    int32_t lastTimerValue = 0;
    // The same function serves Save and Load. The names are those stored in the file and the call
    // order sets the member order, so changing either changes the saved bytes.
    void Serialize(nrbf::Archive& ar) {
        ar("lastTimestampValue", lastTimestampValue);
        ar("lastTimerValue", lastTimerValue);
    }
    bool operator==(const SaveLastTime&) const = default;
};

// The members match SaveLastTime on purpose, leaving the class name as the only difference. The
// plus sign is how .NET separates a nested class from its outer one.
struct TimerSaveLastTime {  // a nested class of Timer
    static constexpr std::string_view kClassName = "Timer+SaveLastTime";
    int32_t lastTimestampValue = 0;
    int32_t lastTimerValue = 0;
    void Serialize(nrbf::Archive& ar) {
        ar("lastTimestampValue", lastTimestampValue);
        ar("lastTimerValue", lastTimerValue);
    }
    bool operator==(const TimerSaveLastTime&) const = default;
};

// The reader tests also write this class by hand, so its name and member names must stay in step
// with their byte fixtures.
struct Slot {
    static constexpr std::string_view kClassName = "Slot";
    int32_t lastMissionPlayed = 0;
    int32_t maxMissionsPlayed = 0;
    void Serialize(nrbf::Archive& ar) {
        ar("lastMissionPlayed", lastMissionPlayed);
        ar("maxMissionsPlayed", maxMissionsPlayed);
    }
    bool operator==(const Slot&) const = default;
};

// A record from another library holding one of the game's.
struct Foreign {
    static constexpr std::string_view kClassName = "Foreign";
    // Overrides the default library. Slot does not, so a saved Foreign involves two libraries.
    static constexpr std::string_view kLibrary =
        "Other, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
    Slot slot;
    void Serialize(nrbf::Archive& ar) { ar("slot", slot); }
    bool operator==(const Foreign&) const = default;
};

struct Chapter {
    static constexpr std::string_view kClassName = "Chapter";
    // An empty optional stands for a null element, which keeps its place in the array.
    std::vector<std::optional<Slot>> slots;
    void Serialize(nrbf::Archive& ar) { ar("slots", slots); }
    bool operator==(const Chapter&) const = default;
};

struct Progress {
    static constexpr std::string_view kClassName = "Progress";
    int32_t coins = 0;
    // Two kinds of absence are kept apart: the whole array may be null, or it may exist with null
    // chapters in it.
    std::optional<std::vector<std::optional<Chapter>>> chapters;
    // A List is written as an object that wraps an array, whereas a plain vector is the array
    // itself.
    std::optional<nrbf::List<Slot>> extra;
    void Serialize(nrbf::Archive& ar) {
        ar("coins", coins);
        ar("chapters", chapters);
        ar("extra", extra);
    }
    bool operator==(const Progress&) const = default;
};

struct Career {
    static constexpr std::string_view kClassName = "Career";
    std::string name;
    std::string other;
    bool purchased = false;
    float power = 0;
    std::vector<int32_t> levels;
    void Serialize(nrbf::Archive& ar) {
        ar("name", name);
        ar("other", other);
        ar("purchased", purchased);
        ar("power", power);
        ar("levels", levels);
    }
    bool operator==(const Career&) const = default;
};

// Files store the number and not the enumerator's name, so C appears as 2. Renumbering would
// change the meaning of saved data.
enum class Mode : int32_t { A = 0, B = 1, C = 2 };

}  // namespace nrbftest

// Gives the enum its class name in the file. It has to come after Mode and before the records that
// use it, because a specialization must be declared before its first use; hence the namespace is
// closed and reopened around it.
template <>
struct engine::nrbf::EnumClass<nrbftest::Mode> {
    static constexpr std::string_view kClassName = "Mode";
};

namespace nrbftest {

struct Holder {
    static constexpr std::string_view kClassName = "Holder";
    nrbf::Dictionary<int32_t, Mode> map;
    void Serialize(nrbf::Archive& ar) { ar("map", map); }
    bool operator==(const Holder&) const = default;
};

// A record using every kind of member the save records need.
struct Everything {
    static constexpr std::string_view kClassName = "Everything";
    int32_t i = 0;
    float f = 0;
    double d = 0;
    int64_t big = 0;
    uint8_t byte = 0;
    std::string s;
    bool b = false;
    std::vector<int32_t> ints;
    std::vector<std::string> texts;
    nrbf::List<int32_t> list;
    std::optional<nrbf::List<std::string>> names;
    std::vector<Slot> slots;
    std::optional<Chapter> chapter;
    nrbf::Dictionary<int32_t, Mode> modes;
    Mode mode = Mode::A;
    std::vector<Mode> modeArray;
    nrbf::List<Slot> slotList;
    // Each call returns the archive, so calls chain. A new member must be added here and given a
    // non-default value in FullRecord; otherwise the round trip would not notice that it is
    // missing.
    void Serialize(nrbf::Archive& ar) {
        ar("i", i)("f", f)("d", d)("big", big)("byte", byte)("s", s)("b", b);
        ar("ints", ints)("texts", texts)("list", list)("names", names)("slots", slots);
        ar("chapter", chapter)("modes", modes)("mode", mode)("modeArray", modeArray)("slotList", slotList);
    }
    // Floating-point members are compared exactly, which is right because a round trip must keep
    // every bit of them.
    bool operator==(const Everything&) const = default;
};

}  // namespace nrbftest
