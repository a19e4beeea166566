// SoundCatalog: the game's sound enumerations (core/SoundNames.h), member by member in their
// numeric order, and the recipe that synthesises each member's clip. Clip names are the member names.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/sound-gen/Synth.h"

namespace soundgen {

struct Enumeration {
    std::string kind;    // SFX, MUSIC, VOICEOVER, UISOUND, THREEDSOUND
    std::string folder;  // below clips/
    std::vector<std::string> members;
};

class SoundCatalog {
public:
    static const std::vector<Enumeration>& Enumerations();
    // Music and 3D sounds loop; everything else plays once. Same input, same samples. Empty for a
    // member without a recipe.
    static std::optional<Synth> Make(const std::string& kind, const std::string& name);
};

}  // namespace soundgen
