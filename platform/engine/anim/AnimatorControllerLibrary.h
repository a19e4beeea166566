// AnimatorControllerLibrary: animator graphs by asset name. `Load("Hero")` reads
// content/animators/Hero.json once and shares the graph with every animator that names it; graphs
// made at run time (or from a downloaded bundle) are added under a name with Add.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/anim/AnimatorController.h"

namespace engine {

class AnimatorControllerLibrary {
public:
    // Null (logged once per name) when the name is not a plain file name or the file is missing or bad.
    static std::shared_ptr<const AnimatorController> Load(std::string_view name);
    // Takes precedence over content of the same name.
    static void Add(const std::string& name, std::shared_ptr<const AnimatorController> controller);
    static void Clear();  // forgets added and cached graphs (tests)

    static constexpr size_t kMaxFileBytes = 4u * 1024u * 1024u;
};

}  // namespace engine
