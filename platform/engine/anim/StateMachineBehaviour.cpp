/*
 * Maps type names to factories in one process-wide table; Create runs the factory found there and
 * returns null for an unknown name or an empty factory.
 */
#include "platform/engine/anim/StateMachineBehaviour.h"

#include <unordered_map>

namespace engine {
namespace {

// Built on first use, so registration from another file's static initializer finds it ready.
std::unordered_map<std::string, StateMachineBehaviour::Factory>& Factories() {
    static std::unordered_map<std::string, StateMachineBehaviour::Factory> f;
    return f;
}

}  // namespace

void StateMachineBehaviour::Register(const std::string& typeName, Factory factory) {
    Factories()[typeName] = std::move(factory);
}

void StateMachineBehaviour::Unregister(const std::string& typeName) {
    Factories().erase(typeName);
}

std::unique_ptr<StateMachineBehaviour> StateMachineBehaviour::Create(const std::string& typeName) {
    auto it = Factories().find(typeName);
    if (it == Factories().end() || !it->second) return nullptr;
    return it->second();
}

}  // namespace engine
