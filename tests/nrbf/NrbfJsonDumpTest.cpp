/*
 * Saves or hand-builds a small binary stream, reads it into an object graph and checks the JSON
 * made from the root. Dollar-prefixed keys hold facts about an object, such as its class, while
 * the other keys are its members. Each test stops at a failed read, because the dump needs a root.
 */
#include <gtest/gtest.h>

#include "platform/nrbf/JsonDump.h"
#include "tests/nrbf/NrbfTest.h"

namespace nrbftest {
namespace {

using engine::nrbf::Archive;
using engine::nrbf::JsonDump;
using engine::nrbf::Reader;

TEST_F(Nrbf, JsonDumpShowsClassesMembersAndSharedObjects) {
    Holder h;
    h.map.entries = {{4, Mode::C}};
    auto bytes = Archive::Save(h).bytes;
    auto r = Reader::Read(bytes, {{}, true, {}});
    ASSERT_TRUE(r.ok()) << r.error;
    auto j = JsonDump::ToJson(r.root);
    EXPECT_EQ(j["$class"], "Holder");
    EXPECT_EQ(j["$library"], kGameLib);
    const auto& map = j["map"];
    EXPECT_EQ(map["Version"], 1);
    EXPECT_EQ(map["HashSize"], 3);
    EXPECT_FALSE(map.contains("$library"));
    const auto& pair = map["KeyValuePairs"][0];
    EXPECT_EQ(pair["key"], 4);
    EXPECT_EQ(pair["value"]["$class"], "Mode");
    EXPECT_EQ(pair["value"]["value__"], 2);
    // Members keep file order.
    std::vector<std::string> keys;
    for (auto& [k, v] : map.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"$class", "Version", "Comparer", "HashSize", "KeyValuePairs"}));
}

TEST_F(Nrbf, JsonDumpRefersToAnObjectSeenBefore) {
    Bytes b;
    b.header().u8(0x0C).i32(2).str(kGameLib);
    b.u8(0x05).i32(1).str("Pair").i32(2).str("a").str("b").u8(0x02).u8(0x02).i32(2);
    // Both members refer to object 3 before its record arrives. The dump must print it in full
    // under a and give b only the matching id.
    b.u8(0x09).i32(3).u8(0x09).i32(3);
    b.u8(0x04).i32(3).str("System.Int32").i32(1).str("m_value").u8(0x00).u8(0x08).i32(9);
    b.u8(0x0B);
    auto r = Reader::Read(b.v, {{}, true, {}});
    ASSERT_TRUE(r.ok()) << r.error;
    auto j = JsonDump::ToJson(r.root);
    EXPECT_EQ(j["a"]["m_value"], 9);
    EXPECT_EQ(j["b"]["$ref"], j["a"]["$id"]);
}

}  // namespace
}  // namespace nrbftest
