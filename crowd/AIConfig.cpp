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
    if (!rules) return;
    engine::Ref<engine::GameObject> root(gameObject());
    switch (_Role) {
        case NpcRole::Normal:
            rules->normalCrowd.push_back(root);
            break;
        case NpcRole::Victim:
            rules->victimCrowd.push_back(root);
            break;
        case NpcRole::Enemy:
            if (!_EnemyOptional) rules->enemyCrowd.push_back(root);
            break;
        case NpcRole::Helper:
            rules->helperCrowd.push_back(root);
            break;
        case NpcRole::Defence:
            rules->defenceCrowd.push_back(root);
            break;
    }
}

void AttributeConfig::Reflect(engine::TypeBuilder<AttributeConfig>& t) {
    t.Field("_Health", &AttributeConfig::_Health);
    t.Field("_Damage", &AttributeConfig::_Damage);
    t.Field("_MeleePower", &AttributeConfig::_MeleePower);
}

}  // namespace dt
