#include "platform/engine/Tag.h"

#include <mutex>
#include <unordered_set>

namespace engine {

const std::string& Tag::Untagged() {
    static const std::string untagged = "Untagged";
    return untagged;
}

const std::string* Tag::Intern(std::string_view text) {
    if (text == Untagged()) return nullptr;
    // Never freed: objects may outlive static destruction. Nodes keep their addresses.
    static auto* kept = new std::unordered_set<std::string>();
    static auto* guard = new std::mutex();
    std::lock_guard<std::mutex> lock(*guard);
    return &*kept->emplace(text).first;
}

}  // namespace engine
