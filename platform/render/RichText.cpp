/*
 * Decodes UTF-8 bytes to code points first, so the tag search works on characters and not on
 * bytes. Parse then walks them once with a stack of colours: an opening colour span pushes, a
 * closing one pops, and each kept character is emitted with the colour on top. The value inside a
 * colour tag is narrowed back to bytes and handed to ParseColor, whose empty result makes Parse
 * treat the tag as plain text. Nothing is remembered between calls.
 */
#include "platform/render/RichText.h"

#include <array>
#include <utility>

namespace engine::render {

namespace {

int HexDigit(char32_t c) {
    if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
    return -1;
}

// One non-ASCII character empties the whole result, and an empty string equals no entry in
// ParseColor's name table.
std::string Lower(std::u32string_view s) {
    std::string out;
    for (char32_t c : s) {
        if (c > 127) return {};
        out.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
    }
    return out;
}

bool StartsWith(std::u32string_view s, std::u32string_view prefix) {
    return s.size() >= prefix.size() && s.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::u32string RichText::DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        auto b = static_cast<unsigned char>(text[i]);
        // The top bits of the lead byte give the number of continuation bytes: 0xE2 >> 4 is 14, so
        // two follow. A stray continuation byte such as 0x80 fits no case and gives -1.
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        // The last byte of the sequence must lie inside the text, or the loop below would read
        // past the end.
        if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            auto c = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((c >> 6) != 2) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82, then
            // 0x20AC.
            cp = (cp << 6) | (c & 0x3F);
        }
        // Smallest value allowed for each length, which rejects overlong forms: C0 80 decodes to
        // 0, below 0x80.
        const char32_t minimum[4] = {0, 0x80, 0x800, 0x10000};
        if (!ok || cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            // Skip one byte only, so a good character right after a broken lead byte is still
            // decoded.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

std::optional<glm::vec4> RichText::ParseColor(std::string_view value) {
    std::u32string v = DecodeUtf8(value);
    if (!v.empty() && v[0] == '#') {
        std::array<int, 8> d{};
        size_t n = v.size() - 1;
        // This check also bounds the loop below to the eight slots of d.
        if (n != 3 && n != 6 && n != 8) return std::nullopt;
        for (size_t i = 0; i < n; ++i) {
            d[i] = HexDigit(v[i + 1]);
            if (d[i] < 0) return std::nullopt;
        }
        // Dividing by 15 equals doubling the digit: 8 gives 8/15, the same as 0x88/255.
        if (n == 3) return glm::vec4(d[0] / 15.0f, d[1] / 15.0f, d[2] / 15.0f, 1.0f);
        auto byte = [&](size_t i) { return static_cast<float>(d[i * 2] * 16 + d[i * 2 + 1]) / 255.0f; };
        return glm::vec4(byte(0), byte(1), byte(2), n == 8 ? byte(3) : 1.0f);
    }
    static const std::pair<const char*, glm::vec4> kNames[] = {
        {"red", {1, 0, 0, 1}},        {"green", {0, 0.5f, 0, 1}},      {"lime", {0, 1, 0, 1}},
        {"blue", {0, 0, 1, 1}},       {"white", {1, 1, 1, 1}},         {"black", {0, 0, 0, 1}},
        {"yellow", {1, 1, 0, 1}},     {"cyan", {0, 1, 1, 1}},          {"magenta", {1, 0, 1, 1}},
        {"orange", {1, 0.65f, 0, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
    };
    std::string name = Lower(v);
    for (const auto& [n, c] : kNames)
        if (name == n) return c;
    return std::nullopt;
}

std::vector<StyledChar> RichText::Parse(std::string_view text, glm::vec4 baseColor, bool rich) {
    std::u32string s = DecodeUtf8(text);
    std::vector<StyledChar> out;
    out.reserve(s.size());
    // The base colour stays at the bottom, so back() is valid however many closing tags come.
    std::vector<glm::vec4> stack{baseColor};
    size_t i = 0;
    while (i < s.size()) {
        if (rich && s[i] == '<') {
            size_t close = s.find('>', i + 1);
            if (close != std::u32string::npos) {
                std::u32string_view tag(s.data() + i + 1, close - i - 1);
                bool consumed = true;
                if (StartsWith(tag, U"color=")) {
                    std::u32string_view val = tag.substr(6);
                    // The length test keeps a lone quote from counting as both the opening and the
                    // closing one.
                    if (val.size() >= 2 && (val.front() == '"' || val.front() == '\'') &&
                        val.back() == val.front())
                        val = val.substr(1, val.size() - 2);
                    std::string utf8;
                    // '?' occurs in no hex value or colour name, so a value with non-ASCII
                    // characters fails in ParseColor.
                    for (char32_t c : val) utf8.push_back(c < 128 ? static_cast<char>(c) : '?');
                    if (auto c = ParseColor(utf8)) {
                        // Alpha is scaled by the base and not by the enclosing span, so nesting
                        // doesn't compound it: with a base of 0.5, an opaque span inside another
                        // is still 0.5.
                        stack.push_back({c->x, c->y, c->z, c->w * baseColor.w});
                    } else {
                        consumed = false;
                    }
                } else if (tag == U"/color") {
                    // A surplus closing tag is removed from the text but pops nothing.
                    if (stack.size() > 1) stack.pop_back();
                } else if (tag == U"b" || tag == U"/b" || tag == U"i" || tag == U"/i" || tag == U"/size" ||
                           StartsWith(tag, U"size=")) {
                } else {
                    // Only the '<' is emitted below; the rest of the tag then passes through the
                    // loop as ordinary characters.
                    consumed = false;
                }
                if (consumed) {
                    i = close + 1;
                    continue;
                }
            }
        }
        if (s[i] == '\r') {
            ++i;
            continue;
        }
        out.push_back({s[i], stack.back()});
        ++i;
    }
    return out;
}

}  // namespace engine::render
