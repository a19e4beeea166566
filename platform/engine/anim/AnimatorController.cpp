/*
 * Turns JSON text into one shared animator graph in which names are replaced by vector indices.
 * FromText parses and hands over to FromJson, which works in a fixed order: parameters, then state
 * names, then each state's details and transitions, then the any-state list, then the gate flags,
 * and last the default state. Each step looks up what earlier ones stored, through the two hash
 * maps, so the order matters. Bad entries are mostly logged and dropped, while text that doesn't
 * parse, a root that isn't an object or a graph without a named state gives null.
 */
#include "platform/engine/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/anim/AnimationClip.h"

namespace engine {
namespace {

// Content is bounded so a hostile bundle cannot make us allocate without limit.
constexpr size_t kMaxStates = 1024;
constexpr size_t kMaxParameters = 1024;
// The limits from here on hold per owner, not per graph: transitions per list, conditions per
// transition, events and behaviours per state. Surplus events and behaviours are dropped without a
// log line, but one condition too many drops its whole transition.
constexpr size_t kMaxTransitions = 256;
constexpr size_t kMaxConditions = 32;
constexpr size_t kMaxEvents = 256;
constexpr size_t kMaxBehaviours = 32;

using json = nlohmann::json;

// A missing key, a wrong type and a non-finite value all give the fallback, so callers can compare
// and clamp the result without checking for NaN. A j that isn't an object counts as lacking the
// key.
float Num(const json& j, const char* key, float fallback) {
    if (!j.contains(key)) return fallback;
    const auto& v = j[key];
    if (!v.is_number()) return fallback;
    float f = v.get<float>();
    return std::isfinite(f) ? f : fallback;
}

bool Bool(const json& j, const char* key, bool fallback) {
    return j.contains(key) && j[key].is_boolean() ? j[key].get<bool>() : fallback;
}

std::string Str(const json& j, const char* key) {
    return j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : std::string();
}

// Returns a reference into j, or to a static empty array that outlives the call, so callers can
// loop over the result without a null check. The reference is good only while j lives.
const json& Array(const json& j, const char* key) {
    static const json empty = json::array();
    if (!j.contains(key)) return empty;
    if (!j[key].is_array()) {
        DT_LOG_WARNING("AnimatorController: \"{}\" is not an array", key);
        return empty;
    }
    return j[key];
}

// Leaves out untouched when the word is unknown, so the result must be checked before the mode is
// used. Matching is case-sensitive.
bool ParseMode(const std::string& s, AnimatorConditionMode& out) {
    static const std::pair<const char*, AnimatorConditionMode> kModes[] = {
        {"if", AnimatorConditionMode::If},           {"ifNot", AnimatorConditionMode::IfNot},
        {"greater", AnimatorConditionMode::Greater}, {"less", AnimatorConditionMode::Less},
        {"equals", AnimatorConditionMode::Equals},   {"notEqual", AnimatorConditionMode::NotEqual}};
    for (const auto& [name, mode] : kModes)
        if (s == name) {
            out = mode;
            return true;
        }
    return false;
}

// Equals and NotEqual take Int alone, so a float parameter can only be tested with Greater or
// Less.
bool ModeFitsType(AnimatorConditionMode m, AnimatorParameterType t) {
    switch (m) {
        case AnimatorConditionMode::If:
        case AnimatorConditionMode::IfNot:
            return t == AnimatorParameterType::Bool || t == AnimatorParameterType::Trigger;
        case AnimatorConditionMode::Greater:
        case AnimatorConditionMode::Less:
            return t == AnimatorParameterType::Float || t == AnimatorParameterType::Int;
        case AnimatorConditionMode::Equals:
        case AnimatorConditionMode::NotEqual:
            return t == AnimatorParameterType::Int;
    }
    return false;
}

}  // namespace

void ParseAnimationEvents(const json& list, std::vector<AnimationEvent>& out, const std::string& where) {
    if (!list.is_array()) {
        DT_LOG_WARNING("{}: events are not a list", where);
        return;
    }
    for (const auto& e : list) {
        // The limit counts what out already holds, because entries are appended to it.
        if (out.size() >= kMaxEvents) break;
        AnimationEvent ev;
        ev.functionName = e.is_object() ? Str(e, "function") : std::string();
        if (ev.functionName.empty()) {
            DT_LOG_WARNING("{}: event without a function skipped", where);
            continue;
        }
        ev.time = Num(e, "time", 0);
        // The first key with a fitting type wins, in the order int, float, string. With "int": 2.5
        // and "float": 1 the int is passed over and the event carries the float 1; with no fitting
        // key it stays None.
        if (e.contains("int") && e["int"].is_number_integer()) {
            ev.argKind = AnimationEventArg::Int;
            ev.intParameter = e["int"].get<int>();
        } else if (e.contains("float") && e["float"].is_number()) {
            ev.argKind = AnimationEventArg::Float;
            ev.floatParameter = Num(e, "float", 0);
        } else if (e.contains("string") && e["string"].is_string()) {
            ev.argKind = AnimationEventArg::String;
            ev.stringParameter = e["string"].get<std::string>();
        }
        out.push_back(std::move(ev));
    }
    // The stable sort keeps events of equal time in their listed order.
    std::stable_sort(out.begin(), out.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
}

// The unsigned type makes the multiplication wrap modulo 2^32, and the unsigned char keeps bytes
// above 127 from being sign-extended. "a" gives 0xE40C292C, which is -468965076 once cast, so
// negative hashes are normal and can't serve as an error mark.
int32_t StringToHash(std::string_view name) {
    uint32_t h = 2166136261u;
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int32_t>(h);
}

int AnimatorController::FindState(int32_t hash) const {
    auto it = mStateByHash.find(hash);
    return it == mStateByHash.end() ? -1 : it->second;
}

int AnimatorController::FindParameter(int32_t hash) const {
    auto it = mParamByHash.find(hash);
    return it == mParamByHash.end() ? -1 : it->second;
}

std::shared_ptr<const AnimatorController> AnimatorController::FromText(std::string_view text) {
    // The last argument turns exceptions off, so bad text comes back as a discarded value to test
    // for.
    json j = json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) {
        DT_LOG_ERROR("AnimatorController: content is not valid JSON");
        return nullptr;
    }
    return FromJson(j);
}

std::shared_ptr<const AnimatorController> AnimatorController::FromJson(const json& j) {
    if (!j.is_object()) {
        DT_LOG_ERROR("AnimatorController: expected an object");
        return nullptr;
    }
    auto c = std::make_shared<AnimatorController>();
    c->name = Str(j, "name");
    // Used in log lines only; the controller's own name stays empty.
    const std::string tag = c->name.empty() ? std::string("<unnamed>") : c->name;

    for (const auto& p : Array(j, "parameters")) {
        if (c->parameters.size() >= kMaxParameters) {
            DT_LOG_WARNING("AnimatorController {}: too many parameters, rest skipped", tag);
            break;
        }
        AnimatorParameterDef d;
        d.name = p.is_object() ? Str(p, "name") : std::string();
        std::string type = p.is_object() ? Str(p, "type") : std::string();
        if (type == "float")
            d.type = AnimatorParameterType::Float;
        else if (type == "int")
            d.type = AnimatorParameterType::Int;
        else if (type == "bool")
            d.type = AnimatorParameterType::Bool;
        else if (type == "trigger")
            d.type = AnimatorParameterType::Trigger;
        else
            d.name.clear();
        d.hash = StringToHash(d.name);
        // Uniqueness is judged by hash, so a second name with the same hash is refused like a
        // duplicate and the first one stays.
        if (d.name.empty() || c->mParamByHash.count(d.hash)) {
            DT_LOG_WARNING("AnimatorController {}: skipped parameter {}", tag, p.dump());
            continue;
        }
        if (p.contains("default")) {
            const auto& v = p["default"];
            if (v.is_boolean())
                d.defaultBool = v.get<bool>();
            else if (v.is_number()) {
                // A number fills all three forms, whatever the declared type: 2.7 gives float 2.7,
                // int 2 and bool true. A JSON boolean sets defaultBool alone.
                d.defaultFloat = Num(p, "default", 0);
                d.defaultInt = static_cast<int>(d.defaultFloat);
                d.defaultBool = d.defaultFloat != 0;
            }
        }
        c->mParamByHash[d.hash] = static_cast<int>(c->parameters.size());
        c->parameters.push_back(std::move(d));
    }

    const auto& states = Array(j, "states");
    // First pass: names, so transitions may point forward.
    for (const auto& s : states) {
        if (c->states.size() >= kMaxStates) {
            DT_LOG_WARNING("AnimatorController {}: too many states, rest skipped", tag);
            break;
        }
        AnimatorStateDef d;
        d.name = s.is_object() ? Str(s, "name") : std::string();
        d.nameHash = StringToHash(d.name);
        d.fullPathHash = StringToHash("Base Layer." + d.name);
        if (d.name.empty() || c->mStateByHash.count(d.nameHash)) {
            DT_LOG_WARNING("AnimatorController {}: skipped state without a unique name", tag);
            d.name.clear();
        } else {
            // Both hashes lead to the same index, so "Idle" and "Base Layer.Idle" find the same
            // state in transitions and in defaultState.
            c->mStateByHash[d.nameHash] = static_cast<int>(c->states.size());
            c->mStateByHash[d.fullPathHash] = static_cast<int>(c->states.size());
        }
        // Rejected entries are pushed too, so that index i here matches entry i of the JSON array
        // in the second pass. They therefore count towards the state limit.
        c->states.push_back(std::move(d));
    }

    // Serves the states' lists and the any-state list. It needs the finished parameter and state
    // maps, since it stores indices; from only labels log lines.
    auto parseTransitions = [&](const json& list, const std::string& from) {
        std::vector<AnimatorTransitionDef> out;
        for (const auto& t : list) {
            if (out.size() >= kMaxTransitions) {
                DT_LOG_WARNING("AnimatorController {}: too many transitions from {}", tag, from);
                break;
            }
            if (!t.is_object()) continue;
            AnimatorTransitionDef d;
            d.target = c->FindState(StringToHash(Str(t, "to")));
            if (d.target < 0) {
                DT_LOG_WARNING("AnimatorController {}: transition from {} to unknown state \"{}\"", tag, from,
                               Str(t, "to"));
                continue;
            }
            d.hasExitTime = Bool(t, "hasExitTime", false);
            // Negative times become 0. Without the keys the exit time is 1, one full cycle, and
            // the duration is 0.
            d.exitTime = std::max(0.0f, Num(t, "exitTime", 1));
            d.duration = std::max(0.0f, Num(t, "duration", 0));
            d.fixedDuration = Bool(t, "fixedDuration", true);
            d.canTransitionToSelf = Bool(t, "canTransitionToSelf", true);
            bool ok = true;
            for (const auto& cj : Array(t, "conditions")) {
                AnimatorCondition cond;
                cond.parameter = cj.is_object() ? c->FindParameter(StringToHash(Str(cj, "parameter"))) : -1;
                bool modeOk = cj.is_object() && ParseMode(Str(cj, "mode"), cond.mode);
                // The order of these tests matters: the index must be known to be valid before
                // parameters is read with it, and the mode must be parsed before its fit is
                // judged.
                if (cond.parameter < 0 || !modeOk ||
                    !ModeFitsType(cond.mode, c->parameters[cond.parameter].type) ||
                    d.conditions.size() >= kMaxConditions) {
                    ok = false;
                    break;
                }
                cond.threshold = cj.is_object() ? Num(cj, "threshold", 0) : 0;
                d.conditions.push_back(cond);
            }
            if (!ok) {
                // A transition missing a condition would fire when it should not, so drop it whole.
                DT_LOG_WARNING("AnimatorController {}: transition from {} has a bad condition, skipped", tag,
                               from);
                continue;
            }
            out.push_back(std::move(d));
        }
        return out;
    };

    for (size_t i = 0; i < c->states.size(); ++i) {
        auto& d = c->states[i];
        const auto& s = states[i];
        if (d.name.empty()) continue;
        float len = Num(s, "length", 1);
        // Zero or negative lengths become one second, so the stored length is positive.
        d.length = len > 0 ? len : 1;
        d.loop = Bool(s, "loop", false);
        d.speed = Num(s, "speed", 1);
        d.cycleOffset = Num(s, "cycleOffset", 0);
        std::string offParam = Str(s, "cycleOffsetParameter");
        if (!offParam.empty()) {
            // The parameter must exist and be a float; otherwise -1 leaves the fixed cycleOffset
            // as the only source.
            d.cycleOffsetParameter = c->FindParameter(StringToHash(offParam));
            if (d.cycleOffsetParameter < 0 ||
                c->parameters[d.cycleOffsetParameter].type != AnimatorParameterType::Float) {
                DT_LOG_WARNING("AnimatorController {}: state {} cycle offset parameter {} is not a float",
                               tag, d.name, offParam);
                d.cycleOffsetParameter = -1;
            }
        }
        ParseAnimationEvents(Array(s, "events"), d.events, tag + " state " + d.name);
        if (s.contains("clip")) {
            const json& cj = s["clip"];
            if (cj.is_string())
                d.clip = ClipLibrary::Load(cj.get<std::string>());
            else if (cj.is_object())
                d.clip = AnimationClip::FromJson(cj, tag + " state " + d.name);
            else
                DT_LOG_WARNING("AnimatorController {}: state {} clip is not a name", tag, d.name);
        }
        // Null when no clip was given or it could not be had; the state is kept either way, with
        // its own values.
        if (d.clip) {
            // The clip gives what the state does not say itself.
            if (!s.contains("length")) d.length = d.clip->length;
            // The presence of the key decides, not its value: a state with "loop": false keeps
            // that even over a looping clip.
            if (!s.contains("loop")) d.loop = d.clip->loop;
            // The state's own events come first and the clip's fill the room left: with 250 of its
            // own, only 6 of the clip's fit. The list must be sorted again afterwards, and at
            // equal times the state's own still come first.
            for (const auto& ev : d.clip->events)
                if (d.events.size() < kMaxEvents) d.events.push_back(ev);
            std::stable_sort(
                d.events.begin(), d.events.end(),
                [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
        }
        for (const auto& b : Array(s, "behaviours")) {
            if (d.behaviours.size() >= kMaxBehaviours) break;
            std::string type = b.is_object() ? Str(b, "type") : std::string();
            if (type.empty()) continue;
            // The fields are copied as they stand, with no check of their shape; without the key
            // they are an empty object.
            d.behaviours.push_back({type, b.contains("fields") ? b["fields"] : json::object()});
        }
        d.transitions = parseTransitions(Array(s, "transitions"), d.name);
    }
    c->anyStateTransitions = parseTransitions(Array(j, "anyStateTransitions"), "any state");

    // Gates: the first "if" of each transition. A list whose transitions all have one is passed
    // over while no gate is set.
    auto gated = [&](const std::vector<AnimatorTransitionDef>& list) {
        // Starts true, so an empty list counts as gated: it has nothing that could fire.
        bool all = true;
        for (const auto& t : list) {
            // Only If counts. An IfNot condition passes while its parameter is down, so it can't
            // hold a transition back.
            auto it = std::find_if(t.conditions.begin(), t.conditions.end(), [](const AnimatorCondition& k) {
                return k.mode == AnimatorConditionMode::If;
            });
            if (it == t.conditions.end())
                all = false;
            else
                c->parameters[size_t(it->parameter)].gate = true;
        }
        return all;
    };
    // Must follow all parsing of transitions, since it reads the finished lists.
    for (auto& d : c->states) d.transitionsGated = gated(d.transitions);
    c->anyStateGated = gated(c->anyStateTransitions);

    // Unusable (nameless) states stay as placeholders so indices line up; they are never entered.
    if (c->mStateByHash.empty()) {
        DT_LOG_ERROR("AnimatorController {}: no states", tag);
        return nullptr;
    }
    std::string def = Str(j, "defaultState");
    // A missing or unknown name gives -1 and falls through to the first named state. If entry 0 is
    // a nameless placeholder and entry 1 is "Idle", the result is 1. The check above guarantees
    // that the search finds one.
    c->defaultState = def.empty() ? -1 : c->FindState(StringToHash(def));
    if (c->defaultState < 0) {
        if (!def.empty()) DT_LOG_WARNING("AnimatorController {}: unknown default state {}", tag, def);
        for (size_t i = 0; i < c->states.size(); ++i)
            if (!c->states[i].name.empty()) {
                c->defaultState = static_cast<int>(i);
                break;
            }
    }
    return c;
}

}  // namespace engine
