/*
 * Gives an NPC its body as it awakes, in one pass: the placeholder goes, the agent is switched
 * off, the gender read from the CostumeConfig selects a template, the clone is hung under this
 * transform and the agent may come back on. The early returns come before that last step, so an
 * NPC with no costume or no template keeps its agent off.
 */
#include "crowd/Creator.h"

#include "crowd/CostumeConfig.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Templates.h"
#include "platform/engine/nav/NavMeshAgent.h"

namespace dt {

void Creator::Reflect(engine::TypeBuilder<Creator>& t) {
    t.Field("_Male", &Creator::_Male);
    t.Field("_Female", &Creator::_Female);
    t.Field("_Cop", &Creator::_Cop);
    t.Field("_SpecialEnemy1", &Creator::_SpecialEnemy1);
    t.Field("_SpecialEnemy2", &Creator::_SpecialEnemy2);
    t.Field("_DummyCrowd", &Creator::_DummyCrowd);
    t.Field("isNavmesh", &Creator::isNavmesh);
}

void Creator::Awake() {
    if (engine::GameObject* dummy = _DummyCrowd.Get()) {
        dummy->SetActive(false);
        engine::Destroy(dummy);
        _DummyCrowd = nullptr;
    }
    auto* agent = gameObject()->GetComponent<engine::NavMeshAgent>();
    if (agent) agent->SetEnabled(false);
    auto* costume = gameObject()->GetComponentInParent<CostumeConfig>(true);
    if (!costume) {
        DT_LOG_ERROR("Creator '{}': no CostumeConfig on the NPC; no body", gameObject()->name);
        return;
    }
    // Stays null for a gender outside the five cases; the check after the switch then ends without
    // a log.
    const engine::TemplateRef* body = nullptr;
    switch (costume->Gender()) {
        case NpcGender::Male:
            body = &_Male;
            break;
        case NpcGender::Female:
            body = &_Female;
            break;
        case NpcGender::Cop:
            body = &_Cop;
            break;
        case NpcGender::SpecialEnemy1:
            body = &_SpecialEnemy1;
            break;
        case NpcGender::SpecialEnemy2:
            body = &_SpecialEnemy2;
            break;
    }
    if (!body) return;
    if (body->name.empty()) {
        DT_LOG_ERROR("Creator '{}': no body template for {}", gameObject()->name,
                     engine::EnumName(costume->Gender()));
        return;
    }
    mBody = engine::Instantiate(*body, transform());
    if (mBody) {
        // Puts the clone exactly on the controller, whatever pose the template carries; glm::quat
        // takes w first, so (1, 0, 0, 0) means no rotation.
        mBody->transform()->SetLocalPosition(glm::vec3(0));
        mBody->transform()->SetLocalRotation(glm::quat(1, 0, 0, 0));
    }
    if (agent && !isNavmesh) agent->SetEnabled(true);
}

}  // namespace dt
