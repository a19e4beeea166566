/*
 * Checks a component that sets the application's frame rate and, when its flag is set, moves its
 * object to the persistent scene and allows one such object. Holder builds each object inactive,
 * sets the flag and then activates it. The tests step a frame before looking at what was
 * destroyed.
 */
#include "core/DontDestroyOnLoad.h"
#include "platform/engine/app/Application.h"

#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "tests/support/TestEnv.h"

using dt::DontDestroyOnLoad;

namespace {

// An otherwise empty component that sits beside the tested one, to show that a duplicate loses its
// whole object and not just the one component.
struct HeldManagerProbe : engine::Component {
    ENGINE_COMPONENT(HeldManagerProbe, engine::Component)
};

class DontDestroyOnLoad_ : public dttest::DtTest {
protected:
    // Starting from -1 means that the 35 expected later can come only from the component.
    DontDestroyOnLoad_() { engine::Application::targetFrameRate = -1; }
    // A holder as a scene places it: the flag is set before the object's creation hooks run.
    engine::GameObject* Holder(const char* name, bool keep) {
        auto* go = engine::GameObject::Create(name);
        go->SetActive(false);
        go->AddComponent<DontDestroyOnLoad>()->_dontDestroyOnLoad = keep;
        go->AddComponent<HeldManagerProbe>();
        go->SetActive(true);
        return go;
    }
};

TEST_F(DontDestroyOnLoad_, FirstCopySurvivesALaterCopyDestroysItsObject) {
    engine::GameObject* first = Holder("Holder", true);
    EXPECT_EQ(engine::Application::targetFrameRate, 35);
    EXPECT_EQ(first->scene(), world.PersistentScene());

    engine::Ref<engine::GameObject> second = Holder("Holder", true);
    engine::Ref<HeldManagerProbe> secondManager = second->GetComponent<HeldManagerProbe>();
    world.Step(1.f / 30.f);
    EXPECT_FALSE(second);
    EXPECT_FALSE(secondManager);  // everything on the copy goes with it
    EXPECT_EQ(DontDestroyOnLoad::StoredInstance(), first->GetComponent<DontDestroyOnLoad>());
    EXPECT_EQ(first->scene(), world.PersistentScene());
}

TEST_F(DontDestroyOnLoad_, ClearFlagOnlySetsTheFrameRate) {
    engine::Ref<engine::GameObject> plain = Holder("Plain", false);
    EXPECT_EQ(engine::Application::targetFrameRate, 35);
    world.Step(1.f / 30.f);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->scene(), world.ActiveScene());
    // Without the flag the object is not stored either, so it cannot make a later holder count as
    // a duplicate.
    EXPECT_FALSE(DontDestroyOnLoad::StoredInstance());
}

}  // namespace
