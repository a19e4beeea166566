// StateMachineBehaviour: game code attached to an animator state. Types register by name; content names
// them in the controller; each AnimatorCore makes its own instances when it takes the controller.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>

namespace engine {

class AnimatorCore;
struct AnimatorStateInfo;

class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;

    // Enter runs when a transition into the state starts, exit when the transition out of it ends.
    virtual void OnStateEnter(AnimatorCore& /*animator*/, const AnimatorStateInfo& /*stateInfo*/,
                              int /*layerIndex*/) {}
    virtual void OnStateUpdate(AnimatorCore& /*animator*/, const AnimatorStateInfo& /*stateInfo*/,
                               int /*layerIndex*/) {}
    virtual void OnStateExit(AnimatorCore& /*animator*/, const AnimatorStateInfo& /*stateInfo*/,
                             int /*layerIndex*/) {}

    // The "fields" object of the behaviour's entry in the controller, once after creation.
    virtual void LoadFields(const nlohmann::json& /*fields*/) {}

    using Factory = std::function<std::unique_ptr<StateMachineBehaviour>()>;
    // Registering a name again replaces the factory.
    static void Register(const std::string& typeName, Factory factory);
    static void Unregister(const std::string& typeName);
    // Null when the type is not registered.
    static std::unique_ptr<StateMachineBehaviour> Create(const std::string& typeName);

    template <class T>
    static void Register(const std::string& typeName) {
        Register(typeName, [] { return std::make_unique<T>(); });
    }
};

}  // namespace engine
