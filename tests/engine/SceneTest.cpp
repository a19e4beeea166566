/*
 * Checks loading, activating and unloading of scenes described in JSON. The fixture writes scene
 * files below the test data directory, offers that folder as a content source and advances frames
 * through a Driver. Probe components record their hooks in a shared trace, which shows what was
 * created or destroyed and in which order. Loads and unloads requested from SceneManager finish in
 * a later step, so tests step the driver before looking for the result.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/ContentSource.h"
#include "platform/engine/SceneManager.h"
#include "tests/engine/Probes.h"
#include "tests/support/Driver.h"
#include "tests/support/TestEnv.h"

using namespace engine;
using probes::Probe;
using probes::Trace;
using Strings = std::vector<std::string>;

// Scene files in a private content folder, offered through a content source.
class Scenes : public dttest::DtTest {
protected:
    Scenes() : driver(world) {
        probes::Reset();
        // Scene files name component types as text, so the probe types are registered before any
        // scene is loaded.
        ComponentRegistry::Register<Probe>();
        ComponentRegistry::Register<probes::EarlyProbe>();
        root = env.DataDir() + "/content";
        std::filesystem::create_directories(root + "/scenes");
        Content::AddSource(std::make_shared<FolderSource>(root));
    }
    ~Scenes() override {
        // The source is identified by its folder, so this must be the same string it was created
        // with. Left registered, it would go on offering these files to later tests.
        Content::RemoveSource(root);
        probes::Reset();
    }
    void Write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a load reads it.
        std::ofstream(root + "/scenes/" + name + ".json") << text;
    }
    // One root object carrying a probe labelled `label`.
    static std::string OneProbe(const std::string& object, const std::string& label) {
        // Both arguments are pasted in unescaped, so they must not contain quotes or backslashes.
        // The label is what the trace shows: "old" yields entries such as old.OnDestroy.
        return R"({"objects": [{"name": ")" + object + R"(", "components": [{"type": "Probe", "_label": ")" +
               label + R"("}]}]})";
    }
    std::string root;
    dttest::Driver driver;
};

TEST_F(Scenes, HookOrderAcrossASceneLoad) {
    Write("Level", R"({"objects": [
        {"name": "A", "components": [{"type": "Probe", "_label": "a"}],
         "children": [{"name": "B", "components": [{"type": "Probe", "_label": "b"}]}]},
        {"name": "C", "active": false, "components": [{"type": "Probe", "_label": "c"}]},
        {"name": "Save", "components": [{"type": "EarlyProbe", "_label": "save"}]}]})");
    ASSERT_TRUE(driver.LoadScene("Level"));
    // The expected trace holds a single round of FixedUpdate, which depends on this frame length.
    driver.SetDelta(0.02f);
    driver.Step();
    // Save stands last in the file, yet its EarlyProbe leads every phase; A then comes before its
    // child B. Awake and OnEnable run as a pair per object, while Start waits until all of them
    // are awake. The inactive C leaves no entry.
    EXPECT_EQ(Trace(), (Strings{"save.Awake", "save.OnEnable", "a.Awake", "a.OnEnable", "b.Awake",
                                "b.OnEnable", "save.Start", "a.Start", "b.Start", "save.FixedUpdate",
                                "a.FixedUpdate", "b.FixedUpdate", "save.Update", "a.Update", "b.Update",
                                "save.LateUpdate", "a.LateUpdate", "b.LateUpdate"}));
    EXPECT_EQ(SceneManager::GetActiveScene()->name, "Level");
    // The driver's lookup also sees inactive objects, so the two checks together show that C was
    // loaded but is off.
    EXPECT_NE(driver.Find("C"), nullptr);
    EXPECT_EQ(GameObject::Find("C"), nullptr);  // inactive
}

TEST_F(Scenes, AsyncLoadHoldsAtNinetyPercentThenActivatesAndDestroysNonPersistentObjects) {
    Write("Old", OneProbe("OldThing", "old"));
    Write("Menu", OneProbe("MenuThing", "menu"));
    ASSERT_TRUE(driver.LoadScene("Old"));
    GameObject* keeper = GameObject::Create("Keeper");
    DontDestroyOnLoad(keeper);
    Ref<GameObject> old = GameObject::Find("OldThing"), kept = keeper;

    auto op = SceneManager::LoadSceneAsync("Menu");
    ASSERT_TRUE(op);
    // Set before the first step, so the operation has no chance to activate the scene.
    op->allowSceneActivation = false;
    EXPECT_EQ(op->progress(), 0.f);
    // Three steps, not one, show that 0.9 is a hold and not a value passed on the way to 1. The
    // old scene stays in place meanwhile.
    for (int i = 0; i < 3; ++i) {
        driver.Step();
        EXPECT_FLOAT_EQ(op->progress(), 0.9f);
        EXPECT_FALSE(op->isDone());
    }
    EXPECT_TRUE(old);
    EXPECT_EQ(GameObject::Find("MenuThing"), nullptr);

    bool completed = false;
    op->completed.Add(this, [&](AsyncOperation*) { completed = true; });
    // With the hold lifted, a single step does the whole switch: it brings in the new scene,
    // destroys the old objects and calls completed.
    op->allowSceneActivation = true;
    driver.Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.f);
    EXPECT_TRUE(completed);
    EXPECT_FALSE(old);
    EXPECT_TRUE(kept);
    EXPECT_NE(GameObject::Find("MenuThing"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene(), op->scene());
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    // Keeper carries no probe, so its survival is read from kept, while the trace confirms that
    // just one probe was destroyed.
    EXPECT_EQ(probes::Only("OnDestroy"), (Strings{"old.OnDestroy"}));
}

TEST_F(Scenes, AHeldOperationHoldsTheOnesQueuedAfterIt) {
    Write("First", OneProbe("One", "one"));
    Write("Second", OneProbe("Two", "two"));
    auto first = SceneManager::LoadSceneAsync("First", LoadSceneMode::Additive);
    auto second = SceneManager::LoadSceneAsync("Second", LoadSceneMode::Additive);
    // The held operation stands at the head of the queue, so the second one stops at 0.9 too,
    // although its own activation is allowed.
    first->allowSceneActivation = false;
    driver.Step(2);
    EXPECT_FALSE(second->isDone());
    EXPECT_FLOAT_EQ(second->progress(), 0.9f);
    second->priority = 5;  // a higher priority goes first
    driver.Step();
    EXPECT_TRUE(second->isDone());
    EXPECT_FALSE(first->isDone());
}

TEST_F(Scenes, AdditiveLoadsUnloadAndTheActiveSceneRule) {
    Write("Base", OneProbe("BaseThing", "base"));
    Write("Extra", OneProbe("ExtraThing", "extra"));
    Write("More", OneProbe("MoreThing", "more"));
    driver.LoadScene("Base");
    SceneManager::LoadScene("Extra", LoadSceneMode::Additive);
    EXPECT_EQ(GameObject::Find("ExtraThing"), nullptr);  // a plain load completes in the next frame
    driver.Step();
    EXPECT_NE(GameObject::Find("ExtraThing"), nullptr);
    // The driver's load has finished when it returns, so no step is needed before the check.
    // Loading additively leaves the active scene as it was.
    driver.LoadScene("More", LoadSceneMode::Additive);
    EXPECT_EQ(SceneManager::GetActiveScene()->name, "Base");
    // Made active so that unloading it forces a new choice between Base and Extra.
    SceneManager::SetActiveScene(SceneManager::GetSceneByName("More"));

    auto op = SceneManager::UnloadSceneAsync("More");
    driver.Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(SceneManager::GetActiveScene()->name, "Base");  // the earliest loaded remaining scene
    EXPECT_EQ(GameObject::Find("MoreThing"), nullptr);
    SceneManager::UnloadSceneAsync("Base");
    driver.Step();
    EXPECT_EQ(SceneManager::GetActiveScene()->name, "Extra");
    // Extra is the only scene left, so the request is refused with a message and the count stays
    // at 1.
    SceneManager::UnloadSceneAsync("Extra");
    driver.Step();
    EXPECT_TRUE(logs().ContainsSubstring("Unloading the last loaded scene 'Extra' is not supported"));
    EXPECT_EQ(SceneManager::sceneCount(), 1);
}

TEST_F(Scenes, BuildIndexAndMissingScenes) {
    Write("Zero", OneProbe("Z", "z"));
    // The build index is the position in this list. Missing is listed but has no file, so being
    // listed must not be enough for a load to start.
    SceneManager::SetBuildScenes({"Zero", "Missing"});
    EXPECT_EQ(SceneManager::GetBuildIndex("Zero"), 0);
    SceneManager::LoadScene(0);
    driver.Step();
    EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex(), 0);
    EXPECT_EQ(SceneManager::LoadSceneAsync("Missing"), nullptr);
    EXPECT_TRUE(logs().ContainsSubstring("Scene 'Missing' couldn't be loaded"));
    // A name that climbs out of the scene folder gives null, just like a scene that does not
    // exist.
    EXPECT_EQ(SceneManager::LoadSceneAsync("../../etc/passwd"), nullptr);
}

TEST_F(Scenes, StartUpSceneOfTheGameLoads) {
    // With the private folder gone, StartUp has to come from the game's own content. The
    // destructor removes the same source again, so removal must accept one that is already gone.
    Content::RemoveSource(root);
    EXPECT_TRUE(driver.LoadScene("StartUp"));
    EXPECT_EQ(SceneManager::GetBuildIndex("StartUp"), 0);
    driver.Step(3);
    // The game's own objects (its types are not registered here) do not matter, only the scene.
    EXPECT_NE(SceneManager::GetSceneByName("StartUp"), nullptr);
}
