/*
 * Checks that a PickablePropsPositionData component turns its two lists of attach points into
 * lookup tables keyed by prop type. The single test builds an inactive object, fills both lists,
 * activates it and then queries the tables. Activation is the moment the tables are built, so the
 * lists must be complete before it.
 */
#include "data/HeroIndividualData.h"

#include <gtest/gtest.h>

#include "data/DataComponents.h"
#include "platform/engine/GameObject.h"
#include "tests/support/TestEnv.h"

using dt::PickablePropsPositionData;
using dt::ThrowableType;
using dt::UtilityType;

namespace {

class PickablePropsPositionData_ : public dttest::DtTest {
protected:
    // The fixture's constructor runs before the test body, so the component types are registered
    // by the time AddComponent asks for one.
    PickablePropsPositionData_() { dt::RegisterDataComponents(); }
};

TEST_F(PickablePropsPositionData_, AttachPointsByTypeTheFirstOfATypeKept) {
    engine::GameObject* hand = engine::GameObject::Create("Hand");
    // Inactive from the start, so that adding the component does not run Awake while both lists
    // are still empty.
    hand->SetActive(false);
    auto* table = hand->AddComponent<PickablePropsPositionData>();
    engine::Transform* bottle = engine::GameObject::Create("Bottle", hand->transform())->transform();
    engine::Transform* knife = engine::GameObject::Create("Knife", hand->transform())->transform();
    engine::Transform* second = engine::GameObject::Create("Second", hand->transform())->transform();
    engine::Transform* key = engine::GameObject::Create("Key", hand->transform())->transform();
    // Bottle is listed twice: three entries give two keys, the first transform stays and the
    // second is only logged.
    table->_ThrowablePropLocationList = {
        {bottle, ThrowableType::Bottle}, {knife, ThrowableType::Knife}, {second, ThrowableType::Bottle}};
    table->_UtilityPropLocationList = {{key, UtilityType::Key}};
    hand->SetActive(true);  // Awake fills the tables

    const auto& throwables = table->ThrowablePropDict();
    EXPECT_EQ(throwables.size(), 2u);
    ASSERT_NE(throwables.find(ThrowableType::Bottle), throwables.end());
    EXPECT_EQ(throwables.find(ThrowableType::Bottle)->second.Get(), bottle);
    EXPECT_EQ(throwables.find(ThrowableType::Knife)->second.Get(), knife);
    // A type that was not listed has no key at all, rather than a null entry.
    EXPECT_EQ(throwables.find(ThrowableType::Brick), throwables.end());
    EXPECT_TRUE(logs().ContainsSubstring("throwable type 0 listed twice"));
    const auto& utilities = table->UtilityPropDict();
    ASSERT_NE(utilities.find(UtilityType::Key), utilities.end());
    EXPECT_EQ(utilities.find(UtilityType::Key)->second.Get(), key);
    EXPECT_EQ(utilities.find(UtilityType::None), utilities.end());
}

}  // namespace
