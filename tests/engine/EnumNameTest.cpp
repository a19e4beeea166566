/*
 * Checks the lookup from enum value to name and back. ENGINE_ENUM gives names to an enum that
 * already exists, in the order of its values, while the class forms declare the enum and its names
 * from one list. Both kinds are read through the same functions.
 */
#include "platform/engine/EnumName.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace enumtest {

enum class Mode { Idle, Run, Hide };
ENGINE_ENUM(Mode, "Idle", "Run", "Hide")

enum class Wire : uint8_t { Off, On };
ENGINE_ENUM(Wire, "off", "on")

// Names as written, the list given once; a trailing comma and line breaks are allowed.
ENGINE_ENUM_CLASS(Key, int32_t, PREF_ENERGY, PREF_LANG_ID, PREF_LAST, )

struct Holder {
    ENGINE_NESTED_ENUM_CLASS(File, int32_t, LOCAL_TIMESTAMPS, LOCAL_SAVEDB)
    ENGINE_NESTED_ENUM_CLASS(Nothing, int32_t)
};

}  // namespace enumtest

namespace {

using engine::EnumFromName;
using engine::EnumName;
using enumtest::Mode;

TEST(EnumName, NamesAValueOrGivesItsNumber) {
    EXPECT_EQ(EnumName(Mode::Hide), "Hide");
    EXPECT_EQ(EnumName(static_cast<Mode>(7)), "7");
    EXPECT_EQ(EnumName(static_cast<Mode>(-2)), "-2");
    // The underlying type is uint8_t, so the number must be written as digits and not as a single
    // character.
    EXPECT_EQ(EnumName(static_cast<enumtest::Wire>(200)), "200");
    EXPECT_EQ(EnumName(enumtest::Wire::On), "on");
}

TEST(EnumName, TakesTheCallersFallbackForAValueWithoutAName) {
    EXPECT_EQ(EnumName(Mode::Run, "Idle"), "Run");
    // With a fallback given, an unnamed value no longer turns into its number.
    EXPECT_EQ(EnumName(static_cast<Mode>(3), "Idle"), "Idle");
    EXPECT_EQ(EnumName(static_cast<Mode>(-1), ""), "");
}

TEST(EnumName, ReadsOnlyExactNames) {
    struct Case {
        const char* text;
        std::optional<Mode> expected;
    };
    // Case and spaces count. The digits EnumName writes for an unnamed value do not read back as a
    // value.
    const Case cases[] = {{"Idle", Mode::Idle},   {"Hide", Mode::Hide}, {"hide", std::nullopt},
                          {" Run", std::nullopt}, {"", std::nullopt},   {"7", std::nullopt}};
    for (const Case& c : cases) {
        EXPECT_EQ(EnumFromName<Mode>(c.text), c.expected) << c.text;
        EXPECT_EQ(EnumFromName(c.text, Mode::Run), c.expected.value_or(Mode::Run)) << c.text;
    }
    EXPECT_EQ(EnumFromName<enumtest::Wire>("on"), enumtest::Wire::On);
}

TEST(EnumName, OneListDeclaresTheEnumAndItsNames) {
    using enumtest::Holder;
    using enumtest::Key;
    EXPECT_EQ(engine::EnumNames<Key>(),
              (std::vector<std::string>{"PREF_ENERGY", "PREF_LANG_ID", "PREF_LAST"}));
    EXPECT_EQ(static_cast<int>(Key::PREF_LAST), 2);
    EXPECT_EQ(EnumName(Holder::File::LOCAL_SAVEDB), "LOCAL_SAVEDB");
    EXPECT_EQ(EnumFromName<Holder::File>("LOCAL_TIMESTAMPS"), Holder::File::LOCAL_TIMESTAMPS);
    // An empty list still declares a usable type, whose values all print as numbers.
    EXPECT_TRUE(engine::EnumNames<Holder::Nothing>().empty());
    EXPECT_EQ(EnumName(static_cast<Holder::Nothing>(4)), "4");
}

}  // namespace
