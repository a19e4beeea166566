/*
 * Exposes the NPC settings to the engine's reflection and, when the NPC is created, files its root
 * object with the mission rules. The role and the enemy-optional flag go along with it.
 */
#include "crowd/AIConfig.h"

#include "crowd/State.h"
#include "gameplay/MissionManager.h"
#include "platform/engine/GameObject.h"

namespace dt {

void AIConfig::Reflect(engine::TypeBuilder<AIConfig>& t) {
    t.Field("_Role", &AIConfig::_Role);
    t.Field("_EnemyOptional", &AIConfig::_EnemyOptional);
    t.Field("_NormalOptional", &AIConfig::_NormalOptional);
    t.Field("_StartOnNavigation", &AIConfig::_StartOnNavigation);
    t.Field("_DisableOnMeleeDeath", &AIConfig::_DisableOnMeleeDeath);
    t.Field("_FirstState", &AIConfig::_FirstState);
}

void AIConfig::Awake() {
    MissionManager* rules = MissionManager::Instance();
    // Without mission rules the NPC is simply not filed; its settings stay readable through the
    // getters.
    if (!rules) return;
    rules->FileNpc(_Role, _EnemyOptional, gameObject());
}

void AttributeConfig::Reflect(engine::TypeBuilder<AttributeConfig>& t) {
    t.Field("_Health", &AttributeConfig::_Health);
    t.Field("_Damage", &AttributeConfig::_Damage);
    t.Field("_MeleePower", &AttributeConfig::_MeleePower);
}

}  // namespace dt
