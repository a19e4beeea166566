// Small components that record their hooks, shared by the engine tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace probes {

inline std::vector<std::string>& Trace() {
    static std::vector<std::string> t;
    return t;
}

class Probe : public engine::Component {
    ENGINE_COMPONENT(Probe, engine::Component)
    static void Reflect(engine::TypeBuilder<Probe>& t) {
        t.Field("_label", &Probe::_label);
        t.Field("_target", &Probe::_target);
        t.Field("_count", &Probe::_count);
        t.Message("Ping", &Probe::Ping);
        t.Message("Add", &Probe::Add);
    }

    std::string _label = "probe";
    engine::Ref<engine::GameObject> _target;
    int _count = 0;
    int unregistered = 0;
    // Per-test behaviour: called after the hook is recorded.
    static inline std::function<void(Probe*, const std::string&)> onHook;

    void Ping() { Record("Ping"); }
    void Add(int n) { _count += n; }

    void Awake() override { Record("Awake"); }
    void OnEnable() override { Record("OnEnable"); }
    void Start() override { Record("Start"); }
    void Update() override { Record("Update"); }
    void LateUpdate() override { Record("LateUpdate"); }
    void FixedUpdate() override { Record("FixedUpdate"); }
    void OnDisable() override { Record("OnDisable"); }
    void OnDestroy() override { Record("OnDestroy"); }

protected:
    void Record(const std::string& hook) {
        Trace().push_back(_label + "." + hook);
        if (onHook) onHook(this, hook);
    }
};

// Runs its creation hook before every other type.
class EarlyProbe : public Probe {
    ENGINE_COMPONENT(EarlyProbe, Probe)
    static void Reflect(engine::TypeBuilder<EarlyProbe>& t) { t.Order(-100); }
};

// A transform kind, as a UI layer's rect transform would be.
class PanelTransform : public engine::Transform {
    ENGINE_COMPONENT(PanelTransform, engine::Transform)
    static void Reflect(engine::TypeBuilder<PanelTransform>& t) {
        t.Field("_width", &PanelTransform::_width);
    }
    float _width = 0;
};

inline void Reset() {
    Trace().clear();
    Probe::onHook = nullptr;
}

// Trace entries of one hook only, e.g. Only("Update").
inline std::vector<std::string> Only(const std::string& hook) {
    std::vector<std::string> out;
    for (auto& s : Trace())
        if (s.size() > hook.size() && s.compare(s.size() - hook.size(), hook.size(), hook) == 0 &&
            s[s.size() - hook.size() - 1] == '.')
            out.push_back(s);
    return out;
}

}  // namespace probes
