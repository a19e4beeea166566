// String_Extention: small text helpers for names built from free text.
//   ReplaceSpecialChars("a b--c", "_") == "a_b_c"   (every run outside 0-9, a-z, A-Z)
//   IsValidVariableName("_a1") == true               (a letter or underscore, then letters,
//                                                     digits or underscores; "" is not valid)
// Both scan the text once instead of going through std::regex, whose matcher recurses per
// character and can exhaust the stack on a long text.
#pragma once

#include <string>
#include <string_view>

namespace dt {

class String_Extention {
public:
    // `replacement` is inserted as written (no "$" substitutions).
    static std::string ReplaceSpecialChars(std::string_view str, std::string_view replacement);
    static bool IsValidVariableName(std::string_view str);
};

}  // namespace dt
