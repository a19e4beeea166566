/*
 * Formats numbers as text, fills "{0}" style templates, parses integers and rounds to even. Real
 * numbers become a Decimal, a digit string with an exponent, which is laid out either by General
 * or, under a pattern, by Compose; integers take the Compose path only when a format is given.
 * Rounding is done on the decimal digits, so halves are judged as they appear in print. Composite
 * uses TryParseInt for its indexes and widths, and the Format overloads for its numeric arguments.
 */
#include "platform/engine/io/NumberFormat.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/engine/Log.h"

namespace engine {
namespace {

// Significant digits kept for float and double. With 7, the widened 0.1f (0.10000000149...) prints
// as "0.1"; with 15 its extra digits would show.
constexpr int kFloatDigits = 7;
constexpr int kDoubleDigits = 15;

// value = 0.digits × 10^exponent; digits has no leading zero (empty for zero).
struct Decimal {
    // 123.45 is held as "12345" with exponent 3, and 0.05 as "5" with exponent -1.
    std::string digits;
    int exponent = 0;
};

// Rounds a digit string at position n, half away from zero; returns the shortened digits.
void RoundDigits(Decimal& d, int n) {
    // A negative n means that the value is below a tenth of the last kept place, so it rounds to
    // zero: 0.0004 at two decimals gives n = -1.
    if (n < 0) {
        d.digits.clear();
        return;
    }
    if (static_cast<size_t>(n) >= d.digits.size()) return;
    bool up = d.digits[static_cast<size_t>(n)] >= '5';
    d.digits.resize(static_cast<size_t>(n));
    if (up) {
        // Carries through trailing nines. Rounding "999" with exponent 1 (9.99) to two digits
        // turns both nines into zeros, then a 1 goes in front and the exponent rises to 2, giving
        // 10.
        int i = n - 1;
        while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') d.digits[static_cast<size_t>(i--)] = '0';
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            d.digits.pop_back();
            ++d.exponent;
            // With no digits kept, the insert and pop above leave an empty string, so the carried
            // 1 is put back. This is how 0.6 becomes 1 under the pattern "0".
            if (n == 0) d.digits = "1";
        } else {
            ++d.digits[static_cast<size_t>(i)];
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    if (d.digits.empty()) d.exponent = 0;
}

// The magnitude's decimal digits, rounded half away from zero to `precision` significant digits.
Decimal Digits(double magnitude, int precision) {
    Decimal d;
    if (magnitude == 0) return d;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.40e", magnitude);  // glibc prints the exact binary value's digits
    std::string s(buf);
    size_t e = s.find('e');
    // "%e" prints one digit before the point while Decimal has none, hence the + 1: 250 prints as
    // 2.5...e+02 and becomes "25" with exponent 3.
    d.exponent = std::atoi(s.c_str() + e + 1) + 1;
    for (size_t i = 0; i < e; ++i)
        if (s[i] != '.') d.digits += s[i];
    RoundDigits(d, precision);
    return d;
}

std::string General(double value, int precision) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    Decimal d = Digits(std::fabs(value), precision);
    // Zero has no digits, so negative zero prints as "0" too.
    if (d.digits.empty()) return "0";
    std::string out = value < 0 ? "-" : "";
    int sci = d.exponent - 1;
    // sci is the power of ten of the first digit, taken after rounding, so a carry into a new
    // digit can move a number to scientific form.
    if (sci > -5 && sci < precision) {
        if (d.exponent <= 0) {
            out += "0." + std::string(static_cast<size_t>(-d.exponent), '0') + d.digits;
        } else if (static_cast<size_t>(d.exponent) >= d.digits.size()) {
            // Trailing zeros were trimmed from the digits and are restored here: "12" with
            // exponent 4 is 1200.
            out += d.digits + std::string(static_cast<size_t>(d.exponent) - d.digits.size(), '0');
        } else {
            out += d.digits.substr(0, static_cast<size_t>(d.exponent)) + "." +
                   d.digits.substr(static_cast<size_t>(d.exponent));
        }
    } else {
        out += d.digits.substr(0, 1);
        if (d.digits.size() > 1) out += "." + d.digits.substr(1);
        out += fmt::format("E{}{:02}", sci < 0 ? '-' : '+', std::abs(sci));
    }
    return out;
}

// A parsed format: literal text around the number, the fewest integer digits, and the fewest and
// most decimals. ok stays false until the whole format is understood.
struct Pattern {
    std::string prefix, suffix;
    int minInt = 0, minFrac = 0, maxFrac = 0;
    bool ok = false;
};

Pattern ParsePattern(std::string_view f) {
    Pattern p;
    // Standard forms the game's texts may use: D<n>/d<n> and F<n>/f<n>.
    if (f.size() >= 1 && f.size() <= 3 && (f[0] == 'D' || f[0] == 'd' || f[0] == 'F' || f[0] == 'f')) {
        // A bare F means two decimals and a bare D one digit; otherwise n starts at 0 and is built
        // from the digits that follow.
        int n = f.size() == 1 ? (f[0] == 'F' || f[0] == 'f' ? 2 : 1) : 0;
        bool digits = true;
        for (size_t i = 1; i < f.size(); ++i) {
            digits &= f[i] >= '0' && f[i] <= '9';
            if (digits) n = n * 10 + (f[i] - '0');
        }
        if (digits) {
            p.ok = true;
            if (f[0] == 'D' || f[0] == 'd') {
                p.minInt = n;
            } else {
                p.minInt = 1;
                p.minFrac = p.maxFrac = n;
            }
            return p;
        }
    }
    // Text before the first placeholder and after the last is literal. "+0.0#s" gives prefix "+",
    // suffix "s", minInt 1, minFrac 1 and maxFrac 2.
    size_t first = f.find_first_of("0#.");
    size_t last = f.find_last_of("0#.");
    if (first == std::string_view::npos) return p;
    p.prefix = std::string(f.substr(0, first));
    p.suffix = std::string(f.substr(last + 1));
    bool frac = false;
    for (size_t i = first; i <= last; ++i) {
        char c = f[i];
        if (c == '.') {
            if (frac) return p;
            frac = true;
        } else if (c == '0') {
            // A 0 makes every decimal place up to it required, including earlier # places: "0.#0"
            // needs two decimals.
            if (frac)
                p.minFrac = ++p.maxFrac;
            else
                ++p.minInt;
        } else if (c == '#') {
            // A # before the point adds no minimum, so 0.5 under "#.##" prints as ".5".
            if (frac) ++p.maxFrac;
        } else {
            return p;  // characters between placeholders are not supported
        }
    }
    p.ok = true;
    return p;
}

std::string Compose(bool negative, Decimal d, const Pattern& p) {
    // The exponent is the count of digits before the point, so the sum is how many digits to keep.
    // For 3.14159 under "0.00" that is 1 + 2, leaving "314".
    RoundDigits(d, d.exponent + p.maxFrac);
    std::string intPart, fracPart;
    if (!d.digits.empty()) {
        if (d.exponent > 0) {
            for (int i = 0; i < d.exponent; ++i)
                intPart += static_cast<size_t>(i) < d.digits.size() ? d.digits[static_cast<size_t>(i)] : '0';
            if (static_cast<size_t>(d.exponent) < d.digits.size())
                fracPart = d.digits.substr(static_cast<size_t>(d.exponent));
        } else {
            // Below one, a negative exponent counts the zeros right after the point: "5" with
            // exponent -1 gives "05".
            fracPart = std::string(static_cast<size_t>(-d.exponent), '0') + d.digits;
        }
    }
    if (intPart.size() < static_cast<size_t>(p.minInt))
        intPart.insert(0, static_cast<size_t>(p.minInt) - intPart.size(), '0');
    if (fracPart.size() < static_cast<size_t>(p.minFrac))
        fracPart.append(static_cast<size_t>(p.minFrac) - fracPart.size(), '0');
    // The sign is decided after rounding, so -0.004 under "0.00" prints "0.00". It goes before the
    // prefix: -5 under "$0" is "-$5".
    std::string out = (negative && !d.digits.empty()) ? "-" : "";
    out += p.prefix + intPart;
    if (!fracPart.empty()) out += "." + fracPart;
    return out + p.suffix;
}

std::string FormatReal(double value, std::string_view format, int precision) {
    if (format.empty() || format == "G" || format == "g") return General(value, precision);
    // NaN and the infinities have no digits to lay out, so they ignore the pattern.
    if (std::isnan(value) || std::isinf(value)) return General(value, precision);
    Pattern p = ParsePattern(format);
    if (!p.ok) {
        DT_LOG_ERROR("NumberFormat: unsupported format \"{}\"", format);
        return General(value, precision);
    }
    // Digits are cut to the type's precision before the pattern rounds them again. The double
    // 2.675 is really 2.67499999999999982..., becomes 2.675 at 15 digits, and prints as "2.68"
    // under "0.00".
    return Compose(std::signbit(value), Digits(std::fabs(value), precision), p);
}

bool IsBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

}  // namespace

std::string NumberFormat::ToString(float value) {
    return General(value, kFloatDigits);
}
std::string NumberFormat::ToString(double value) {
    return General(value, kDoubleDigits);
}
std::string NumberFormat::ToString(int64_t value) {
    return fmt::format("{}", value);
}

std::string NumberFormat::Format(float value, std::string_view format) {
    return FormatReal(value, format, kFloatDigits);
}
std::string NumberFormat::Format(double value, std::string_view format) {
    return FormatReal(value, format, kDoubleDigits);
}

std::string NumberFormat::Format(int64_t value, std::string_view format) {
    if (format.empty() || format == "G" || format == "g") return ToString(value);
    Pattern p = ParsePattern(format);
    if (!p.ok) {
        DT_LOG_ERROR("NumberFormat: unsupported format \"{}\"", format);
        return ToString(value);
    }
    // Negating in unsigned arithmetic also works for INT64_MIN, whose magnitude 2^63 has no
    // int64_t form.
    uint64_t mag = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    Decimal d;
    if (mag) {
        d.digits = fmt::format("{}", mag);
        // Must be taken before the zeros are trimmed: 1500 has exponent 4 and digits "15".
        // Integers keep all their digits, with no precision limit.
        d.exponent = static_cast<int>(d.digits.size());
        while (d.digits.back() == '0') d.digits.pop_back();
    }
    return Compose(value < 0, d, p);
}

// Copies the template and replaces each {index,width:format} item with its argument. Doubled
// braces give one brace, and a lone closing brace is copied as it is. A broken item is logged and
// left in the output as written, so the caller still gets a text.
std::string NumberFormat::Composite(std::string_view format, std::initializer_list<Arg> args) {
    std::string out;
    const Arg* argv = args.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c == '}' && i + 1 < format.size() && format[i + 1] == '}') {
            out += '}';
            ++i;
            continue;
        }
        if (c != '{') {
            out += c;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        size_t close = format.find('}', i);
        if (close == std::string_view::npos) {
            DT_LOG_ERROR("NumberFormat: unclosed item in \"{}\"", format);
            out += format.substr(i);
            break;
        }
        std::string_view item = format.substr(i + 1, close - i - 1);
        std::string_view itemFormat;
        // The format is split off before the comma is looked for, so a comma inside the format is
        // not taken for a width. "{0,6:0.0}" with 2.5 gives three spaces and "2.5".
        if (size_t colon = item.find(':'); colon != std::string_view::npos) {
            itemFormat = item.substr(colon + 1);
            item = item.substr(0, colon);
        }
        int width = 0;
        if (size_t comma = item.find(','); comma != std::string_view::npos) {
            if (!TryParseInt(item.substr(comma + 1), width)) width = 0;
            item = item.substr(0, comma);
        }
        int index = -1;
        if (!TryParseInt(item, index) || index < 0 || static_cast<size_t>(index) >= args.size()) {
            DT_LOG_ERROR("NumberFormat: item {{{}}} has no argument in \"{}\"", item, format);
            out += format.substr(i, close - i + 1);
            i = close;
            continue;
        }
        // Text arguments ignore the item format. An int is widened to int64_t to pick one Format
        // overload clearly.
        std::string text = std::visit(
            [&](auto v) -> std::string {
                using T = decltype(v);
                if constexpr (std::is_same_v<T, std::string_view>)
                    return std::string(v);
                else if constexpr (std::is_same_v<T, int>)
                    return Format(int64_t{v}, itemFormat);
                else
                    return Format(v, itemFormat);
            },
            argv[index].value);
        // The width is a minimum in bytes and never cuts text. A positive one aligns right, a
        // negative one left.
        size_t w = static_cast<size_t>(std::abs(width));
        if (text.size() < w) {
            if (width > 0)
                text.insert(0, w - text.size(), ' ');
            else
                text.append(w - text.size(), ' ');
        }
        out += text;
        i = close;
    }
    return out;
}

