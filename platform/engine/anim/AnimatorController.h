// AnimatorController: the shared, immutable graph of an animator, loaded from JSON content: parameters,
// states with their clips, transitions and behaviour descriptions. Many AnimatorCore instances share one.
//
// {
//   "name": "HeroController",
//   "parameters": [ {"name": "Speed", "type": "float", "default": 0},
//                   {"name": "Aim", "type": "trigger"} ],             // float | int | bool | trigger
//   "defaultState": "Idle",                                          // else the first state
//   "states": [ {
//       "name": "Idle", "length": 1.2, "loop": true, "speed": 1,     // length in seconds of the clip
//       "clip": "Idle",                                              // content/clips; or inline
//       "cycleOffset": 0, "cycleOffsetParameter": "CycleOffset",     // start time, normalised
//       "events": [ {"time": 0.5, "function": "cbStep", "int": 2} ], // or "float" / "string" / none
//       "behaviours": [ {"type": "UIState", "fields": {"_Screen": "MainHome"}} ],
//       "transitions": [ {"to": "Aim", "hasExitTime": false, "exitTime": 0.9,
//                         "duration": 0.25, "fixedDuration": true,
//                         "conditions": [ {"parameter": "Aim", "mode": "if"} ]} ] } ],
//   "anyStateTransitions": [ {"to": "Death", "canTransitionToSelf": false, "duration": 0,
//                             "conditions": [ {"parameter": "Speed", "mode": "greater",
//                                              "threshold": 0.5} ]} ]
// }
// Condition modes: if, ifNot (bool or trigger), greater, less (float or int), equals, notEqual (int).
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

// The animator's name hash (states, parameters, triggers): 32-bit FNV-1a over the UTF-8 bytes.
int32_t StringToHash(std::string_view name);

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameterDef {
    std::string name;
    int32_t hash = 0;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
    bool gate = false;  // leads an "if" condition of some transition (FromJson sets it)
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    int parameter = -1;  // index into parameters
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
};

struct AnimatorTransitionDef {
    int target = -1;  // state index
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;  // normalised time of the source state
    float duration = 0;  // seconds when fixedDuration, else fraction of the source's length
    bool fixedDuration = true;
    bool canTransitionToSelf = true;  // any-state transitions only
};

enum class AnimationEventArg { None, Int, Float, String };

struct AnimationEvent {
    float time = 0;  // normalised time within one cycle of the clip
    std::string functionName;
    AnimationEventArg argKind = AnimationEventArg::None;
    int intParameter = 0;
    float floatParameter = 0;
    std::string stringParameter;
};

// Reads a JSON list of events ({"time", "function", "int"|"float"|"string"}) sorted by time; bad
// entries are logged under `where` and skipped.
void ParseAnimationEvents(const nlohmann::json& list, std::vector<AnimationEvent>& out,
                          const std::string& where);

class AnimationClip;

struct AnimatorBehaviourDef {
    std::string type;
    nlohmann::json fields;
};

struct AnimatorStateDef {
    std::string name;
    int32_t nameHash = 0;
    int32_t fullPathHash = 0;                   // of "Base Layer.<name>"
    float length = 1;                           // seconds; the clip's unless given, else one second
    std::shared_ptr<const AnimationClip> clip;  // none: the state moves nothing
    bool loop = false;
    float speed = 1;
    float cycleOffset = 0;
    int cycleOffsetParameter = -1;       // float parameter index, or -1
    std::vector<AnimationEvent> events;  // sorted by time
    std::vector<AnimatorTransitionDef> transitions;
    std::vector<AnimatorBehaviourDef> behaviours;
    // Every transition has an "if" on a gate parameter, so none fires while all gates are down
    // (FromJson sets it; false walks the list).
    bool transitionsGated = false;
};

class AnimatorController {
public:
    // Null (with a log line) when the content cannot make a usable graph; bad entries are skipped.
    static std::shared_ptr<const AnimatorController> FromJson(const nlohmann::json& j);
    static std::shared_ptr<const AnimatorController> FromText(std::string_view text);

    std::string name;
    std::vector<AnimatorParameterDef> parameters;
    std::vector<AnimatorStateDef> states;
    std::vector<AnimatorTransitionDef> anyStateTransitions;
    bool anyStateGated = false;  // as AnimatorStateDef::transitionsGated
    int defaultState = 0;

    int FindState(int32_t hash) const;      // short-name or full-path hash; -1 when absent
    int FindParameter(int32_t hash) const;  // -1 when absent

private:
    std::unordered_map<int32_t, int> mStateByHash;
    std::unordered_map<int32_t, int> mParamByHash;
};

}  // namespace engine
