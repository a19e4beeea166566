// Config: an older per-NPC configuration record kept as data; nothing reads it.
#pragma once

#include "crowd/State.h"
#include "gameplay/MissionNpc.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Ref.h"

namespace dt {

// Groups an NPC's look, behaviour and strength into three nested records, stored by value in one
// component. The component's Reflect names the records and each record's Reflect names its own
// fields, so a new value must be added to the record and to that record's Reflect. Accessors hand
// out whole records by reference, and the matching setters replace a whole record.
class Config : public engine::Component {
    ENGINE_COMPONENT(Config, engine::Component)
    static void Reflect(engine::TypeBuilder<Config>& t) {
        t.Field("_Costume", &Config::_Costume);
        t.Field("_AI", &Config::_AI);
        t.Field("_Attribute", &Config::_Attribute);
    }

    struct Costume {
        enum class Genders : int { Male = 0, Female = 1 };
        // The names follow the order of the enumerators, 0 for Male and 1 for Female; keep both
        // lists in step.
        ENGINE_NESTED_ENUM(Genders, "Male", "Female")
        Genders _Gender = Genders::Male;
        engine::Ref<engine::GameObject> _TorsoColor;
        Genders Gender() const { return _Gender; }
        static void Reflect(engine::RecordBuilder<Costume>& r) {
            r.Field("_Gender", &Costume::_Gender);
            r.Field("_TorsoColor", &Costume::_TorsoColor);
        }
    };
    struct AI {
        NpcRole _Role = NpcRole::Normal;
        engine::Ref<State> _FirstState;
        NpcRole Role() const { return _Role; }
        // Gives null when no first state is set, so a caller has to test it.
        State* FirstState() const { return _FirstState.Get(); }
        static void Reflect(engine::RecordBuilder<AI>& r) {
            r.Field("_Role", &AI::_Role);
            r.Field("_FirstState", &AI::_FirstState);
        }
    };
    struct Attribute {
        // Both start at 0 here, unlike AttributeConfig, whose health starts at 100 and damage at
        // 10.
        float _Health = 0, _Damage = 0;
        float Health() const { return _Health; }
        void SetHealth(float v_) { _Health = v_; }
        float Damage() const { return _Damage; }
        void SetDamage(float v_) { _Damage = v_; }
        static void Reflect(engine::RecordBuilder<Attribute>& r) {
            r.Field("_Health", &Attribute::_Health);
            r.Field("_Damage", &Attribute::_Damage);
        }
    };

    Costume _Costume;
    AI _AI;
    Attribute _Attribute;

    // Returns the stored record itself, so a write through the reference changes this component;
    // SetCostumeInstance copies a complete record over it.
    Costume& CostumeInstance() { return _Costume; }
    void SetCostumeInstance(const Costume& v_) { _Costume = v_; }
    AI& AIInstance() { return _AI; }
    void SetAIInstance(const AI& v_) { _AI = v_; }
    Attribute& AttributeInstance() { return _Attribute; }
    void SetAttributeInstance(const Attribute& v_) { _Attribute = v_; }
};

}  // namespace dt
