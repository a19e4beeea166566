#include "gameplay/InGameHudManager.h"

namespace dt {

void InGameHudManager::HudObjectContainer::Reflect(engine::RecordBuilder<HudObjectContainer>& r) {
    r.Field("_HudObjectType", &HudObjectContainer::_HudObjectType);
    r.Field("_HudObject", &HudObjectContainer::_HudObject);
}

void InGameHudManager::Reflect(engine::TypeBuilder<InGameHudManager>& t) {
    t.Field("_HUDScreenParent", &InGameHudManager::_HUDScreenParent);
    t.Field("_HudObjectContainerList", &InGameHudManager::_HudObjectContainerList);
}

void InGameHudManager::OnEnable() {
    OnEvent.Add(this, [this](HudEvent e) { cbHudEvent(e); });
    OnScopeValueChange.Add(this, [this](float v) { cbOnScopeValueChange(v); });
}

void InGameHudManager::OnDisable() {
    OnEvent.Remove(this);
    OnScopeValueChange.Remove(this);
}

void InGameHudManager::ShowHudScreen() {
    if (auto* g = _HUDScreenParent.Get()) g->SetActive(true);
}

void InGameHudManager::HideHudScreen() {
    if (auto* g = _HUDScreenParent.Get()) g->SetActive(false);
}

void InGameHudManager::ShowHudObject(HudObjects kind) {
    for (auto& c : _HudObjectContainerList)
        if (c._HudObjectType == kind) {
            if (auto* g = c._HudObject.Get()) g->SetActive(true);
            return;
        }
}

void InGameHudManager::HideHudObject(HudObjects kind) {
    for (auto& c : _HudObjectContainerList)
        if (c._HudObjectType == kind) {
            if (auto* g = c._HudObject.Get()) g->SetActive(false);
            return;
        }
}

}  // namespace dt
