// HeroIndividualData: the data component of every hero model: its avatar, its prop attach points
// and the prop instances (bracelet, melee prop, gun) made at start under their attach points, which
// the first-person hands borrow and give back. PropsPositionData sits on the right-hand props
// object and names the prop templates; PickablePropsPositionData lists where picked-up throwables
// and utility items sit in the hand.
#pragma once

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

#include "data/DataTypes.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Ref.h"

namespace dt {

// A few entries keyed by an enum, kept inline (a copy of a hero model allocates nothing for them);
// looked up like a map: find(key) == end() when the key is missing.
template <class K, class V, std::size_t N>
class SmallEnumDict {
public:
    using value_type = std::pair<K, V>;
    // The entries lie side by side from slot 0, so plain pointers serve as iterators. The end is
    // at mCount and not at N, which keeps unused slots out of any loop.
    const value_type* begin() const { return mItems.data(); }
    const value_type* end() const { return mItems.data() + mCount; }
    std::size_t size() const { return mCount; }
    // A linear scan in insertion order, which is enough for a handful of keys. Compare the result
    // with end() before reading through it.
    const value_type* find(K key) const {
        for (const value_type* p = begin(); p != end(); ++p)
            if (p->first == key) return p;
        return end();
    }
    // False when the key is there already (the first entry stays) or the table is full.
    bool emplace(K key, V value) {
        // With N = 3 and two entries held, a new key goes to slot 2 and mCount becomes 3. The next
        // new key is refused, because writing it would run past the array.
        if (find(key) != end() || mCount == N) return false;
        mItems[mCount++] = {key, value};
        return true;
    }
    void clear() {
        // Puts the used slots back to default values, so no old value lingers behind mCount.
        for (std::size_t i = 0; i < mCount; ++i) mItems[i] = {};
        mCount = 0;
    }

private:
    std::array<value_type, N> mItems{};
    // Stays between 0 and N. Slots below it hold distinct keys, and slots from it on hold default
    // values.
    std::size_t mCount = 0;
};

// The lists are the registered data and the dictionaries are built from them in Awake. A change to
// a list after that does not reach the dictionaries until Awake runs again.
class PickablePropsPositionData : public engine::Component {
    ENGINE_COMPONENT(PickablePropsPositionData, engine::Component)
    static void Reflect(engine::TypeBuilder<PickablePropsPositionData>& t);

    struct ThrowablePropLocation {
        engine::Ref<engine::Transform> _ParentTransform;
        // An entry whose type is left unset is filed under None like any other key, so a second
        // unset entry counts as a duplicate.
        ThrowableType _ThrowableTypeObj = ThrowableType::None;
        engine::Transform* ParentTransform() const { return _ParentTransform.Get(); }
        ThrowableType ThrowableTypeObj() const { return _ThrowableTypeObj; }
        static void Reflect(engine::RecordBuilder<ThrowablePropLocation>& r);
    };
    struct UtilityPropLocation {
        engine::Ref<engine::Transform> _ParentTransform;
        UtilityType _UtilityTypeObj = UtilityType::None;
        engine::Transform* ParentTransform() const { return _ParentTransform.Get(); }
        UtilityType UtilityTypeObj() const { return _UtilityTypeObj; }
        static void Reflect(engine::RecordBuilder<UtilityPropLocation>& r);
    };

    std::vector<ThrowablePropLocation> _ThrowablePropLocationList;
    std::vector<UtilityPropLocation> _UtilityPropLocationList;
    using ThrowableDict =
        SmallEnumDict<ThrowableType, engine::Ref<engine::Transform>, std::size_t(ThrowableType::None) + 1>;
    using UtilityDict =
        SmallEnumDict<UtilityType, engine::Ref<engine::Transform>, std::size_t(UtilityType::None) + 1>;
    // The capacity is the number of None plus one, room for one entry per value from 0 up to None.
    // If None were 6, there would be seven slots. An enum value numbered above None would add a
    // key without adding a slot.
    const ThrowableDict& ThrowablePropDict() const { return mThrowablePropDict; }
    const UtilityDict& UtilityPropDict() const { return mUtilityPropDict; }

    void Awake() override;

private:
    ThrowableDict mThrowablePropDict;
    UtilityDict mUtilityPropDict;
};

// Names what HeroIndividualData is to build. The three locations are read when the props are
// loaded, while the pickable table is made by this component's own Awake.
class PropsPositionData : public engine::Component {
    ENGINE_COMPONENT(PropsPositionData, engine::Component)
    static void Reflect(engine::TypeBuilder<PropsPositionData>& t);

    // A template and the transform its instance goes under. Both must be set, or that kind of prop
    // is skipped.
    struct LocationData {
        engine::TemplateRef _Prefab;
        engine::Ref<engine::Transform> _Parent;
        const engine::TemplateRef& PrefabObject() const { return _Prefab; }
        engine::Transform* ParentTransform() const { return _Parent.Get(); }
        static void Reflect(engine::RecordBuilder<LocationData>& r);
    };

    LocationData _GunLoaction, _BraceletLocation, _MeleeLocation;
    // Takes effect only together with _PickableParentPrefab; either one alone makes no table.
    bool _IsPickable = false;
    engine::TemplateRef _PickableParentPrefab;
    // Set in Awake when a table was made, otherwise null. The getter passes that null on to its
    // callers.
    engine::Ref<PickablePropsPositionData> mPickablePropsPositionDataRef;

