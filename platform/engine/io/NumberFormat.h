// NumberFormat: number texts, parsing and rounding with the rules of the platform the game was made
// for (invariant/en-US culture): float general text with 7 significant digits, custom "0"/"00"/"0.00"
// formats, composite "{0:00}:{1:00}" texts, integer parse without exceptions, banker's rounding.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class NumberFormat {
public:
    // General text: at most 7 (float) or 15 (double) significant digits, no trailing zeros, exponent
    // form ("1E+07", "1E-05") outside 1e-5..1e7 (float) and "NaN", "Infinity", "-Infinity".
    // 60.0000038f gives "60", 12.5f "12.5", 0.8f "0.8"; negative zero gives "0".
    static std::string ToString(float value);
    static std::string ToString(double value);
    static std::string ToString(int64_t value);
    static std::string ToString(int value) { return ToString(int64_t{value}); }

    // Custom formats made of '0' (digit, shown even when zero), '#' (digit when significant), one
    // '.', and other characters copied as they are. Rounds half away from zero after taking 7 (float) or
    // 15 (double) significant digits: "0" of 12.5f is "13", "00" of 5 is "05" and of -5 "-05",
    // "0.00" of 1.005 is "1.01". A value that rounds to zero has no sign.
    static std::string Format(float value, std::string_view format);
    static std::string Format(double value, std::string_view format);
    static std::string Format(int64_t value, std::string_view format);
    static std::string Format(int value, std::string_view format) { return Format(int64_t{value}, format); }

    // Composite text: "{index}" or "{index:format}" items replaced by the arguments, "{{" and "}}" for
    // braces. A bad item or an index without an argument logs and stays as written.
    // Any integer, float, double, bool ("True"/"False") or text.
    struct Arg {
        template <std::integral T>
        Arg(T v) : value(static_cast<int64_t>(v)) {}
        Arg(bool v) : value(std::string_view(v ? "True" : "False")) {}
        Arg(float v) : value(v) {}
        Arg(double v) : value(v) {}
        Arg(std::string_view v) : value(v) {}
        Arg(const char* v) : value(std::string_view(v)) {}
        Arg(const std::string& v) : value(std::string_view(v)) {}
        std::variant<int64_t, float, double, std::string_view> value;
    };
    static std::string Composite(std::string_view format, std::initializer_list<Arg> args);

    // Integer text: optional blanks, an optional '+' or '-', decimal digits, optional blanks. Anything
    // else, or a value outside the 32-bit range, gives false and leaves result 0.
    static bool TryParseInt(std::string_view text, int& result);
    static bool TryParseLong(std::string_view text, int64_t& result);

    // Nearest whole number, halves to the even neighbour: 12.5 → 12, 13.5 → 14, -2.5 → -2. The float
    // form widens exactly, so 0.165f * 100.0f (16.5f in float arithmetic) gives 16 while the double
    // 0.165 * 100 gives 17; compute products in the precision the data has.
    static double RoundToEven(double value);
    static float RoundToEven(float value);
    static int RoundToEvenInt(double value);
};

}  // namespace engine
