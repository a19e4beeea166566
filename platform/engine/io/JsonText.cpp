/*
 * Reads plain JSON in one forward pass, building nlohmann values in place, and falls back to
 * nlohmann's own parser for the rest. Reader holds a cursor, mP, which each method moves past what
 * it has read. Value looks at one character to choose the method, and Object and Array call Value
 * again for their contents. A false from any of them goes straight up to ParseJson, which drops
 * the partial result and parses the text again from its start.
 */
#include "platform/engine/io/JsonText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace engine {
namespace {

using json = nlohmann::json;

constexpr int kMaxDepth = 256;  // deeper documents go to nlohmann's parser

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads the JSON subset described in the header straight into nlohmann's values; false means
// "not read here" (bad input or something it leaves to nlohmann).
class Reader {
public:
    explicit Reader(std::string_view text) : mP(text.data()), mEnd(text.data() + text.size()) {}

    // Succeeds only when nothing but whitespace follows the value, so "1 2" is not read here.
    bool Document(json& out) {
        SkipSpace();
        if (!Value(out, 0)) return false;
        SkipSpace();
        return mP == mEnd;
    }

private:
    void SkipSpace() {
        while (mP < mEnd && (*mP == ' ' || *mP == '\n' || *mP == '\r' || *mP == '\t')) ++mP;
    }

    // Expects the cursor on the value's first character, with whitespace already skipped. depth
    // counts the containers around this value; it grows only on entering an object or array.
    bool Value(json& out, int depth) {
        if (mP == mEnd) return false;
        switch (*mP) {
            case '{':
                return Object(out, depth + 1);
            case '[':
                return Array(out, depth + 1);
            case '"': {
                std::string s;
                if (!String(s)) return false;
                out = std::move(s);
                return true;
            }
            case 't':
                if (!Word("true")) return false;
                out = true;
                return true;
            case 'f':
                if (!Word("false")) return false;
                out = false;
                return true;
            case 'n':
                if (!Word("null")) return false;
                out = nullptr;
                return true;
            default:
                // Number also catches characters that start no value: it returns false unless it
                // finds a digit, or a minus followed by one.
                return Number(out);
        }
    }

    bool Word(std::string_view w) {
        // The length is compared first so that the view never reaches past mEnd. What follows the
        // word is left to the caller: in "truex" the x fails as a missing separator or as trailing
        // text.
        if (size_t(mEnd - mP) < w.size() || std::string_view(mP, w.size()) != w) return false;
        mP += w.size();
        return true;
    }

    bool Object(json& out, int depth) {
        // The outermost container has depth 1, so 256 levels are read and the 257th is left to
        // nlohmann. This also bounds the recursion through Value.
        if (depth > kMaxDepth) return false;
        ++mP;
        out = json::object();
        // Members are filled through a reference to the stored map, so no finished subtree has to
        // be copied into its parent.
        json::object_t& members = out.get_ref<json::object_t&>();
        SkipSpace();
        if (mP < mEnd && *mP == '}') {
            ++mP;
            return true;
        }
        for (;;) {
            SkipSpace();
            // The loop comes back here after a comma, so a trailing one as in {"a":1,} fails: a
            // key must follow.
            if (mP == mEnd || *mP != '"') return false;
            std::string key;
            if (!String(key)) return false;
            SkipSpace();
            if (mP == mEnd || *mP != ':') return false;
            ++mP;
            SkipSpace();
            // A repeated key takes the later value, as nlohmann does.
            if (!Value(members[std::move(key)], depth)) return false;
            SkipSpace();
            if (mP == mEnd) return false;
            if (*mP == ',') {
                ++mP;
                continue;
            }
            if (*mP != '}') return false;
            ++mP;
            return true;
        }
    }

    bool Array(json& out, int depth) {
        if (depth > kMaxDepth) return false;
        ++mP;
        out = json::array();
        json::array_t& items = out.get_ref<json::array_t&>();
        SkipSpace();
        if (mP < mEnd && *mP == ']') {
            ++mP;
            return true;
        }
        for (;;) {
            SkipSpace();
            // The slot is added first and filled in place. The reference from back() stays valid
            // meanwhile, because nested calls append only to their own arrays.
            items.emplace_back();
            if (!Value(items.back(), depth)) return false;
            SkipSpace();
            if (mP == mEnd) return false;
            if (*mP == ',') {
                ++mP;
                continue;
            }
            if (*mP != ']') return false;
            ++mP;
            return true;
        }
    }

