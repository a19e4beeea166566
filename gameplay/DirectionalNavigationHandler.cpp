/*
 * Keeps the current and previous node of the hero, both seeded with the same node in Start.
 * Arrival and arrow switching work from the current node and do nothing while it is null. The two
 * events are static, so they are shared by all instances.
 */
#include "gameplay/DirectionalNavigationHandler.h"

#include "gameplay/HeroScript.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/graphics/Camera.h"
#include "platform/engine/ui/Canvas.h"

namespace dt {

void DirectionalNavigationHandler::Reflect(engine::TypeBuilder<DirectionalNavigationHandler>& t) {
    t.Field("_SpwanLocation", &DirectionalNavigationHandler::_SpwanLocation);
    t.Field("_StartLoation", &DirectionalNavigationHandler::_StartLoation);
    t.Order(100);  // after the hero rig's start, whose agent the spawn uses
}

// Handlers are keyed by this, which is how OnDisable finds them again.
void DirectionalNavigationHandler::OnEnable() {
    OnLocationSelected.Add(this, [](glm::vec3) {});
    OnLocationReached.Add(this, [](const std::string&) {});
}

void DirectionalNavigationHandler::OnDisable() {
    OnLocationSelected.Remove(this);
    OnLocationReached.Remove(this);
}

void DirectionalNavigationHandler::Start() {
    if (auto* canvas = gameObject()->GetComponentInParent<engine::ui::Canvas>(true))
        canvas->worldCamera = engine::Camera::main();
    mHeroRef = HeroScript::Instance();
    // The spawn node wins when both are set. The locations are stored before SpwanPlayer runs, so
    // the spawn can already read them.
    ReachableLocation* first = _SpwanLocation ? _SpwanLocation.Get() : _StartLoation.Get();
    mCurrPlayerLocation = mPrePlayerLocation = first;
    if (HeroScript* hero = mHeroRef.Get()) hero->SpwanPlayer();
}

// Listeners hear of the arrival before the node does. The node is fetched once, so a listener that
// changes the current location doesn't redirect PlayerReached.
void DirectionalNavigationHandler::PlayerReachedAtDestination() {
    ReachableLocation* at = mCurrPlayerLocation.Get();
    if (!at) return;
    if (!OnLocationReached.IsEmpty()) OnLocationReached.Raise(at->gameObject()->name);
    at->PlayerReached();
}

// Switches the arrows of the nodes listed by the current one, not its own, so the result depends
// on whether the current location has already been changed.
void DirectionalNavigationHandler::TurnOffArrowGraphic() {
    if (ReachableLocation* at = mCurrPlayerLocation.Get())
        for (auto& t : at->_LocationList)
            if (t)
                if (auto* n = t->gameObject()->GetComponent<ReachableLocation>())
                    n->SetHandleArrowCondition(false);
}

void DirectionalNavigationHandler::TurnOnArrowGraphic() {
    if (ReachableLocation* at = mCurrPlayerLocation.Get())
        for (auto& t : at->_LocationList)
            if (t)
                if (auto* n = t->gameObject()->GetComponent<ReachableLocation>())
                    n->SetHandleArrowCondition(true);
}

}  // namespace dt
