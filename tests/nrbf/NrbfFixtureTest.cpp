// Fixtures are laid out one record per line (clang-format is kept off for them).
// Hand-built byte fixtures, worked out record by record from the format document and the
// platform's id and layout rules (see Writer.h); the writer must match them byte for byte and the
// reader must turn them back into the same records.
#include <gtest/gtest.h>

#include "tests/nrbf/NrbfTest.h"

namespace nrbftest {
namespace {

using engine::nrbf::Archive;

const std::string kListOfSlot =
    "System.Collections.Generic.List`1[[Slot, Assembly-CSharp, Version=0.0.0.0, Culture=neutral, "
    "PublicKeyToken=null]]";
const std::string kListOfInt = "System.Collections.Generic.List`1[[" + std::string(kInt32Aqn) + "]]";
const std::string kModeAqn = "Mode, " + std::string(kGameLib);
const std::string kDictName =
    "System.Collections.Generic.Dictionary`2[[" + std::string(kInt32Aqn) + "],[" + kModeAqn + "]]";
const std::string kPairName =
    "System.Collections.Generic.KeyValuePair`2[[" + std::string(kInt32Aqn) + "],[" + kModeAqn + "]]";
const std::string kComparerName =
    "System.Collections.Generic.GenericEqualityComparer`1[[" + std::string(kInt32Aqn) + "]]";

template <class T>
void ExpectWritesAndReads(const T& record, const std::vector<uint8_t>& fixture) {
    auto written = Archive::Save(record);
    ASSERT_TRUE(written.ok()) << written.error;
    EXPECT_EQ(written.bytes, fixture);
    T back{};
    EXPECT_EQ(Archive::Load(fixture, back), "");
    EXPECT_EQ(back, record);
}

TEST_F(Nrbf, SaveLastTimeMatchesFixture) {
    // clang-format off
    auto fixture = Bytes()
                       .header()
                       .u8(0x0C).i32(2).str(kGameLib)  // BinaryLibrary
                       .u8(0x05).i32(1).str("SaveLastTime").i32(2)
                       .str("lastTimestampValue").str("lastTimerValue")
                       .u8(0x00).u8(0x00)  // both Primitive
                       .u8(0x08).u8(0x08)  // Int32, Int32
                       .i32(2)             // library id
                       .i32(1700000000).i32(90)
                       .u8(0x0B)
                       .v;
    // clang-format on
    ExpectWritesAndReads(SaveLastTime{1700000000, 90}, fixture);
}

TEST_F(Nrbf, NestedClassNameMatchesFixture) {
    // clang-format off
    auto fixture = Bytes()
                       .header()
                       .u8(0x0C).i32(2).str(kGameLib)
                       .u8(0x05).i32(1).str("Timer+SaveLastTime").i32(2)
                       .str("lastTimestampValue").str("lastTimerValue")
                       .raw({0x00, 0x00, 0x08, 0x08}).i32(2)
                       .i32(-1).i32(0)
                       .u8(0x0B)
                       .v;
    // clang-format on
    ExpectWritesAndReads(TimerSaveLastTime{-1, 0}, fixture);
}

TEST_F(Nrbf, ListOfInt32MatchesFixture) {
    // clang-format off
    auto fixture = Bytes()
                       .header()
                       .u8(0x04).i32(1).str(kListOfInt).i32(3)  // SystemClassWithMembersAndTypes
                       .str("_items").str("_size").str("_version")
                       .u8(0x07).u8(0x00).u8(0x00)  // PrimitiveArray, Primitive, Primitive
                       .u8(0x08).u8(0x08).u8(0x08)
                       .u8(0x09).i32(2)  // _items: MemberReference to the array
                       .i32(3).i32(3)    // _size, _version (three adds)
                       .u8(0x0F).i32(2).i32(4).u8(0x08)  // ArraySinglePrimitive, capacity 4
                       .i32(10).i32(-20).i32(30).i32(0)
                       .u8(0x0B)
                       .v;
    // clang-format on
    ExpectWritesAndReads(engine::nrbf::List<int32_t>{{10, -20, 30}}, fixture);
}

TEST_F(Nrbf, BoxedInt32MatchesFixture) {
    // clang-format off
    auto fixture = Bytes()
                       .header()
                       .u8(0x04).i32(1).str("System.Int32").i32(1).str("m_value")
                       .u8(0x00).u8(0x08)
                       .i32(42)
                       .u8(0x0B)
                       .v;
    // clang-format on
    auto written = Archive::SaveBoxedInt32(42);
    ASSERT_TRUE(written.ok());
    EXPECT_EQ(written.bytes, fixture);
    int32_t back = 0;
    EXPECT_EQ(Archive::LoadBoxedInt32(fixture, back), "");
    EXPECT_EQ(back, 42);
}

// Arrays of records with null items (a run of two as ObjectNullMultiple256), a null list member,
// a null array item at the end and the second Slot reusing the first one's metadata.
TEST_F(Nrbf, NestedRecordArraysWithNullsMatchFixture) {
    Progress p;
    p.coins = 7;
    p.chapters = std::vector<std::optional<Chapter>>{
        Chapter{{Slot{0, 3}, std::nullopt, std::nullopt, Slot{0, 1}}}, std::nullopt};
    // clang-format off
    auto fixture = Bytes()
                       .header()
                       .u8(0x0C).i32(2).str(kGameLib)
                       .u8(0x05).i32(1).str("Progress").i32(3)
                       .str("coins").str("chapters").str("extra")
                       .u8(0x00).u8(0x04).u8(0x03)  // Primitive, Class, SystemClass
                       .u8(0x08).str("Chapter[]").i32(2).str(kListOfSlot)
                       .i32(2)
                       .i32(7)
                       .u8(0x09).i32(3)  // chapters
                       .u8(0x0A)         // extra: null
                       // the chapters array: BinaryArray, Single, rank 1, length 2, of class Chapter
                       .u8(0x07).i32(3).u8(0x00).i32(1).i32(2).u8(0x04).str("Chapter").i32(2)
                       .u8(0x09).i32(4)
                       .u8(0x0A)
                       .u8(0x05).i32(4).str("Chapter").i32(1).str("slots")
                       .u8(0x04).str("Slot[]").i32(2)
                       .i32(2)
                       .u8(0x09).i32(5)
                       .u8(0x07).i32(5).u8(0x00).i32(1).i32(4).u8(0x04).str("Slot").i32(2)
                       .u8(0x09).i32(6)
                       .u8(0x0D).u8(2)  // ObjectNullMultiple256
                       .u8(0x09).i32(7)
                       .u8(0x05).i32(6).str("Slot").i32(2)
                       .str("lastMissionPlayed").str("maxMissionsPlayed")
                       .raw({0x00, 0x00, 0x08, 0x08}).i32(2)
                       .i32(0).i32(3)
                       .u8(0x01).i32(7).i32(6)  // ClassWithId: metadata of object 6
                       .i32(0).i32(1)
                       .u8(0x0B)
                       .v;
    // clang-format on
    ExpectWritesAndReads(p, fixture);
}

// Equal strings are written once; the second use right after the first takes no new id.
TEST_F(Nrbf, StringsBoolFloatAndPrimitiveArrayMatchFixture) {
    Career c{"Roles", "Roles", true, 1.5f, {1, 2}};
    // clang-format off
    auto fixture = Bytes()
                       .header()
                       .u8(0x0C).i32(2).str(kGameLib)
                       .u8(0x05).i32(1).str("Career").i32(5)
                       .str("name").str("other").str("purchased").str("power").str("levels")
                       .raw({0x01, 0x01, 0x00, 0x00, 0x07})  // String, String, Primitive x2, PrimitiveArray
                       .raw({0x01, 0x0B, 0x08})              // Boolean, Single, Int32
                       .i32(2)
                       .u8(0x06).i32(3).str("Roles")  // BinaryObjectString
                       .u8(0x09).i32(3)
                       .u8(0x01)
                       .raw({0x00, 0x00, 0xC0, 0x3F})  // 1.5f
                       .u8(0x09).i32(4)
                       .u8(0x0F).i32(4).i32(2).u8(0x08).i32(1).i32(2)
                       .u8(0x0B)
                       .v;
    // clang-format on
    ExpectWritesAndReads(c, fixture);
}

// Dictionary<int, Mode>: the comparer and the pairs array are separate objects; each pair is a
// struct written inline with a negative id, the enum inside it too; later pairs reuse metadata.
TEST_F(Nrbf, DictionaryOfIntToEnumMatchesFixture) {
    Holder h;
    h.map.entries = {{1, Mode::B}, {5, Mode::A}};
    // clang-format off
    auto fixture = Bytes()
                       .header()
                       .u8(0x0C).i32(2).str(kGameLib)
                       .u8(0x05).i32(1).str("Holder").i32(1).str("map")
                       .u8(0x03).str(kDictName)
                       .i32(2)
                       .u8(0x09).i32(3)
                       .u8(0x04).i32(3).str(kDictName).i32(4)
                       .str("Version").str("Comparer").str("HashSize").str("KeyValuePairs")
                       .raw({0x00, 0x03, 0x00, 0x03})
                       .u8(0x08).str(kComparerName).u8(0x08).str(kPairName + "[]")
                       .i32(2)           // Version: two adds
                       .u8(0x09).i32(4)  // Comparer
                       .i32(3)           // HashSize: the first prime
                       .u8(0x09).i32(5)  // KeyValuePairs
                       .u8(0x04).i32(4).str(kComparerName).i32(0)
                       .u8(0x07).i32(5).u8(0x00).i32(1).i32(2).u8(0x03).str(kPairName)
                       .u8(0x04).i32(-6).str(kPairName).i32(2).str("key").str("value")
                       .u8(0x00).u8(0x04).u8(0x08).str("Mode").i32(2)
                       .i32(1)
                       .u8(0x05).i32(-7).str("Mode").i32(1).str("value__").u8(0x00).u8(0x08).i32(2)
                       .i32(1)
                       .u8(0x01).i32(-8).i32(-6)
                       .i32(5)
                       .u8(0x01).i32(-9).i32(-7)
                       .i32(0)
                       .u8(0x0B)
                       .v;
    // clang-format on
    ExpectWritesAndReads(h, fixture);
}

// The root's library comes first, then the libraries of its members.
TEST_F(Nrbf, TwoLibrariesMatchFixture) {
    // clang-format off
    auto fixture = Bytes()
                       .header()
                       .u8(0x0C).i32(2).str(Foreign::kLibrary)
                       .u8(0x0C).i32(3).str(kGameLib)
                       .u8(0x05).i32(1).str("Foreign").i32(1).str("slot")
                       .u8(0x04).str("Slot").i32(3)
                       .i32(2)
                       .u8(0x09).i32(4)
                       .u8(0x05).i32(4).str("Slot").i32(2)
                       .str("lastMissionPlayed").str("maxMissionsPlayed")
                       .raw({0x00, 0x00, 0x08, 0x08}).i32(3)
                       .i32(1).i32(2)
                       .u8(0x0B)
                       .v;
    // clang-format on
    ExpectWritesAndReads(Foreign{Slot{1, 2}}, fixture);
}

// A Serialize whose member list depends on the values: each instance is written with the members it
// gave, and a list other than the class's last one gets a full class record instead of ClassWithId.
struct Varying {
    static constexpr std::string_view kClassName = "Varying";
    bool extra = false;
    int32_t a = 0;
    void Serialize(Archive& ar) {
        ar("extra", extra);
        if (extra) ar("a", a);
    }
    bool operator==(const Varying&) const = default;
};
struct Varyings {
    static constexpr std::string_view kClassName = "Varyings";
    std::vector<Varying> items;
    void Serialize(Archive& ar) { ar("items", items); }
    bool operator==(const Varyings&) const = default;
};

TEST_F(Nrbf, MemberListThatVariesWithTheValuesMatchesFixture) {
    // clang-format off
    auto fixture = Bytes()
                       .header()
                       .u8(0x0C).i32(2).str(kGameLib)
                       .u8(0x05).i32(1).str("Varyings").i32(1).str("items").u8(0x04).str("Varying[]").i32(2).i32(2)
                       .u8(0x09).i32(3)
                       .u8(0x07).i32(3).u8(0x00).i32(1).i32(3).u8(0x04).str("Varying").i32(2)  // BinaryArray
                       .u8(0x09).i32(4).u8(0x09).i32(5).u8(0x09).i32(6)
                       .u8(0x05).i32(4).str("Varying").i32(1).str("extra").u8(0x00).u8(0x01).i32(2)
                       .u8(0x00)
                       .u8(0x05).i32(5).str("Varying").i32(2).str("extra").str("a").raw({0x00, 0x00, 0x01, 0x08}).i32(2)
                       .u8(0x01).i32(7)
                       .u8(0x05).i32(6).str("Varying").i32(1).str("extra").u8(0x00).u8(0x01).i32(2)
                       .u8(0x00)
                       .u8(0x0B)
                       .v;
    // clang-format on
    ExpectWritesAndReads(Varyings{{Varying{}, Varying{true, 7}, Varying{}}}, fixture);
}

TEST_F(Nrbf, EmptyDictionaryHasNoPairsMember) {
    Holder h;
    auto written = Archive::Save(h);
    ASSERT_TRUE(written.ok());
    auto r = engine::nrbf::Reader::Read(written.bytes, {Archive::AllowedClasses<Holder>(), false, {}});
    ASSERT_TRUE(r.ok()) << r.error;
    const auto& map = std::get<engine::nrbf::ObjectPtr>(std::get<engine::nrbf::ObjectPtr>(r.root)->values[0]);
    ASSERT_EQ(map->values.size(), 3u);
    EXPECT_EQ(map->Name(2), "HashSize");
    EXPECT_EQ(std::get<int32_t>(map->values[2]), 0);
}

TEST_F(Nrbf, GrowthOfListCapacityAndDictionaryHashSize) {
    using engine::nrbf::detail::DictionaryHashSize;
    using engine::nrbf::detail::ListCapacity;
    struct Row {
        size_t count;
        int32_t capacity;
        int32_t hashSize;
    };
    for (Row row : {Row{0, 0, 0}, Row{1, 4, 3}, Row{3, 4, 3}, Row{4, 4, 7}, Row{5, 8, 7}, Row{8, 8, 17},
                    Row{17, 32, 17}, Row{18, 32, 37}, Row{100, 128, 197}}) {
        EXPECT_EQ(ListCapacity(row.count), row.capacity) << row.count;
        EXPECT_EQ(DictionaryHashSize(row.count), row.hashSize) << row.count;
    }
}

}  // namespace
}  // namespace nrbftest
