// EnumName: the one way an enum becomes text and back. Name the members once, beside the enum:
//     enum class Mode { Idle, Run };
//     ENGINE_ENUM(Mode, "Idle", "Run")   // in the enum's namespace; member i has the value i
// (ENGINE_NESTED_ENUM inside the class for a nested enum). When the names are the members as
// written, declare the enum and its names in one list instead:
//     ENGINE_ENUM_CLASS(Key, int32_t, PREF_ENERGY, PREF_LANG_ID)   // ENGINE_NESTED_ENUM_CLASS in a class
// (members without "= value"). Then:
//     engine::EnumName(Mode::Run)              "Run"; a value without a name gives its number ("7")
//     engine::EnumName(value, "Idle")          "Idle" for a value without a name
//     engine::EnumFromName("Run", Mode::Idle)  Mode::Run; an unknown name gives the caller's fallback
//     engine::EnumFromName<Mode>("Run")        std::optional<Mode>, empty for an unknown name
// Names match exactly (case counts). Nothing here logs: the caller knows what the text was for, so
// the caller logs a fallback where it matters. The content loader reads enum fields through the
// same lookup (ComponentType.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#define ENGINE_ENUM(E, ...)                                       \
    inline const std::vector<std::string>& EngineEnumNames(E) {   \
        static const std::vector<std::string> names{__VA_ARGS__}; \
        return names;                                             \
    }
#define ENGINE_NESTED_ENUM(E, ...)                                     \
    friend inline const std::vector<std::string>& EngineEnumNames(E) { \
        static const std::vector<std::string> names{__VA_ARGS__};      \
        return names;                                                  \
    }

#define ENGINE_ENUM_CLASS(E, U, ...)                                                                \
    enum class E : U { __VA_ARGS__ };                                                               \
    static_assert(::engine::detail::PlainMembers(#__VA_ARGS__), "members take no values");          \
    inline const std::vector<std::string>& EngineEnumNames(E) {                                     \
        static const std::vector<std::string> names = ::engine::detail::SplitMembers(#__VA_ARGS__); \
        return names;                                                                               \
    }
#define ENGINE_NESTED_ENUM_CLASS(E, U, ...)                                                         \
    enum class E : U { __VA_ARGS__ };                                                               \
    static_assert(::engine::detail::PlainMembers(#__VA_ARGS__), "members take no values");          \
    friend inline const std::vector<std::string>& EngineEnumNames(E) {                              \
        static const std::vector<std::string> names = ::engine::detail::SplitMembers(#__VA_ARGS__); \
        return names;                                                                               \
    }

namespace engine {

namespace detail {
// The members of an enum's list as written: "A, B,C," gives A, B, C.
std::vector<std::string> SplitMembers(std::string_view list);
constexpr bool PlainMembers(std::string_view list) {
    return list.find('=') == std::string_view::npos;
}
}  // namespace detail

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    { EngineEnumNames(e) } -> std::same_as<const std::vector<std::string>&>;
};

namespace detail {
// The index of `name` in `names`; nothing when it is not there.
std::optional<size_t> FindEnumName(const std::vector<std::string>& names, std::string_view name);
template <class E>
const std::string* NameAt(const std::vector<std::string>& names, E e) {
    const auto v = static_cast<std::underlying_type_t<E>>(e);
    if constexpr (std::is_signed_v<decltype(v)>)
        if (v < 0) return nullptr;
    if (static_cast<uint64_t>(v) >= names.size()) return nullptr;
    return &names[static_cast<size_t>(v)];
}
}  // namespace detail

// The member names in value order.
template <NamedEnum E>
const std::vector<std::string>& EnumNames() {
    return EngineEnumNames(E{});
}

// The member's name, or `fallback` when the value has none.
template <NamedEnum E>
std::string EnumName(E e, std::string_view fallback) {
    if (const std::string* name = detail::NameAt(EnumNames<E>(), e)) return *name;
    return std::string(fallback);
}

// The member's name, or the value's number when it has none (as the platform prints an enum).
template <NamedEnum E>
std::string EnumName(E e) {
    if (const std::string* name = detail::NameAt(EnumNames<E>(), e)) return *name;
    const auto v = static_cast<std::underlying_type_t<E>>(e);
    if constexpr (std::is_signed_v<decltype(v)>)
        return std::to_string(static_cast<int64_t>(v));
    else
        return std::to_string(static_cast<uint64_t>(v));
}

template <NamedEnum E>
std::optional<E> EnumFromName(std::string_view name) {
    if (auto i = detail::FindEnumName(EnumNames<E>(), name)) return static_cast<E>(*i);
    return std::nullopt;
}

template <NamedEnum E>
E EnumFromName(std::string_view name, E fallback) {
    return EnumFromName<E>(name).value_or(fallback);
}

}  // namespace engine
