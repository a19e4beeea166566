// Tag: a game object's tag. Each distinct text is kept once for the program (a game has a handful
// of tags and many objects), so a tag is one pointer and copying or comparing two tags is a
// pointer's work. It reads as a const std::string& and compares with any text; assigning a text
// looks it up once. The default is "Untagged".
#pragma once

#include <string>
#include <string_view>

namespace engine {

class Tag {
public:
    Tag() = default;
    Tag(std::string_view text) : mText(Intern(text)) {}            // NOLINT: a tag is written as its text
    Tag(const char* text) : Tag(std::string_view(text)) {}         // NOLINT
    Tag(const std::string& text) : Tag(std::string_view(text)) {}  // NOLINT

    Tag& operator=(std::string_view text) {
        mText = Intern(text);
        return *this;
    }
    Tag& operator=(const char* text) { return *this = std::string_view(text); }
    Tag& operator=(const std::string& text) { return *this = std::string_view(text); }

    const std::string& str() const { return mText ? *mText : Untagged(); }
    operator const std::string&() const { return str(); }  // NOLINT: reads as its text

    bool operator==(const Tag& other) const { return mText == other.mText; }
    bool operator==(std::string_view text) const { return str() == text; }
    bool operator==(const std::string& text) const { return str() == text; }
    bool operator==(const char* text) const { return str() == text; }

private:
    // The kept copy of `text`; null for "Untagged".
    static const std::string* Intern(std::string_view text);
    static const std::string& Untagged();
    const std::string* mText = nullptr;
};

}  // namespace engine
