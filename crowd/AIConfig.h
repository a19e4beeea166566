// AIConfig: an NPC's role, optional flags and first state, on the NPC root; at creation it files
// the root with the mission rules by role. AttributeConfig: its health, damage and melee power.
#pragma once

#include "crowd/State.h"
#include "gameplay/MissionNpc.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Ref.h"

namespace dt {

class AIConfig : public engine::Component {
    ENGINE_COMPONENT(AIConfig, engine::Component)
    static void Reflect(engine::TypeBuilder<AIConfig>& t);

    NpcRole _Role = NpcRole::Normal;
    bool _EnemyOptional = false;
    bool _NormalOptional = false;
    bool _StartOnNavigation = false;
    bool _DisableOnMeleeDeath = false;
    engine::Ref<State> _FirstState;

    NpcRole Role() const { return _Role; }
    bool EnemyOptional() const { return _EnemyOptional; }
    bool NormalOptional() const { return _NormalOptional; }
    bool StartOnNavigation() const { return _StartOnNavigation; }
    bool DisableOnMeleeDeath() const { return _DisableOnMeleeDeath; }
    State* FirstState() const { return _FirstState.Get(); }

    void Awake() override;
};

class AttributeConfig : public engine::Component {
    ENGINE_COMPONENT(AttributeConfig, engine::Component)
    static void Reflect(engine::TypeBuilder<AttributeConfig>& t);
    float _Health = 100, _Damage = 10, _MeleePower = 10;
    float Health() const { return _Health; }
    void SetHealth(float v) { _Health = v; }
    float Damage() const { return _Damage; }
    void SetDamage(float v) { _Damage = v; }
    float MeleePower() const { return _MeleePower; }
    void SetMeleePower(float v) { _MeleePower = v; }
};

}  // namespace dt
