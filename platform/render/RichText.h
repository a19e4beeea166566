// RichText: turns a UI string into coloured code points. Understands UTF-8, "\n" and the colour
// spans <color=#RRGGBB>, <color=#RRGGBBAA> and <color=name> (nestable, closed by </color>); the
// style tags <b>, <i> and <size=n> are removed (drawn in the regular face). Any other text,
// including a malformed tag, is shown as written.
#pragma once

#include <glm/glm.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::render {

struct StyledChar {
    char32_t codepoint;
    glm::vec4 color;
};

class RichText {
public:
    // A span's alpha is multiplied by the base alpha so group fades still apply to coloured spans.
    static std::vector<StyledChar> Parse(std::string_view text, glm::vec4 baseColor, bool rich);
    // "#RGB", "#RRGGBB", "#RRGGBBAA" or a colour name (red, green, blue, white, black, yellow, ...).
    static std::optional<glm::vec4> ParseColor(std::string_view value);
    // Invalid sequences decode as U+FFFD.
    static std::u32string DecodeUtf8(std::string_view text);
};

}  // namespace engine::render
