// Text: a string drawn in the element's rectangle. With rich text on, <color=#RRGGBB[AA]>...</color>
// (also colour names), <b>, <i> and <size=n> tags style runs and are not shown; a malformed or
// unknown tag shows as written. "\n" breaks lines. plainText() is what the player reads.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/TextAnchor.h"
#include "platform/engine/ui/Graphic.h"

namespace engine::ui {

struct TextRun {
    std::string text;
    Color color;
    bool bold = false, italic = false;
    int size = 0;  // 0: the text's font size
    bool operator==(const TextRun&) const = default;
};

class Text : public Graphic {
    ENGINE_COMPONENT(Text, Graphic)
    static void Reflect(TypeBuilder<Text>& t);

    std::string text;
    AssetRef font;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool supportRichText = true;
    float lineSpacing = 1.f;

    std::string plainText() const;
    std::vector<std::string> lines() const;  // plainText split at "\n"
    std::vector<TextRun> runs() const;       // styled runs; each line break is a run "\n" of its own

    // Inputs longer than this are shown unparsed (a bound on work for untrusted content).
    static constexpr size_t kMaxRichTextLength = 64 * 1024;
    static std::vector<TextRun> ParseRichText(const std::string& text, Color baseColor);
};

}  // namespace engine::ui
