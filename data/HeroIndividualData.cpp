/*
 * Fills a hero model with its props and then shows, hides, lends and takes back those props by
 * type. PropsPositionData::Awake makes the table of pickable items, whose own Awake turns its
 * lists into dictionaries. HeroIndividualData makes the bracelet, melee and gun props in Start, or
 * earlier if a weapon is activated or deactivated first, and records each with its attach point.
 * Later calls scan that record for a type. Showing and hiding switch the attach point and not the
 * prop, while lending moves the prop itself and leaves the recorded attach point alone, so that it
 * can find its way back.
 */
#include "data/HeroIndividualData.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Templates.h"

namespace dt {

namespace {
// The quaternion takes w first, so (1, 0, 0, 0) is no rotation. With unit scale the object follows
// its parent's pose exactly.
void ResetLocal(engine::Transform* t) {
    t->SetLocalPosition({0, 0, 0});
    t->SetLocalRotation(glm::quat(1, 0, 0, 0));
    t->SetLocalScale({1, 1, 1});
}

// A copy of `prefab` under `parent` with an identity local pose. Under an active parent it is made
// there at once, its creation hooks running in place as they would at the roots; under an inactive
// one it is made at the roots and moved, so its creation and disable hooks run as before.
engine::GameObject* MakeUnder(const engine::TemplateRef& prefab, engine::Transform* parent) {
    engine::GameObject* made = nullptr;
    if (parent->gameObject()->activeInHierarchy()) {
        made = engine::Instantiate(prefab, parent, false);
    } else if ((made = engine::Instantiate(prefab, {0, 0, 0}, glm::quat(1, 0, 0, 0)))) {
        made->transform()->SetParent(parent, false);
    }
    // This drops the pose the template's root came with, so the attach point alone decides where
    // the prop sits. A root scaled 0.5 in the template ends at scale 1 here.
    if (made) ResetLocal(made->transform());
    return made;
}
}  // namespace

// --- PickablePropsPositionData --------------------------------------------------------------------

void PickablePropsPositionData::ThrowablePropLocation::Reflect(
    engine::RecordBuilder<ThrowablePropLocation>& r) {
    // The quoted names are given apart from the members, so renaming a member in C++ does not
    // change the name the builder receives.
    r.Field("_ParentTransform", &ThrowablePropLocation::_ParentTransform)
        .Field("_ThrowableTypeObj", &ThrowablePropLocation::_ThrowableTypeObj);
}
void PickablePropsPositionData::UtilityPropLocation::Reflect(engine::RecordBuilder<UtilityPropLocation>& r) {
    r.Field("_ParentTransform", &UtilityPropLocation::_ParentTransform)
        .Field("_UtilityTypeObj", &UtilityPropLocation::_UtilityTypeObj);
}
void PickablePropsPositionData::Reflect(engine::TypeBuilder<PickablePropsPositionData>& t) {
    t.Field("_ThrowablePropLocationList", &PickablePropsPositionData::_ThrowablePropLocationList)
        .Field("_UtilityPropLocationList", &PickablePropsPositionData::_UtilityPropLocationList);
}

// Turns the two lists into lookup tables. Clearing first lets a repeated run start from nothing.
// When a type is listed twice the first attach point stays in use and the second is logged and
// dropped.
void PickablePropsPositionData::Awake() {
    mThrowablePropDict.clear();
    mUtilityPropDict.clear();
    for (auto& e : _ThrowablePropLocationList)
        if (!mThrowablePropDict.emplace(e._ThrowableTypeObj, e._ParentTransform))
            DT_LOG_ERROR("PickablePropsPositionData: throwable type {} listed twice",
                         int(e._ThrowableTypeObj));
    for (auto& e : _UtilityPropLocationList)
        if (!mUtilityPropDict.emplace(e._UtilityTypeObj, e._ParentTransform))
            DT_LOG_ERROR("PickablePropsPositionData: utility type {} listed twice", int(e._UtilityTypeObj));
}

// --- PropsPositionData ----------------------------------------------------------------------------

void PropsPositionData::LocationData::Reflect(engine::RecordBuilder<LocationData>& r) {
    r.Field("_Prefab", &LocationData::_Prefab).Field("_Parent", &LocationData::_Parent);
}
void PropsPositionData::Reflect(engine::TypeBuilder<PropsPositionData>& t) {
    // mPickablePropsPositionDataRef is not registered, because Awake finds it at run time. The
    // spelling of _GunLoaction is the same in the string and the member, and a change to one has
    // to consider the other.
    t.Field("_GunLoaction", &PropsPositionData::_GunLoaction)
        .Field("_BraceletLocation", &PropsPositionData::_BraceletLocation)
        .Field("_MeleeLocation", &PropsPositionData::_MeleeLocation)
        .Field("_IsPickable", &PropsPositionData::_IsPickable)
        .Field("_PickableParentPrefab", &PropsPositionData::_PickableParentPrefab);
}

// Without the flag or the template no table is made and the reference stays null. ShowThrowable
// and ShowUtility take that as a hero with no pickable items and return without logging.
void PropsPositionData::Awake() {
    if (!_IsPickable || _PickableParentPrefab.empty()) return;
    // The table becomes a child of this object, so it moves and is hidden together with the
    // right-hand props.
    engine::GameObject* table = MakeUnder(_PickableParentPrefab, transform());
    if (!table) return;
    mPickablePropsPositionDataRef = table->GetComponent<PickablePropsPositionData>();
}

// --- HeroIndividualData ---------------------------------------------------------------------------

HeroIndividualData::DynamicObjectContainer::DynamicObjectContainer(DynamicObjectType type,
                                                                   engine::Transform* parent,
                                                                   engine::GameObject* instance)
    : mDynamicObjectType(type), mOrgParent(parent), mDynamicObjectRef(instance) {}

// The list of made props and the loaded flag are left out here. They are run-time state that
// LoadDynamicObjectContainer builds.
void HeroIndividualData::Reflect(engine::TypeBuilder<HeroIndividualData>& t) {
    t.Field("_RightHandPropsParent", &HeroIndividualData::_RightHandPropsParent)
        .Field("_FPSHand", &HeroIndividualData::_FPSHand)
        .Field("_LeftHandParent", &HeroIndividualData::_LeftHandParent)
        .Field("_GoggleParent", &HeroIndividualData::_GoggleParent)
        .Field("_UpgradeScreenFocusPointPrefab", &HeroIndividualData::_UpgradeScreenFocusPointPrefab)
        .Field("_CharacterAvatar", &HeroIndividualData::_CharacterAvatar);
}

// Looks the component up afresh on each call and keeps nothing. The result is null when the props
// object is unset or has no such component, so callers test it before use.
PropsPositionData* HeroIndividualData::Props() const {
    engine::GameObject* p = _RightHandPropsParent.Get();
    return p ? p->GetComponent<PropsPositionData>() : nullptr;
}

void HeroIndividualData::Start() {
    LoadDynamicObjectContainer();
}

void HeroIndividualData::LoadDynamicObjectContainer() {
    // The flag is set before anything can fail. A model without right-hand props therefore logs
    // its error once, keeps an empty list and is not tried again.
    if (mDynamicObjectsLoaded) return;
    mDynamicObjectsLoaded = true;
    mDynamicObjectContainerList.reserve(3);
    PropsPositionData* props = Props();
    if (!props) {
        DT_LOG_ERROR("HeroIndividualData: {} has no right-hand props", name());
        return;
    }
    // Holds pointers into the component's own location data, so no template reference is copied.
    // Hand has no row here, and so no Hand prop is ever recorded by this method.
    const std::pair<DynamicObjectType, const PropsPositionData::LocationData*> kinds[] = {
        {DynamicObjectType::Bracelet, &props->_BraceletLocation},
        {DynamicObjectType::Melee, &props->_MeleeLocation},
        {DynamicObjectType::Gun, &props->_GunLoaction}};
    for (auto& [type, location] : kinds) {
        engine::Transform* parent = location->_Parent.Get();
        // A kind without a template or an attach point is skipped quietly, so the list may end up
        // with fewer than three entries.
        if (location->_Prefab.empty() || !parent) continue;
        engine::GameObject* prop = MakeUnder(location->_Prefab, parent);
        if (!prop) continue;
        // The attach point is stored beside the prop because the prop's current parent changes
        // while it is lent.
        mDynamicObjectContainerList.emplace_back(type, parent, prop);
    }
}

// Does not make the props, unlike ActivateDynamicObject, so before they are loaded the answer is
// null. It is also null for a type with no entry. A prop that is lent out is still returned.
engine::GameObject* HeroIndividualData::GetDyniamicTypeOriginalObject(DynamicObjectType type_) const {
    for (auto& c : mDynamicObjectContainerList)
        if (c.mDynamicObjectType == type_) return c.mDynamicObjectRef.Get();
    return nullptr;
}

// Moves the prop under the borrower's transform. The entry stays in the list with its mOrgParent
// untouched, which is what GetBackToOriginalParent relies on. Before the props are loaded this
// does nothing.
void HeroIndividualData::TakeOutFromOriginalParent(DynamicObjectType dynamicObjectType_,
                                                   engine::Transform* newParent_) {
    for (auto& c : mDynamicObjectContainerList) {
        engine::GameObject* prop = c.mDynamicObjectRef.Get();
        if (c.mDynamicObjectType != dynamicObjectType_ || !prop) continue;
        prop->transform()->SetParent(newParent_, false);
        // The borrower's transform now decides the placement, so no offset from the old parent may
        // remain.
        ResetLocal(prop->transform());
    }
}

void HeroIndividualData::GetBackToOriginalParent(DynamicObjectType dynamicObjecType_) {
    for (auto& c : mDynamicObjectContainerList) {
        engine::GameObject* prop = c.mDynamicObjectRef.Get();
        // If the original attach point is gone, the prop stays where it is.
        if (c.mDynamicObjectType != dynamicObjecType_ || !prop || !c.mOrgParent) continue;
        prop->transform()->SetParent(c.mOrgParent.Get(), false);
        ResetLocal(prop->transform());
    }
}

// The hero may switch weapons before this model's first frame: the props are made on first use.
void HeroIndividualData::ActivateDynamicObject(DynamicObjectType type_) {
    LoadDynamicObjectContainer();
    // Switches the attach point, so whatever else hangs under it appears too. A prop that is lent
    // elsewhere is not affected, but once it is back it follows the state set here.
    for (auto& c : mDynamicObjectContainerList)
        if (c.mDynamicObjectType == type_ && c.mOrgParent) c.mOrgParent->gameObject()->SetActive(true);
}
void HeroIndividualData::DeactivateDynamicObject(DynamicObjectType type_) {
    // Loading comes first here as well. With an empty list the loop would hide nothing, and the
    // prop made later by Start would appear under an attach point that is still active.
    LoadDynamicObjectContainer();
    for (auto& c : mDynamicObjectContainerList)
        if (c.mDynamicObjectType == type_ && c.mOrgParent) c.mOrgParent->gameObject()->SetActive(false);
}

void HeroIndividualData::ShowThrowable(ThrowableType type_, bool show) {
    PropsPositionData* props = Props();
    PickablePropsPositionData* table = props ? props->PickablePropsPositionDataRef() : nullptr;
    if (!table) return;
    auto it = table->ThrowablePropDict().find(type_);
    // The end test must come first, since the end position holds no entry to read. A type that is
    // listed with an empty attach point is treated like one that is not listed.
    if (it == table->ThrowablePropDict().end() || !it->second) {
        DT_LOG_ERROR("HeroIndividualData: no attach point for throwable {}", int(type_));
        return;
    }
    // Touches this one type. Changing from one throwable to another takes a deactivate call for
    // the old and an activate call for the new.
    it->second->gameObject()->SetActive(show);
}
// Works like ShowThrowable on the separate utility table: no table is silent, a missing attach
// point is logged with the type's number.
void HeroIndividualData::ShowUtility(UtilityType type_, bool show) {
    PropsPositionData* props = Props();
    PickablePropsPositionData* table = props ? props->PickablePropsPositionDataRef() : nullptr;
    if (!table) return;
    auto it = table->UtilityPropDict().find(type_);
    if (it == table->UtilityPropDict().end() || !it->second) {
        DT_LOG_ERROR("HeroIndividualData: no attach point for utility item {}", int(type_));
        return;
    }
    it->second->gameObject()->SetActive(show);
}
void HeroIndividualData::ActivateThrowableObject(ThrowableType type_) {
    ShowThrowable(type_, true);
}
void HeroIndividualData::DeactivateThrowableObject(ThrowableType type_) {
    ShowThrowable(type_, false);
}
void HeroIndividualData::ActivateUtilityObject(UtilityType type_) {
    ShowUtility(type_, true);
}
void HeroIndividualData::DeActivateUtilityObject(UtilityType type_) {
    ShowUtility(type_, false);
}

}  // namespace dt
