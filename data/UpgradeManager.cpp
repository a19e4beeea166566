/*
 * Shows upgrade levels by switching child objects on and off. UpgradeItemPart matches the level in
 * each child's Upgrade component, while UpgradeManager takes the child's index as the level.
 * EnableUpgrade remembers the one pair it shows; EnableAllUpgrade works apart from that pair and
 * sets the levels of the current character.
 */
#include "data/UpgradeManager.h"

#include "data/CharDBManager.h"
#include "data/CharUpgradeManager.h"
#include "platform/engine/GameObject.h"

namespace dt {

void Upgrade::Reflect(engine::TypeBuilder<Upgrade>& t) {
    t.Field("_Level", &Upgrade::_Level);
}

void UpgradeItemPart::Reflect(engine::TypeBuilder<UpgradeItemPart>& t) {
    t.Field("_Go", &UpgradeItemPart::_Go).Message("cbUpgraded", &UpgradeItemPart::cbUpgraded);
}

void UpgradeItemPart::Start() {
    mGos.clear();
    engine::Transform* parent = _Go.Get();
    if (!parent) return;
    for (int i = 0; i < parent->childCount(); ++i) mGos.push_back(parent->GetChild(i)->gameObject());
}

// Works on the list gathered in Start, so a message before that changes nothing; a child without
// an Upgrade component is switched off.
void UpgradeItemPart::cbUpgraded(int level) {
    for (auto& ref : mGos) {
        engine::GameObject* go = ref.Get();
        if (!go) continue;
        Upgrade* u = go->GetComponent<Upgrade>();
        go->SetActive(u && u->_Level == level);
    }
}

void UpgradeManager::Reflect(engine::TypeBuilder<UpgradeManager>& t) {
    t.Field("_Upgrades", &UpgradeManager::_Upgrades);
}

void UpgradeManager::Awake() {
    if (!ClaimInstance()) return;
}

void UpgradeManager::OnDestroy() {
    ReleaseInstance();
}

void UpgradeManager::EnableUpgrade(int upgradeIndex, int upgradeLevel) {
    if (upgradeIndex < 0 || upgradeLevel < 0 || upgradeIndex >= int(_Upgrades.size())) return;
    engine::GameObject* item = _Upgrades[size_t(upgradeIndex)].Get();
    if (!item || upgradeLevel >= item->transform()->childCount()) return;
    // The old pair goes off first: when only the level changes, the item is the same object and
    // hiding it last would undo the new display.
    if (engine::GameObject* g = mUpgrade.Get()) g->SetActive(false);
    if (engine::GameObject* g = mUpgradeLevel.Get()) g->SetActive(false);
    mUpgrade = item;
    mUpgradeLevel = item->transform()->GetChild(upgradeLevel)->gameObject();
    item->SetActive(true);
    mUpgradeLevel->SetActive(true);
}

void UpgradeManager::EnableAllUpgrade(int, int) {
    CharDBManager* db = CharDBManager::Instance();
    CharUpgradeManager* upgrades = CharUpgradeManager::Instance();
    if (!db || !upgrades) return;
    for (int u = 0; u < 5 && u < int(_Upgrades.size()); ++u) {
        engine::GameObject* item = _Upgrades[size_t(u)].Get();
        if (!item) continue;
        int level = upgrades->getItemUpgradeLevel(db->currentRole, db->currentSubRole, u);
        engine::Transform* t = item->transform();
        // A level that matches no index, such as -1, hides all the children.
        for (int i = 0; i < t->childCount(); ++i) t->GetChild(i)->gameObject()->SetActive(i == level);
    }
}

}  // namespace dt
