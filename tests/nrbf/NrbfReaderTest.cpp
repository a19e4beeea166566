// Round trips through the record mapping, and the reader's behaviour on damaged, hostile and
// foreign input.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/nrbf/NrbfTest.h"

namespace nrbftest {
namespace {

using engine::nrbf::Archive;
using engine::nrbf::ObjectPtr;
using engine::nrbf::Reader;
using engine::nrbf::ReadOptions;
using engine::nrbf::Writer;

// Sets every member to something other than its default, so a member lost on the way shows up in
// the comparison. The values sit at awkward spots: an int64 beyond 32 bits, text outside ASCII, a
// repeated and an empty string, a null array element and a negative dictionary key.
Everything FullRecord() {
    Everything e;
    e.i = -123456;
    e.f = 0.6f;
    e.d = -2.5e300;
    e.big = -(int64_t(1) << 60);
    e.byte = 200;
    e.s = "Grüße \xF0\x9F\x98\x80";
    e.b = true;
    e.ints = {1, 2, 3, 0x7FFFFFFF};
    e.texts = {"a", "", "a", "b"};
    e.list.items = {5, 6, 7, 8, 9};
    e.names = engine::nrbf::List<std::string>{{"x", "y"}};
    e.slots = {Slot{1, 2}, Slot{3, 4}};
    e.chapter = Chapter{{Slot{5, 6}, std::nullopt}};
    e.modes.entries = {{3, Mode::C}, {-1, Mode::A}, {7, Mode::B}, {8, Mode::B}};
    e.mode = Mode::B;
    e.modeArray = {Mode::C, Mode::A};
    e.slotList.items = {Slot{9, 9}};
    return e;
}

// Four valid files of different shapes for the tests that cut or pad their input. The Progress one
// has a null after its first chapter and leaves extra unset, so null records are covered too.
std::vector<std::vector<uint8_t>> SampleFiles() {
    Progress p;
    p.coins = 3;
    p.chapters = std::vector<std::optional<Chapter>>{Chapter{{Slot{0, 3}, std::nullopt}}, std::nullopt};
    Holder h;
    h.map.entries = {{1, Mode::B}};
    return {Archive::Save(FullRecord()).bytes, Archive::Save(p).bytes, Archive::Save(h).bytes,
            Archive::Save(SaveLastTime{5, 6}).bytes};
}

// Large arrays, many strings and many objects: arena blocks beyond the first and id tables that grow.
Everything LargeRecord() {
    // Builds on FullRecord, giving 100004 ints, 3004 texts and 2002 slots. The i % 1000 makes each
    // added text occur three times, so repeated strings are exercised at scale as well.
    Everything e = FullRecord();
    for (int i = 0; i < 100000; ++i) e.ints.push_back(i * 7);
    for (int i = 0; i < 3000; ++i) e.texts.push_back("text " + std::to_string(i % 1000));
    for (int i = 0; i < 2000; ++i) e.slots.push_back(Slot{i, -i});
    e.list.items.assign(5000, 3);
    return e;
}

TEST_F(Nrbf, RecordWithEveryMemberKindRoundTrips) {
    for (const Everything& e : {FullRecord(), LargeRecord()}) {
        auto first = Archive::Save(e);
        ASSERT_TRUE(first.ok()) << first.error;
        Everything back;
        // Load reports failure as text, and an empty string means success.
        ASSERT_EQ(Archive::Load(first.bytes, back), "");
        EXPECT_EQ(back, e);
        // Saving what was loaded gives the same bytes: the layout is deterministic.
        EXPECT_EQ(Archive::Save(back).bytes, first.bytes);
        // So does writing the graph the reader made of them.
        auto r = Reader::Read(first.bytes, {{}, true, {}});
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(Writer::Write(r.root).bytes, first.bytes);
    }
}

TEST_F(Nrbf, DefaultRecordRoundTrips) {
    Everything e;
    // The target starts out full, so Load has to overwrite every member: vectors must be emptied
    // and optionals reset, not just left alone because the file holds a default.
    Everything back = FullRecord();
    ASSERT_EQ(Archive::Load(Archive::Save(e).bytes, back), "");
    EXPECT_EQ(back, e);
}

struct Point {
    static constexpr std::string_view kClassName = "Point";
    // This flag is what makes the record a struct, stored inside its owner instead of as an object
    // of its own.
    static constexpr bool kValueType = true;
    int32_t x = 0;
    void Serialize(engine::nrbf::Archive& ar) { ar("x", x); }
    bool operator==(const Point&) const = default;
};

struct Shape {
    static constexpr std::string_view kClassName = "Shape";
    Point origin;
    std::vector<Point> corners;
    void Serialize(engine::nrbf::Archive& ar) { ar("origin", origin)("corners", corners); }
    bool operator==(const Shape&) const = default;
};

// Struct records are written inline with negative ids, in members and in arrays.
TEST_F(Nrbf, StructRecordsAreInline) {
    // One struct sits directly in a member and two sit in an array, the two places where inline
    // records occur.
    Shape s{Point{1}, {Point{2}, Point{3}}};
    auto bytes = Archive::Save(s).bytes;
    auto r = Reader::Read(bytes, {Archive::AllowedClasses<Shape>(), false, {}});
    ASSERT_TRUE(r.ok()) << r.error;
    auto root = std::get<ObjectPtr>(r.root);
    // Values follow the order of the Serialize calls, so index 0 is origin and index 1 is corners.
    EXPECT_TRUE(std::get<ObjectPtr>(root->values[0])->valueType);
    auto corners = std::get<engine::nrbf::ArrayPtr>(root->values[1]);
    EXPECT_TRUE(std::get<ObjectPtr>(corners->items[1])->valueType);
    Shape back;
    ASSERT_EQ(Archive::Load(bytes, back), "");
    EXPECT_EQ(back, s);
}

// Two lists of the same type, both left empty, are the smallest record that can show array
// sharing.
struct TwoLists {
    static constexpr std::string_view kClassName = "TwoLists";
    engine::nrbf::List<int32_t> a, b;
    void Serialize(engine::nrbf::Archive& ar) { ar("a", a)("b", b); }
};

TEST_F(Nrbf, TwoEmptyListsShareTheEmptyArray) {
    TwoLists two;
    auto bytes = Archive::Save(two).bytes;
    auto r = Reader::Read(bytes, {Archive::AllowedClasses<TwoLists>(), false, {}});
    ASSERT_TRUE(r.ok()) << r.error;
    auto root = std::get<ObjectPtr>(r.root);
    auto a = std::get<ObjectPtr>(root->values[0]);
    auto b = std::get<ObjectPtr>(root->values[1]);
    // The list objects stay distinct; only the array inside them is shared.
    EXPECT_NE(a, b);
    // One array object referenced from both lists, as the platform's shared empty array.
    EXPECT_EQ(std::get<engine::nrbf::ArrayPtr>(a->values[0]), std::get<engine::nrbf::ArrayPtr>(b->values[0]));
}

TEST_F(Nrbf, EveryTruncationIsAnError) {
    for (const auto& file : SampleFiles()) {
        // Stops one short of the full size, so the longest prefix lacks just the final end record
        // and must still fail.
        for (size_t n = 0; n < file.size(); ++n) {
            Everything e;
            std::vector<uint8_t> cut(file.begin(), file.begin() + long(n));
            auto r = Reader::Read(cut, {{}, true, {}});
            EXPECT_FALSE(r.ok()) << "prefix of " << n << " bytes";
        }
    }
}

// Flips each bit of the file in turn. The load may succeed or fail for most of them, but it has to
// return.
TEST_F(Nrbf, BitFlipsNeverCrashAndStructuralFlipsAreErrors) {
    auto file = Archive::Save(FullRecord()).bytes;
    size_t rejected = 0;
    for (size_t i = 0; i < file.size(); ++i) {
        for (int bit = 0; bit < 8; ++bit) {
            auto damaged = file;
            damaged[i] ^= uint8_t(1 << bit);
            Everything e;
            std::string error = Archive::Load(damaged, e);
            if (!error.empty()) ++rejected;
            // The first byte is the header's record type and the last is the end record, so no
            // flip of either can leave a valid file.
            if (i == 0 || i == file.size() - 1) {
                EXPECT_NE(error, "") << "byte " << i << " bit " << bit;
            }
        }
    }
    // Most flips hit names, type codes, ids or lengths; flips inside plain values still read.
    EXPECT_GT(rejected, file.size() * 8 / 2);
}

TEST_F(Nrbf, ClassNameOutsideTheAllowListIsRejected) {
    auto bytes = Archive::Save(SaveLastTime{1, 2}).bytes;
    Holder h;
    // Load allows only the classes that the target record can contain. Holder has no SaveLastTime
    // in it, so the file is refused by name.
    EXPECT_NE(Archive::Load(bytes, h).find("class SaveLastTime is not allowed"), std::string::npos);
    // This record has the same two members as the file's class, but its class name has the Timer+
    // prefix. Matching members are not enough.
    TimerSaveLastTime t;
    EXPECT_NE(Archive::Load(bytes, t), "");
    SaveLastTime s;
    EXPECT_EQ(Archive::Load(bytes, s), "");
}

TEST_F(Nrbf, ForeignFilesAreErrors) {
    // The format document's remote method call sample: valid records, but not an object graph.
    auto methodCall =
        Bytes().header().u8(0x15).i32(0x14).u8(0x12).str("SendAddress").u8(0x12).str("X, Y").u8(0x0B).v;
    std::string text = "{\"coins\": 5}";
    // The list begins with an empty file, then text and the opening bytes of other formats, and
    // ends with streams that start with a well-formed header but hold no usable graph.
    std::vector<std::vector<uint8_t>> files = {
        {},
        std::vector<uint8_t>(text.begin(), text.end()),
        {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0x0D},
        {'P', 'K', 0x03, 0x04, 0x14, 0, 0, 0},
        Bytes().header().v,                                        // no records, no end
        Bytes().header().u8(0x0B).v,                               // no root object
        Bytes().u8(0x00).i32(1).i32(-1).i32(2).i32(0).u8(0x0B).v,  // version 2.0
        methodCall,
    };
    for (const auto& f : files) {
        SaveLastTime s;
        EXPECT_NE(Archive::Load(f, s), "") << f.size();
    }
}

TEST_F(Nrbf, HostileStreamsAreErrors) {
    // Any class name is accepted here, so a rejection has to come from the structure of the stream
    // and not from the allow list.
    const ReadOptions any{{}, true, {}};
    // Writes a Slot class record up to its library id, with both members typed as Int32. The
    // caller must have defined library 2 before it and must append the two values after it.
    auto slotHeader = [](Bytes& b, int32_t id) {
        b.u8(0x05).i32(id).str("Slot").i32(2).str("lastMissionPlayed").str("maxMissionsPlayed");
        b.raw({0x00, 0x00, 0x08, 0x08}).i32(2);
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    // Claims 2147483647 four-byte elements, nearly 8 GiB, while only the end byte follows.
    cases.push_back(
        {"huge primitive array", Bytes().header().u8(0x0F).i32(1).i32(0x7FFFFFFF).u8(0x08).u8(0x0B).v});
    // The null run fills the declared length exactly, so no data is missing. A few bytes would
    // still expand to over two billion elements, which is why checking the length against the
    // remaining input is not enough here.
    cases.push_back({"huge object array of nulls",
                     Bytes().header().u8(0x10).i32(1).i32(0x7FFFFFFF).u8(0x0E).i32(0x7FFFFFFF).u8(0x0B).v});
    // The array has two elements but the run supplies three nulls.
    cases.push_back(
        {"null run past the array", Bytes().header().u8(0x10).i32(1).i32(2).u8(0x0D).u8(3).u8(0x0B).v});
    // Holder has a single member, so a run of two nulls gives more values than there are places
    // for.
    cases.push_back({"null run in a class member", [&] {
                         Bytes b;
                         b.header().u8(0x0C).i32(2).str(kGameLib);
                         b.u8(0x05).i32(1).str("Holder").i32(1).str("map").u8(0x02).i32(2).u8(0x0D).u8(2).u8(
                             0x0B);
                         return b.v;
                     }()});
    // The member of object 1 refers back to object 1. A graph with such a cycle would send a
    // recursive walk round without end.
    cases.push_back({"self reference", [&] {
                         Bytes b;
                         b.header().u8(0x0C).i32(2).str(kGameLib);
                         b.u8(0x05).i32(1).str("Node").i32(1).str("next").u8(0x02).i32(2).u8(0x09).i32(1).u8(
                             0x0B);
                         return b.v;
                     }()});
    // Nothing in the stream defines object 9, so the reference is still open when the end record
    // arrives.
    cases.push_back({"undefined reference", [&] {
                         Bytes b;
                         b.header().u8(0x0C).i32(2).str(kGameLib);
                         b.u8(0x05).i32(1).str("Node").i32(1).str("next").u8(0x02).i32(2).u8(0x09).i32(9).u8(
                             0x0B);
                         return b.v;
                     }()});
    // A complete Slot takes id 1, then a string claims the same id. A reference to 1 would be
    // ambiguous.
    cases.push_back({"duplicate id", [&] {
                         Bytes b;
                         b.header().u8(0x0C).i32(2).str(kGameLib);
                         slotHeader(b, 1);
                         b.i32(0).i32(0);
                         b.u8(0x06).i32(1).str("again").u8(0x0B);
                         return b.v;
                     }()});
    // Each Node holds the next one inline, 100 levels deep, and the innermost member is null. The
    // stream is otherwise complete, so only a limit on depth can refuse it.
    cases.push_back({"deep nesting", [&] {
                         Bytes b;
                         b.header().u8(0x0C).i32(2).str(kGameLib);
                         for (int i = 0; i < 100; ++i) {
                             // The root needs id 1 to match the header. The inner ones use -1 to
                             // -99, so no id repeats and the duplicate check cannot be what fails.
                             b.u8(0x05).i32(i == 0 ? 1 : -i).str("Node").i32(1).str("next").u8(0x02).i32(2);
                         }
                         b.u8(0x0A).u8(0x0B);
                         return b.v;
                     }()});
    // Record type 3 lists member names without their types, so the reader cannot tell how to
    // decode the values that would follow.
    cases.push_back({"members without types", [&] {
                         Bytes b;
                         b.header().u8(0x0C).i32(2).str(kGameLib);
                         b.u8(0x03).i32(1).str("Slot").i32(1).str("x").i32(2).u8(0x0B);
                         return b.v;
                     }()});
    // The count promises over two billion names but one byte remains. It must not be trusted as a
    // size to reserve.
    cases.push_back({"member count beyond the data",
                     Bytes().header().u8(0x04).i32(1).str("X").i32(0x7FFFFFFF).u8(0x0B).v});
    // These five bytes decode to 2147483647, the largest length that is allowed, with no text
    // behind it.
    cases.push_back({"string longer than the data",
                     Bytes().header().u8(0x06).i32(1).raw({0xFF, 0xFF, 0xFF, 0xFF, 0x07}).v});
    // The fifth byte may add only three bits to the 28 before it. 0x7F adds seven, which no longer
    // fits a signed 32-bit length.
    cases.push_back({"five-byte length over 2^31",
                     Bytes().header().u8(0x06).i32(1).raw({0xFF, 0xFF, 0xFF, 0xFF, 0x7F}).v});
    // C0 AF is an overlong encoding of the slash, which strict UTF-8 forbids.
    cases.push_back({"invalid UTF-8", Bytes().header().u8(0x06).i32(1).str("\xC0\xAF").u8(0x0B).v});
    // The class names library 7, but no library record came before it.
    cases.push_back(
        {"undefined library", Bytes().header().u8(0x05).i32(1).str("Slot").i32(0).i32(7).u8(0x0B).v});
    // Record type 1 reuses the layout of an earlier object, here 5, which does not exist.
    cases.push_back({"undefined metadata", Bytes().header().u8(0x01).i32(1).i32(5).u8(0x0B).v});
    // Code 4 is unassigned among the format's primitive types, so the element size is unknown.
    cases.push_back(
        {"invalid primitive code", Bytes().header().u8(0x0F).i32(1).i32(1).u8(0x04).u8(0).u8(0x0B).v});
    // An array must have at least one dimension; with rank 0 there are no lengths to read.
    cases.push_back({"rank zero", Bytes().header().u8(0x07).i32(1).u8(0x02).i32(0).u8(0x02).u8(0x0B).v});
    for (const Case& c : cases) {
        auto r = Reader::Read(c.bytes, any);
        EXPECT_FALSE(r.ok()) << c.what;
    }
}

// The platform's reader stops at the end record and ignores what follows; so does ours.
TEST_F(Nrbf, BytesAfterTheEndRecordAreIgnoredAndCounted) {
    for (const auto& file : SampleFiles()) {
        auto clean = Reader::Read(file, {{}, true, {}});
        ASSERT_TRUE(clean.ok()) << clean.error;
        EXPECT_EQ(clean.ignoredBytes, 0u);
        // The tails range from one zero byte, through more end records, to a complete second file,
        // which must be counted as ignored and not read as part of the graph.
        for (const std::vector<uint8_t>& tail :
             {std::vector<uint8_t>{0x00}, std::vector<uint8_t>{0x0B, 0x0B}, std::vector<uint8_t>(4096, 0xAB),
              std::vector<uint8_t>(file.begin(), file.end())}) {
            std::vector<uint8_t> padded = file;
            padded.insert(padded.end(), tail.begin(), tail.end());
            auto r = Reader::Read(padded, {{}, true, {}});
            ASSERT_TRUE(r.ok()) << r.error;
            EXPECT_EQ(r.ignoredBytes, tail.size());
            EXPECT_TRUE(DeepEqual(r.root, clean.root));
        }
    }
    // Load takes the same view as the reader: one extra byte is no error and does not change the
    // record.
    Everything e;
    std::vector<uint8_t> padded = Archive::Save(FullRecord()).bytes;
    padded.push_back(0x00);
    EXPECT_EQ(Archive::Load(padded, e), "");
    EXPECT_EQ(e, FullRecord());
}

TEST_F(Nrbf, SharedObjectIsReadOnce) {
    Bytes b;
    b.header().u8(0x0C).i32(2).str(kGameLib);
    b.u8(0x05).i32(1).str("Pair").i32(2).str("a").str("b").u8(0x02).u8(0x02).i32(2);
    // Both references come before the record they name, so the reader has to fill them in once
    // object 3 is known.
    b.u8(0x09).i32(3).u8(0x09).i32(3);
    b.u8(0x04).i32(3).str("System.Int32").i32(1).str("m_value").u8(0x00).u8(0x08).i32(9);
    b.u8(0x0B);
    auto r = Reader::Read(b.v, {{}, true, {}});
    ASSERT_TRUE(r.ok()) << r.error;
    auto root = std::get<ObjectPtr>(r.root);
    // Compares the pointers and not the contents: two equal copies would fail.
    EXPECT_EQ(std::get<ObjectPtr>(root->values[0]), std::get<ObjectPtr>(root->values[1]));
}

TEST_F(Nrbf, WriterRejectsMalformedGraphs) {
    using namespace engine::nrbf;
    Graph graph;
    MemberInfo member{"x", TypeRef::Of(PrimitiveType::Int32)};
    const ClassLayout bad{"Bad", kGameLib, {&member, 1}};
    Object* obj = graph.NewObject(bad);
    // The layout declares x as Int32, so a string value contradicts it and the write must fail.
    obj->values[0] = std::string_view("not an int");
    EXPECT_FALSE(Writer::Write(obj).ok());
    // A null cannot be the root, since the header has to name an object by id.
    EXPECT_FALSE(Writer::Write(Value(Null{})).ok());
    // The member becomes a class type with an empty library name, and its value a null. The write
    // must fail even though there is no object of that class.
    member = {"x", TypeRef::Class("Y", "")};
    obj->values[0] = Null{};
    EXPECT_FALSE(Writer::Write(obj).ok());
}

// Instances of one class record point at one layout instead of each holding the names and types.
TEST_F(Nrbf, InstancesOfAClassRecordShareItsLayout) {
    auto bytes = Archive::Save(FullRecord()).bytes;
    auto r = Reader::Read(bytes, {{}, true, {}});
    ASSERT_TRUE(r.ok()) << r.error;
    const engine::nrbf::Value* slots = std::get<ObjectPtr>(r.root)->Find("slots");
    ASSERT_NE(slots, nullptr);
    auto items = std::get<engine::nrbf::ArrayPtr>(*slots)->items;
    ASSERT_EQ(items.size(), 2u);
    // Compares layout addresses, so two layouts with the same content would not pass.
    EXPECT_EQ(std::get<ObjectPtr>(items[0])->layout, std::get<ObjectPtr>(items[1])->layout);
    EXPECT_EQ(std::get<ObjectPtr>(items[1])->ClassName(), "Slot");
}

// Without borrowInput the graph owns copies of its strings and outlives the input; with it, strings
// view the input, which must outlive the graph.
TEST_F(Nrbf, BorrowedStringsViewTheInputAndCopiesDoNot) {
    Everything e = FullRecord();
    auto bytes = Archive::Save(e).bytes;
    const auto* begin = reinterpret_cast<const char*>(bytes.data());
    const auto* end = begin + bytes.size();
    // Checks the text first, then whether its address falls within the input buffer. The second
    // check tells a view from a copy.
    auto inside = [&](const engine::nrbf::ReadResult& r) {
        const std::string_view s = std::get<std::string_view>(*std::get<ObjectPtr>(r.root)->Find("s"));
        EXPECT_EQ(s, e.s);
        return s.data() >= begin && s.data() < end;
    };
    ReadOptions copied{{}, true, {}};
    ReadOptions borrowed = copied;
    borrowed.borrowInput = true;
    auto viewing = Reader::Read(bytes, borrowed);
    ASSERT_TRUE(viewing.ok()) << viewing.error;
    EXPECT_TRUE(inside(viewing));
    auto owning = Reader::Read(bytes, copied);
    ASSERT_TRUE(owning.ok()) << owning.error;
    EXPECT_FALSE(inside(owning));
    // Borrowing changes only who owns the characters, so both graphs must compare equal by
    // content.
    EXPECT_TRUE(DeepEqual(owning.root, viewing.root));
    // A result moves with its graph; an owning one outlives the input.
    engine::nrbf::ReadResult moved = std::move(owning);
    // Wiping the buffer before freeing it means a string that still pointed there would no longer
    // match, even if the memory stayed readable.
    std::fill(bytes.begin(), bytes.end(), uint8_t(0));
    bytes.clear();
    bytes.shrink_to_fit();
    EXPECT_EQ(std::get<std::string_view>(*std::get<ObjectPtr>(moved.root)->Find("s")), e.s);
    EXPECT_EQ(Archive::Save(e).bytes, Writer::Write(moved.root).bytes);
}

// A class record may name a member twice; a read takes the first, wherever the record expects it.
TEST_F(Nrbf, ARepeatedMemberNameReadsTheFirst) {
    Bytes b;
    b.header().u8(0x0C).i32(2).str(kGameLib);
    b.u8(0x05).i32(1).str("SaveLastTime").i32(3).str("lastTimerValue").str("lastTimestampValue");
    // The file order is timer 10, timestamp 20, timer 30, while SaveLastTime asks for the
    // timestamp first. Having found that in second place, a search going only forward would reach
    // the 30; the right answer is the earlier 10.
    b.str("lastTimerValue").raw({0x00, 0x00, 0x00, 0x08, 0x08, 0x08}).i32(2);
    b.i32(10).i32(20).i32(30).u8(0x0B);
    SaveLastTime s;
    ASSERT_EQ(Archive::Load(b.v, s), "");
    EXPECT_EQ(s.lastTimestampValue, 20);
    EXPECT_EQ(s.lastTimerValue, 10);
}

}  // namespace
}  // namespace nrbftest

namespace nrbftest {
namespace {

// A record with a negative id cannot be referenced, but the references inside it still resolve
// (found by the fuzzer: it once left them pointing into freed memory).
TEST_F(Nrbf, ReferencesInsideAnUnreferenceableRecordResolve) {
    Bytes b;
    // The header names object 2 as the root, which is the string that comes last. The Node with id
    // -1 is reachable from nowhere, yet its reference to 2 must be resolved without harm to the
    // root.
    b.header(2).u8(0x0C).i32(3).str(kGameLib);
    b.u8(0x05).i32(-1).str("Node").i32(1).str("next").u8(0x02).i32(3).u8(0x09).i32(2);
    b.u8(0x06).i32(2).str("hi").u8(0x0B);
    auto r = engine::nrbf::Reader::Read(b.v, {{}, true, {}});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(std::get<std::string_view>(r.root), "hi");
}

}  // namespace
}  // namespace nrbftest
