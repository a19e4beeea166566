/*
 * Moves the hero's choice of place through a graph of nodes. Arriving at a node tells its
 * receivers and activating its neighbours restarts their delays; each neighbour's Update then
 * hides its arrow and shows it again only if every condition passes. A tap runs cbSelected, which
 * finds a walkable point, withdraws the old node's neighbours, records the new current node in the
 * navigation handler and raises the selection event. A jump from one node to another is found by
 * the target object's name, so those names must differ among a node's jumps.
 */
#include "gameplay/ReachableLocation.h"

#include <cmath>

#include "gameplay/DirectionalNavigationHandler.h"
#include "gameplay/HeroScript.h"
#include "gameplay/InGameHudManager.h"
#include "gameplay/MissionNpc.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/nav/NavMesh.h"
#include "platform/engine/ui/Image.h"

namespace dt {

namespace {
constexpr int kWalkableArea = 1;

// The object in the receiver's hierarchy that carries a component of the named type.
engine::GameObject* CarrierOf(engine::GameObject* root, std::string_view typeName) {
    // Looking the type up by name lets this code search for components whose headers it does not
    // include; an unregistered name finds nothing.
    const engine::ComponentType* type = engine::ComponentRegistry::Find(typeName);
    if (!type || !root) return nullptr;
    std::vector<engine::Transform*> open{root->transform()};
    while (!open.empty()) {
        engine::Transform* t = open.back();
        open.pop_back();
        for (auto& c : t->gameObject()->components())
            if (c->GetType().IsA(*type)) return t->gameObject();
        // Children are pushed last to first so that the first child is popped first. With children
        // A and B the order is root, A, A's descendants, then B, and the first match wins.
        for (int i = t->childCount() - 1; i >= 0; --i) open.push_back(t->GetChild(i));
    }
    return nullptr;
}
}  // namespace

void ReachableLocation::CameraSetting::Reflect(engine::RecordBuilder<CameraSetting>& r) {
    r.Field("_UseDefault", &CameraSetting::_UseDefault);
    r.Field("_PanConstraint", &CameraSetting::_PanConstraint);
    r.Field("_V_RotOffset", &CameraSetting::_V_RotOffset);
    r.Field("_InitRot", &CameraSetting::_InitRot);
}

void ReachableLocation::ConditionDataContainer::Reflect(engine::RecordBuilder<ConditionDataContainer>& r) {
    r.Field("_ArrowDelayTime", &ConditionDataContainer::_ArrowDelayTime);
    r.Field("_ThrowableTypeObject", &ConditionDataContainer::_ThrowableTypeObject);
    r.Field("_UtilityTypeObject", &ConditionDataContainer::_UtilityTypeObject);
    r.Field("_CrowdList", &ConditionDataContainer::_CrowdList);
}

void ReachableLocation::LocationReachedEventReceiver::Reflect(
    engine::RecordBuilder<LocationReachedEventReceiver>& r) {
    r.Field("_ReceiverType", &LocationReachedEventReceiver::_ReceiverType);
    r.Field("_Receivers", &LocationReachedEventReceiver::_Receivers);
    r.Field("_fnName", &LocationReachedEventReceiver::_fnName);
    r.Field("_OneShot", &LocationReachedEventReceiver::_OneShot);
}

void ReachableLocation::Reflect(engine::TypeBuilder<ReachableLocation>& t) {
    t.Field("_LocationList", &ReachableLocation::_LocationList);
    t.Field("_IsAim", &ReachableLocation::_IsAim);
    t.Field("_IsLeftCrouch", &ReachableLocation::_IsLeftCrouch);
    t.Field("_LocationReachedEventReceiverList", &ReachableLocation::_LocationReachedEventReceiverList);
    t.Field("_CamSetting", &ReachableLocation::_CamSetting);
    t.Field("_SelectedEntry", &ReachableLocation::_SelectedEntry);
    t.Field("_ConditionObject", &ReachableLocation::_ConditionObject);
    t.Message("cbSelected", &ReachableLocation::cbSelected);
}

void ReachableLocation::LocationReachedEventReceiver::Notify() {
    for (auto& r : _Receivers) {
        engine::GameObject* target = r.Get();
        const char* need = nullptr;
        switch (_ReceiverType) {
            case ReceiverType::HUMAN:
                need = "MissionNpc";
                break;
            case ReceiverType::PIGEON:
                need = "PigeonAI";
                break;
            case ReceiverType::VEHICAL:
                need = "VehicleAI";
                break;
            // No component is needed, so the message goes to the listed object itself.
            case ReceiverType::ANY:
                break;
        }
        // The message goes to the object that carries the component, which may be a descendant of
        // the listed one.
        if (need) target = CarrierOf(target, need);
        if (!target) {
            DT_LOG_ERROR("ReachableLocation: receiver '{}' has no {}; it is not told '{}'",
                         r ? r->name : std::string("(none)"), need ? need : "object", _fnName);
            continue;
        }
        target->SendMessage(_fnName);
    }
    // Emptying the list makes a later arrival tell nobody, including receivers that were skipped
    // this time.
    if (_OneShot && !_Receivers.empty()) _Receivers.clear();
}

void ReachableLocation::Start() {
    SetArrowGraphics(false);
    // The jumps on this node are keyed by the name of the node they lead to; when two lead to the
    // same name, the later one replaces the earlier.
    for (MicroMovement* m : gameObject()->GetComponents<MicroMovement>())
        if (ReachableLocation* to = m->ReachableTarget()) mMicroMovementDict[to->gameObject()->name] = m;
    mDirectionalNavigationHandler = gameObject()->GetComponentInParent<DirectionalNavigationHandler>(true);
    gameObject()->SetActive(false);
}

void ReachableLocation::cbSelected() {
    gameObject()->SetActive(false);
    DirectionalNavigationHandler* nav = mDirectionalNavigationHandler.Get();
    // A tap can come before Start has stored the handler, so the parents are searched again,
    // inactive ones included.
    if (!nav) nav = gameObject()->GetComponentInParent<DirectionalNavigationHandler>(true);
    if (!nav) {
        DT_LOG_ERROR("ReachableLocation '{}': no navigation handler above it", gameObject()->name);
        return;
    }
    ReachableLocation* from = nav->CurrPlayerLocation();
    glm::vec3 destination = transform()->position();
    if (from) {
        // The jump belongs to the node being left, but it is recorded on this one, the node being
        // entered.
        auto it = from->mMicroMovementDict.find(gameObject()->name);
        if (it != from->mMicroMovementDict.end() && it->second) {
            MicroMovement* jump = it->second.Get();
            SetCurrSelectedMicroMovement(jump);
            mCurrMicroMovementType = jump->MicroType();
            // The hero must walk to the take-off point, not to this node. The target lies the
            // impact distance behind the start point along its own Z axis: with a distance of 2 it
            // is local (0, 0, -2).
            if (engine::Transform* start = jump->AnticipationStartPoint())
                destination = start->TransformPoint(glm::vec3(0, 0, -jump->ImpactDistance()));
        }
    }
    engine::NavMeshHit hit;
    // The destination must lie within 1 unit of the walkable mesh; otherwise the handler keeps its
    // current node and no event is raised.
    if (!engine::NavMesh::SamplePosition(destination, hit, 1.f, kWalkableArea)) return;
    if (from) from->DeActivateReachableLocations();
    // Both locations are stored before the event is raised, so a listener that asks the handler
    // already sees the new node.
    nav->SetPrePlayerLocation(from);
    nav->SetCurrPlayerLocation(this);
    if (!DirectionalNavigationHandler::OnLocationSelected.IsEmpty())
        DirectionalNavigationHandler::OnLocationSelected.Raise(hit.position);
}

void ReachableLocation::cbMicroMovementOver() {
    SetCurrSelectedMicroMovement(nullptr);
    cbSelected();
}

void ReachableLocation::ActivateReachableLocations() {
    for (auto& t : _LocationList) {
        if (!t) continue;
        t->gameObject()->SetActive(true);
        // The delay restarts each time the node is offered, while the finding that its crowd is
        // dead is kept.
        if (auto* n = t->gameObject()->GetComponent<ReachableLocation>()) n->ResetCondtionStatementVariable();
    }
}

void ReachableLocation::DeActivateReachableLocations() {
    for (auto& t : _LocationList)
        if (t) t->gameObject()->SetActive(false);
}

void ReachableLocation::PlayerReached() {
    for (auto& r : _LocationReachedEventReceiverList) r.Notify();
}

glm::vec3 ReachableLocation::GetGroundPos() const {
    engine::NavMeshHit hit;
    // The radius is ten times that of cbSelected, and the origin is returned when even this finds
    // nothing.
    if (engine::NavMesh::SamplePosition(transform()->position(), hit, 10.f, kWalkableArea))
        return hit.position;
    DT_LOG_ERROR(
        "ReachableLocation '{}': no navigation-mesh point within 10 units; the hero stands at the origin",
        gameObject()->name);
    return glm::vec3(0);
}

void ReachableLocation::ResetCondtionStatementVariable() {
    mIsTimerStarted = false;
    mIsTimerCondtionCompleted = false;
    mTimerCounter = 0;
}

void ReachableLocation::SetArrowGraphics(bool enable_) {
    // An image on the node's own object is left alone; only those below it count as the arrow.
    for (auto* image : gameObject()->GetComponentsInChildren<engine::ui::Image>(true))
        if (image->gameObject() != gameObject()) image->SetEnabled(enable_);
}

bool ReachableLocation::ArrowShown() const {
    // SetArrowGraphics switches the child images together, so the first one answers for all; a
    // node without any shows no arrow.
    for (auto* image : gameObject()->GetComponentsInChildren<engine::ui::Image>(true))
        if (image->gameObject() != gameObject()) return image->enabled();
    return false;
}

// Turns p about the node in the ground plane and keeps its height. With the node at the origin, 90
// degrees takes (1, 2, 0) to (0, 2, 1).
glm::vec3 ReachableLocation::RotateVectorXZ(float angle_, glm::vec3 p) const {
    glm::vec3 c = transform()->position();
    float r = glm::radians(angle_);
    float cs = std::cos(r), sn = std::sin(r);
    return {c.x + cs * (p.x - c.x) - sn * (p.z - c.z), p.y, c.z + sn * (p.x - c.x) + cs * (p.z - c.z)};
}

bool ReachableLocation::CheckTimerCondition() {
    // The countdown uses unscaled time, so slow motion does not stretch it. The first call loads
    // the delay and already subtracts that frame: a delay of 1 with frames of 0.4 goes 0.6, 0.2,
    // -0.2 and passes on the third call. It then stays passed until the variables are reset.
    float delay = _ConditionObject._ArrowDelayTime;
    if (delay == 0) return true;
    if (delay > 0 && !mIsTimerStarted) {
        mIsTimerStarted = true;
        mTimerCounter = delay;
    }
    if (mIsTimerStarted && !mIsTimerCondtionCompleted) mTimerCounter -= engine::Time::unscaledDeltaTime;
    if (mTimerCounter < 0 && !mIsTimerCondtionCompleted) {
        mIsTimerCondtionCompleted = true;
        return true;
    }
    return mIsTimerCondtionCompleted;
}

bool ReachableLocation::GetPickableCondtionStatus() const {
    ThrowableType wantThrowable = _ConditionObject._ThrowableTypeObject;
    UtilityType wantUtility = _ConditionObject._UtilityTypeObject;
    // Without a wanted prop the condition holds even when there is no hero. If both kinds are set,
    // holding either one is enough.
    if (wantThrowable == ThrowableType::None && wantUtility == UtilityType::None) return true;
    HeroScript* hero = HeroScript::Instance();
    HeroScript::Weapon* w = hero ? hero->CurrWeapon() : nullptr;
    if (!w) return false;
    if (wantThrowable != ThrowableType::None && w->Type() == WeaponType::Throwable &&
        static_cast<HeroScript::WeaponThrowable*>(w)->GetThrowableType() == wantThrowable)
        return true;
    return wantUtility != UtilityType::None && w->Type() == WeaponType::Utility &&
           static_cast<HeroScript::WeaponUtility*>(w)->GetUtilityType() == wantUtility;
}

bool ReachableLocation::GetCrowdCondtionStatus() {
    // Once the whole group has been found dead the answer is kept, so the list is not searched
    // again.
    if (mIsAllEnemyKilled) return true;
    size_t dead = 0;
    for (auto& g : _ConditionObject._CrowdList) {
        MissionNpc* npc = g ? g->GetComponentInChildren<MissionNpc>(true) : nullptr;
        if (!npc || npc->IsDead()) ++dead;
    }
    // An empty list passes, as 0 equals 0. With one dead NPC, one empty entry and one living NPC,
    // the count is 2 of 3 and the arrow stays hidden.
    if (dead != _ConditionObject._CrowdList.size()) return false;
    mIsAllEnemyKilled = true;
    return true;
}

void ReachableLocation::Update() {
    // Hiding the arrow first lets every early return below leave it hidden.
    SetArrowGraphics(false);
    HeroScript* hero = HeroScript::Instance();
    InGameHudManager* hud =
        hero ? hero->InGameHudManagerInstance() : engine::FindObjectOfType<InGameHudManager>(true);
    // This comes before the timer check, so the delay stands still while the pause screen is on.
    if (hud && hud->IsPauseScreenOn()) return;
    if (!CheckTimerCondition()) return;
    if (!GetPickableCondtionStatus()) return;
    if (!GetCrowdCondtionStatus()) return;
    if (!mHandleArrowCondition) return;
    SetArrowGraphics(true);
}

void ReachableLocationArrow::Reflect(engine::TypeBuilder<ReachableLocationArrow>& t) {
    t.Message("OnMouseUpAsButton", &ReachableLocationArrow::OnMouseUpAsButton);
}

void ReachableLocationArrow::OnMouseUpAsButton() {
    auto* image = gameObject()->GetComponent<engine::ui::Image>();
    // Only a disabled image blocks the tap; an object without an image still passes it to the node
    // above.
    if (image && !image->enabled()) return;
    if (auto* node = gameObject()->GetComponentInParent<ReachableLocation>(true)) node->cbSelected();
}

}  // namespace dt