    const LocationData& GunLoaction() const { return _GunLoaction; }
    const LocationData& BraceletLocation() const { return _BraceletLocation; }
    const LocationData& MeleeLocation() const { return _MeleeLocation; }
    PickablePropsPositionData* PickablePropsPositionDataRef() const {
        return mPickablePropsPositionDataRef.Get();
    }

    void Awake() override;
};

// Keeps each made prop together with its home attach point, so that the first-person hands can
// take a prop by type and later return it without knowing where it came from. The weapon props are
// tracked in a list, whereas throwables and utility items are looked up in the table under the
// right-hand props.
class HeroIndividualData : public engine::Component {
    ENGINE_COMPONENT(HeroIndividualData, engine::Component)
    static void Reflect(engine::TypeBuilder<HeroIndividualData>& t);

    enum class DynamicObjectType : int { Bracelet = 0, Melee = 1, Gun = 2, Hand = 3 };
    // The names follow the order of the values above, Bracelet for 0 through Hand for 3. A new
    // value needs its name at the same place.
    ENGINE_NESTED_ENUM(DynamicObjectType, "Bracelet", "Melee", "Gun", "Hand")

    struct DynamicObjectContainer {
        // Starts with the prop at home: parent is the attach point it was just made under.
        DynamicObjectContainer(DynamicObjectType type, engine::Transform* parent,
                               engine::GameObject* instance);
        DynamicObjectType mDynamicObjectType;
        // The place to return to and the object that is switched to show or hide the prop. It does
        // not change while the prop is lent.
        engine::Ref<engine::Transform> mOrgParent;
        engine::Ref<engine::GameObject> mDynamicObjectRef;
        DynamicObjectType DynamicObjectTypeEnum() const { return mDynamicObjectType; }
        engine::Transform* OrgParent() const { return mOrgParent.Get(); }
        engine::GameObject* DynamicObjectRef() const { return mDynamicObjectRef.Get(); }
    };

    // The object that carries PropsPositionData. Without it the model has neither weapon props nor
    // pickable items.
    engine::Ref<engine::GameObject> _RightHandPropsParent;
    engine::TemplateRef _FPSHand;
    engine::Ref<engine::GameObject> _LeftHandParent;
    engine::Ref<engine::GameObject> _GoggleParent;
    engine::TemplateRef _UpgradeScreenFocusPointPrefab;
    // Filled once by LoadDynamicObjectContainer with at most one entry per kind, in the order
    // bracelet, melee, gun.
    engine::pool::Vector<DynamicObjectContainer> mDynamicObjectContainerList;  // pooled: made per copy
    engine::AssetRef _CharacterAvatar;

    engine::GameObject* PropsParent() const { return _RightHandPropsParent.Get(); }
    const engine::TemplateRef& FPSHandPrefab() const { return _FPSHand; }
    // Takes the reference by value and moves it in, so a caller may pass a temporary without a
    // further copy.
    void SetFPSHandPrefab(engine::TemplateRef t) { _FPSHand = std::move(t); }
    engine::GameObject* LeftHandParent() const { return _LeftHandParent.Get(); }
    engine::GameObject* GoggleParent() const { return _GoggleParent.Get(); }
    void SetGoggleParent(engine::GameObject* g) { _GoggleParent = g; }
    const engine::TemplateRef& UpgradeScreenFocusPointPrefab() const {
        return _UpgradeScreenFocusPointPrefab;
    }
    void SetUpgradeScreenFocusPointPrefab(engine::TemplateRef t) {
        _UpgradeScreenFocusPointPrefab = std::move(t);
    }
    const engine::AssetRef& GetAvatar() const { return _CharacterAvatar; }

    // Makes the bracelet, melee and gun props once (the first call; later calls do nothing).
    void LoadDynamicObjectContainer();
    // Null until the props are loaded, and for a type that has no prop. The object stays in this
    // component's list, so a borrower moves it and gives it back.
    engine::GameObject* GetDyniamicTypeOriginalObject(DynamicObjectType type_) const;
    // Pair this with GetBackToOriginalParent for the same type. Both reset the prop's local pose,
    // so an offset set by the borrower is not kept.
    void TakeOutFromOriginalParent(DynamicObjectType dynamicObjectType_, engine::Transform* newParent_);
    void GetBackToOriginalParent(DynamicObjectType dynamicObjecType_);
    // These two load the props if needed and may therefore be called before Start.
    void ActivateDynamicObject(DynamicObjectType type_);
    void DeactivateDynamicObject(DynamicObjectType type_);
    // The four calls below do nothing when the hero has no pickable table, and log an error when
    // the table has no attach point for the type.
    void ActivateThrowableObject(ThrowableType type_);
    void DeactivateThrowableObject(ThrowableType type_);
    void ActivateUtilityObject(UtilityType type_);
    void DeActivateUtilityObject(UtilityType type_);

    void Start() override;

private:
    PropsPositionData* Props() const;
    void ShowThrowable(ThrowableType type_, bool show);
    void ShowUtility(UtilityType type_, bool show);
    // Means that loading was attempted, not that it gave any props.
    bool mDynamicObjectsLoaded = false;
};

}  // namespace dt