    // ASCII only, without \u escapes (those go to nlohmann, which checks UTF-8 and surrogates).
    bool String(std::string& out) {
        // Callers have already seen the opening quote. The first loop looks for a string without
        // escapes and copies it in one go; at anything special it stops, and the second loop goes
        // on from there byte by byte.
        ++mP;
        const char* start = mP;
        while (mP < mEnd) {
            const auto c = static_cast<unsigned char>(*mP);
            if (c == '"') {
                out.assign(start, mP);
                ++mP;
                return true;
            }
            if (c == '\\' || c < 0x20 || c >= 0x80) break;
            ++mP;
        }
        // Keeps the plain run before the first escape: for ab\ncd this is "ab", and the loop below
        // adds the newline and "cd". If a control or non-ASCII byte caused the stop, that loop
        // returns false at once.
        out.assign(start, mP);
        while (mP < mEnd) {
            const auto c = static_cast<unsigned char>(*mP);
            if (c == '"') {
                ++mP;
                return true;
            }
            if (c < 0x20 || c >= 0x80) return false;
            if (c != '\\') {
                out += char(c);
                ++mP;
                continue;
            }
            // A backslash as the last byte has nothing to escape.
            if (++mP == mEnd) return false;
            switch (*mP) {
                case '"':
                case '\\':
                case '/':
                    out += *mP;
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                default:
                    return false;
            }
            ++mP;
        }
        return false;
    }

    // JSON's number grammar; integers as nlohmann keeps them (unsigned when not negative, signed
    // when negative, a float when they do not fit), every float correctly rounded.
    bool Number(json& out) {
        const char* start = mP;
        const bool negative = *mP == '-';
        if (negative) ++mP;
        if (mP == mEnd) return false;
        // A leading zero must stand alone. For 012 the cursor stops after the 0, and the caller
        // then fails on the 1.
        if (*mP == '0') {
            ++mP;
        } else if (*mP >= '1' && *mP <= '9') {
            while (mP < mEnd && IsDigit(*mP)) ++mP;
        } else {
            return false;
        }
        bool isFloat = false;
        if (mP < mEnd && *mP == '.') {
            isFloat = true;
            // JSON requires a digit after the point, so "1." is refused.
            if (++mP == mEnd || !IsDigit(*mP)) return false;
            while (mP < mEnd && IsDigit(*mP)) ++mP;
        }
        if (mP < mEnd && (*mP == 'e' || *mP == 'E')) {
            isFloat = true;
            ++mP;
            if (mP < mEnd && (*mP == '+' || *mP == '-')) ++mP;
            if (mP == mEnd || !IsDigit(*mP)) return false;
            while (mP < mEnd && IsDigit(*mP)) ++mP;
        }
        // from_chars reports an integer that does not fit, and control then falls through to the
        // double below: 18446744073709551615 stays unsigned, while 18446744073709551616 becomes a
        // float.
        if (!isFloat) {
            if (negative) {
                int64_t v = 0;
                auto r = std::from_chars(start, mP, v);
                if (r.ec == std::errc() && r.ptr == mP) {
                    out = v;
                    return true;
                }
            } else {
                uint64_t v = 0;
                auto r = std::from_chars(start, mP, v);
                if (r.ec == std::errc() && r.ptr == mP) {
                    out = v;
                    return true;
                }
            }
        }
        double d = 0;
        auto r = std::from_chars(start, mP, d);
        // Out of range (huge or tiny): nlohmann decides.
        if (r.ec != std::errc() || r.ptr != mP || !std::isfinite(d)) return false;
        out = d;
        return true;
    }

    const char* mP;
    const char* mEnd;
};

}  // namespace

bool ReadJsonSubset(std::string_view text, nlohmann::json& out) {
    return Reader(text).Document(out);
}

nlohmann::json ParseJson(std::string_view text) {
    json out;
    // On failure out may be half built, so it is ignored.
    if (ReadJsonSubset(text, out)) return out;
    return json::parse(text.begin(), text.end(), nullptr, false);
}

}  // namespace engine
