/*
 * Turns a marked-up string into styled runs, and derives the plain string and its lines from those
 * runs. ParseRichText scans once from left to right, collecting characters in a buffer and keeping
 * the open styles on a stack; a recognised tag flushes the buffer and then changes the stack. With
 * rich text off the markup is not interpreted, and runs() only separates the line breaks. Nothing
 * is cached, so each call parses the string again.
 */
#include "platform/engine/ui/Text.h"

#include <cctype>
#include <optional>
#include <string_view>

namespace engine::ui {

void Text::Reflect(TypeBuilder<Text>& t) {
    t.Field("text", &Text::text);
    t.Field("font", &Text::font);
    t.Field("fontSize", &Text::fontSize);
    t.Field("alignment", &Text::alignment);
    t.Field("supportRichText", &Text::supportRichText);
    t.Field("lineSpacing", &Text::lineSpacing);
}

namespace {

// Accepts a hex colour or a listed name, either one optionally inside a matching pair of quotes.
// "#FF8000" gives 255, 128, 0 with alpha 255, since six digits leave the alpha at its default.
// Names are case-sensitive, and anything else returns nullopt, which makes the caller show the tag
// as text.
std::optional<Color> ParseColor(std::string_view v) {
    if (!v.empty() && (v.front() == '"' || v.front() == '\'') && v.size() >= 2 && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    if (!v.empty() && v[0] == '#') {
        std::string_view h = v.substr(1);
        if (h.size() != 6 && h.size() != 8) return std::nullopt;
        uint8_t b[4] = {0, 0, 0, 255};
        for (size_t i = 0; i < h.size(); i += 2) {
            // The digit test must come first, because std::stoi throws on a character it cannot
            // convert.
            int hi = std::isxdigit(uint8_t(h[i])) ? std::stoi(std::string(1, h[i]), nullptr, 16) : -1;
            int lo = std::isxdigit(uint8_t(h[i + 1])) ? std::stoi(std::string(1, h[i + 1]), nullptr, 16) : -1;
            if (hi < 0 || lo < 0) return std::nullopt;
            b[i / 2] = uint8_t(hi * 16 + lo);
        }
        return Color32{b[0], b[1], b[2], b[3]}.ToColor();
    }
    static const std::pair<std::string_view, Color> names[] = {
        {"black", {0, 0, 0, 1}},     {"white", {1, 1, 1, 1}},   {"red", {1, 0, 0, 1}},
        {"green", {0, 0.5f, 0, 1}},  {"blue", {0, 0, 1, 1}},    {"yellow", {1, 1, 0, 1}},
        {"cyan", {0, 1, 1, 1}},      {"magenta", {1, 0, 1, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}},
        {"orange", {1, 0.65f, 0, 1}}};
    for (auto& [n, c] : names)
        if (v == n) return c;
    return std::nullopt;
}

// One level of open tags. Each level holds the complete style, not just what its tag changed, so
// closing a tag is a single pop.
struct Style {
    Color color;
    bool bold = false, italic = false;
    int size = 0;
    std::string closer;  // the tag that ends this style
};

}  // namespace

std::vector<TextRun> Text::ParseRichText(const std::string& s, Color base) {
    std::vector<TextRun> out;
    // The bottom entry is the base style. It is never popped, so stack.back() is valid throughout
    // the scan.
    std::vector<Style> stack{{base, false, false, 0, ""}};
    std::string cur;
    // Uses the style on top of the stack, so it must run before a push or pop; otherwise the
    // collected text would take the style of the tag after it.
    auto flush = [&] {
        if (cur.empty()) return;
        const Style& st = stack.back();
        out.push_back({cur, st.color, st.bold, st.italic, st.size});
        cur.clear();
    };
    // An oversized input becomes one run with its tags and line breaks left inside it.
    if (s.size() > kMaxRichTextLength) {
        out.push_back({s, base});
        return out;
    }
    size_t i = 0;
    while (i < s.size()) {
        char ch = s[i];
        if (ch == '\n') {
            flush();
            // A line break takes the current colour only; bold, italic and size stay at their
            // defaults.
            out.push_back({"\n", stack.back().color});
            ++i;
            continue;
        }
        if (ch == '<') {
            size_t close = s.find('>', i);
            if (close != std::string::npos) {
                std::string_view tag(s.data() + i + 1, close - i - 1);
                bool handled = false;
                if (!tag.empty() && tag[0] == '/') {
                    std::string_view name = tag.substr(1);
                    // Only the innermost open tag can be closed. In "<b><i>x</b>" the "</b>" does
                    // not match "i", so it shows as written and both styles stay open.
                    if (stack.size() > 1 && stack.back().closer == name) {
                        flush();
                        stack.pop_back();
                        handled = true;
                    }
                } else {
                    // Starts from the enclosing style, so nested tags add up: bold inside a colour
                    // keeps the colour.
                    Style st = stack.back();
                    size_t eq = tag.find('=');
                    std::string_view name = tag.substr(0, eq);
                    std::string_view value = eq == std::string_view::npos ? "" : tag.substr(eq + 1);
                    if (name == "color") {
                        if (auto c = ParseColor(value)) {
                            st.color = *c;
                            handled = true;
                        }
                    } else if (name == "b" && value.empty()) {
                        st.bold = handled = true;
                    } else if (name == "i" && value.empty()) {
                        // At most five digits are accepted, so n cannot exceed 99999 and the sum
                        // cannot overflow an int. A size of 0 means the text's own font size.
                        st.italic = handled = true;
                    } else if (name == "size" && !value.empty() && value.size() < 6) {
                        int n = 0;
                        bool digits = true;
                        for (char d : value) {
                            if (!std::isdigit(uint8_t(d)))
                                digits = false;
                            else
                                n = n * 10 + (d - '0');
                        }
                        if (digits) {
                            st.size = n;
                            handled = true;
                        }
                    }
                    if (handled) {
                        flush();
                        st.closer = std::string(name);
                        stack.push_back(st);
                    }
                }
                if (handled) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // For an unrecognised tag only the "<" is taken as text and the scan goes on right after
        // it. In "a < b <i>c</i>" the first "<" pairs with the ">" of "<i>" and fails, yet "<i>"
        // is still found.
        cur += ch;
        ++i;
    }
    flush();
    // Merge neighbours of the same style (a tag pair with nothing between leaves none).
    std::vector<TextRun> merged;
    for (auto& r : out) {
        // "a<b></b>c" yields "a" and "c" in the same style, joined here to "ac". Line breaks are
        // kept apart, so each stays a run of its own.
        if (!merged.empty() && r.text != "\n" && merged.back().text != "\n" &&
            merged.back().color == r.color && merged.back().bold == r.bold &&
            merged.back().italic == r.italic && merged.back().size == r.size)
            merged.back().text += r.text;
        else
            merged.push_back(r);
    }
    return merged;
}

std::vector<TextRun> Text::runs() const {
    std::vector<TextRun> all = supportRichText ? ParseRichText(text, color) : std::vector<TextRun>{};
    if (!supportRichText) {
        std::string cur;
        for (char c : text) {
            if (c == '\n') {
                // Empty pieces make no run: "a\n\nb" gives "a", "\n", "\n", "b".
                if (!cur.empty()) all.push_back({cur, color});
                cur.clear();
                all.push_back({"\n", color});
            } else {
                cur += c;
            }
        }
        if (!cur.empty()) all.push_back({cur, color});
    }
    return all;
}

std::string Text::plainText() const {
    if (!supportRichText) return text;
    std::string out;
    for (auto& r : ParseRichText(text, color)) out += r.text;
    return out;
}

std::vector<std::string> Text::lines() const {
    // Starts with one line, so an empty text gives one empty line, and "a\n" gives "a" and an
    // empty line.
    std::vector<std::string> out{""};
    for (char c : plainText()) {
        if (c == '\n')
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

}  // namespace engine::ui
