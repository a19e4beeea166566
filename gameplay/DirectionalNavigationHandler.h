// DirectionalNavigationHandler: the navigation graph of a mission scene. It owns the vantage nodes
// below it, places the hero on the spawn (or start) node at its start, and announces a chosen node
// (OnLocationSelected, with the navigation-mesh point to go to) and an arrival (OnLocationReached,
// with the node's name).
#pragma once

#include <string>

#include "gameplay/ReachableLocation.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

namespace dt {

class HeroScript;

class DirectionalNavigationHandler : public engine::Component {
    ENGINE_COMPONENT(DirectionalNavigationHandler, engine::Component)
    static void Reflect(engine::TypeBuilder<DirectionalNavigationHandler>& t);

    static inline engine::Event<glm::vec3> OnLocationSelected;
    static inline engine::Event<const std::string&> OnLocationReached;

    engine::Ref<ReachableLocation> _SpwanLocation;
    engine::Ref<ReachableLocation> _StartLoation;

    ReachableLocation* SpwanLocation() const { return _SpwanLocation.Get(); }
    ReachableLocation* StartLoation() const { return _StartLoation.Get(); }
    ReachableLocation* CurrPlayerLocation() const { return mCurrPlayerLocation.Get(); }
    void SetCurrPlayerLocation(ReachableLocation* l) { mCurrPlayerLocation = l; }
    ReachableLocation* PrePlayerLocation() const { return mPrePlayerLocation.Get(); }
    void SetPrePlayerLocation(ReachableLocation* l) { mPrePlayerLocation = l; }
    HeroScript* HeroRef() const { return mHeroRef.Get(); }

    void PlayerReachedAtDestination();
    void TurnOffArrowGraphic();
    void TurnOnArrowGraphic();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Ref<ReachableLocation> mCurrPlayerLocation, mPrePlayerLocation;
    engine::Ref<HeroScript> mHeroRef;
};

}  // namespace dt