bool NumberFormat::TryParseLong(std::string_view text, int64_t& result) {
    // A failed parse leaves 0 in result, not the caller's earlier value.
    result = 0;
    size_t i = 0, n = text.size();
    while (n > 0 && text[n - 1] == '\0') --n;  // trailing NULs are accepted by the platform
    while (i < n && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    size_t digitsStart = i;
    uint64_t mag = 0;
    constexpr uint64_t kLimit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + 1;
    while (i < n && text[i] >= '0' && text[i] <= '9') {
        mag = mag * 10 + static_cast<uint64_t>(text[i] - '0');
        if (mag > kLimit) return false;
        ++i;
    }
    // Refuses empty text, blanks alone and a sign without digits.
    if (i == digitsStart) return false;
    while (i < n && IsBlank(text[i])) ++i;
    if (i != n) return false;
    // kLimit is 2^63, the magnitude of INT64_MIN: -9223372036854775808 is accepted, the same
    // digits without the minus are not.
    if (!negative && mag == kLimit) return false;
    result = negative ? static_cast<int64_t>(0 - mag) : static_cast<int64_t>(mag);
    return true;
}

bool NumberFormat::TryParseInt(std::string_view text, int& result) {
    result = 0;
    int64_t v = 0;
    // The range is checked on the 64-bit value, before the narrowing cast could change it.
    if (!TryParseLong(text, v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return false;
    result = static_cast<int>(v);
    return true;
}

double NumberFormat::RoundToEven(double value) {
    if (!std::isfinite(value)) return value;
    double floor = std::floor(value);
    double diff = value - floor;
    if (diff > 0.5) return floor + 1;
    if (diff < 0.5) return floor == 0 && std::signbit(value) ? -0.0 : floor;
    // Only an exact half gets here, and the even neighbour wins: 2.5 gives 2, 3.5 gives 4, and
    // -2.5, whose floor is -3, gives -2.
    return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

float NumberFormat::RoundToEven(float value) {
    // Widening to double is exact, so ties are judged on the float's own value.
    return static_cast<float>(RoundToEven(static_cast<double>(value)));
}

int NumberFormat::RoundToEvenInt(double value) {
    double r = RoundToEven(value);
    if (std::isnan(r)) return 0;
    // Values past either end, infinities included, are clamped before the cast, which is undefined
    // for a double outside the int range.
    if (r >= 2147483647.0) return std::numeric_limits<int>::max();
    if (r <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

}  // namespace engine
