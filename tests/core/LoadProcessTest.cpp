// Load processes over the engine's scene manager and bundle asset loads, stepped frame by frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/lumaro/BundleAssetLoadProcess.h"
#include "core/lumaro/GroupLoadProcess.h"
#include "core/lumaro/SceneLoadProcess.h"
#include "platform/engine/ContentSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/net/AssetBundle.h"
#include "tests/support/Driver.h"
#include "tests/support/TestEnv.h"

using namespace dt;
using engine::LoadSceneMode;

namespace {

// An engine operation whose progress the test sets.
class FakeOperation : public LoadOperation {
public:
    bool isDone() const override { return done; }
    float progress() const override { return value; }
    void SetAllowSceneActivation(bool a) override { allow = a; }
    void SetPriority(int p) override { priority = p; }
    bool done = false;
    float value = 0;
    bool allow = true;
    int priority = 0;
};

// Puts the fake operation in place before the base Start runs, so priority and activation chosen
// earlier can reach it. mOperation owns the operation; op_ only borrows it and is null until
// Start.
class FakeLoad : public LoadProcess {
public:
    void Start() override {
        auto op = std::make_unique<FakeOperation>();
        op_ = op.get();
        mOperation = std::move(op);
        LoadProcess::Start();
    }
    FakeOperation* op_ = nullptr;
};

}  // namespace

class LoadProcess_ : public dttest::DtTest {
protected:
    LoadProcess_() : driver(world) {
        // Each test gets a folder of small scene files, registered as a content source so that
        // scenes can be loaded by name. Every scene holds one object, such as EnvRoot in Env.
        root = env.DataDir() + "/content";
        std::filesystem::create_directories(root + "/scenes");
        engine::Content::AddSource(std::make_shared<engine::FolderSource>(root));
        for (const char* name : {"Env", "Hero", "Mission"})
            std::ofstream(root + "/scenes/" + name + ".json")
                << R"({"objects": [{"name": ")" << name << R"(Root"}]})";
    }
    // Content sources and loaded bundles are static, so they are removed here to keep them out of
    // the next test.
    ~LoadProcess_() override {
        engine::Content::RemoveSource(root);
        engine::AssetBundle::UnloadAllAssetBundles();
    }
    bool SceneLoaded(const std::string& name) {
        return engine::SceneManager::GetSceneByName(name) != nullptr;
    }

    std::string root;
    dttest::Driver driver;
};

TEST_F(LoadProcess_, BeforeStartNothingIsDoneOrLoaded) {
    BuildSceneLoadProcess scene("Env", LoadSceneMode::Additive);
    auto group = GroupLoadProcess::Create();
    group->Add(std::make_shared<BuildSceneLoadProcess>("Hero", LoadSceneMode::Additive));
    // The casts give both entries the common base type the list needs, so a single scene and a
    // group are held to the same rules before Start.
    for (LoadProcess* p : {static_cast<LoadProcess*>(&scene), static_cast<LoadProcess*>(group.get())}) {
        EXPECT_FALSE(p->IsStarted());
        EXPECT_FALSE(p->IsDone());
        EXPECT_FALSE(p->IsLoaded());
        EXPECT_EQ(p->Progress(), 0.f);
    }
    driver.Step(3);
    EXPECT_FALSE(SceneLoaded("Env")) << "nothing loads before Start";
}

TEST_F(LoadProcess_, HeldSceneLoadStopsLoadedAtOneUntilActivationIsAllowed) {
    BuildSceneLoadProcess scene("Env", LoadSceneMode::Additive);
    // Held before Start, so the load cannot activate in the frame that finishes reading it.
    scene.SetAllowSceneActivation(false);
    scene.Start();
    EXPECT_TRUE(scene.IsStarted());
    driver.Step();
    EXPECT_TRUE(scene.IsLoaded());
    // A held operation stops at 0.9, and Progress divides by that limit while activation is held:
    // 0.9 / 0.9 = 1.
    EXPECT_FLOAT_EQ(scene.Progress(), 1.f) << "0.9 of a held load is all there is to read";
    EXPECT_FALSE(scene.IsDone());
    driver.Step(3);
    EXPECT_FALSE(scene.IsDone());
    EXPECT_FALSE(SceneLoaded("Env"));
    scene.SetAllowSceneActivation(true);
    // Allowing activation does not finish the load on the spot; the scene appears during the next
    // frame.
    driver.Step();
    EXPECT_TRUE(scene.IsDone());
    EXPECT_FLOAT_EQ(scene.Progress(), 1.f);
    EXPECT_TRUE(SceneLoaded("Env"));
}

TEST_F(LoadProcess_, GroupAveragesHeldChildrenAndPassesSettingsOn) {
    auto group = GroupLoadProcess::Create();
    // A new group holds activation by default, unlike a plain operation, so its scenes wait until
    // the caller lets them go.
    EXPECT_FALSE(group->AllowSceneActivation());
    auto a = std::make_shared<FakeLoad>();
    auto b = std::make_shared<FakeLoad>();
    group->Add(a).Add(b);
    EXPECT_FALSE(a->AllowSceneActivation()) << "a child takes the group's held activation";
    // Set after the children were added and before Start, so the value must travel from the group
    // to each child and on to its operation.
    group->SetPriority(4);
    group->Start();
    EXPECT_TRUE(a->IsStarted() && b->IsStarted());
    EXPECT_EQ(a->op_->priority, 4);
    EXPECT_FALSE(b->op_->allow);
    a->op_->value = 0.45f;
    b->op_->value = 0.9f;
    // Each held child is scaled before averaging: 0.45 / 0.9 = 0.5 and 0.9 / 0.9 = 1, which
    // average to 0.75. The group is not loaded while one child is short of 0.9.
    EXPECT_FLOAT_EQ(group->Progress(), 0.75f);
    EXPECT_FALSE(group->IsLoaded());
    a->op_->value = 0.9f;
    EXPECT_TRUE(group->IsLoaded());
    // Both children are loaded, but neither operation reports done, so the group is not done
    // either.
    EXPECT_FALSE(group->IsDone());

    group->SetAllowSceneActivation(true);
    EXPECT_TRUE(a->op_->allow && b->op_->allow);
    // A child takes the group's setting at the time it is added, not the default the group began
    // with.
    auto late = std::make_shared<FakeLoad>();
    group->Add(late);
    EXPECT_TRUE(late->AllowSceneActivation()) << "added after activation was allowed";
    EXPECT_EQ(group->Priority(), 4);

    // An empty group counts as done and loaded without Start, so waiting on it ends at once. Its
    // progress is 0, so callers should test IsDone rather than wait for progress to reach 1.
    auto empty = GroupLoadProcess::Create();
    EXPECT_TRUE(empty->IsDone());
    EXPECT_TRUE(empty->IsLoaded());
    EXPECT_EQ(empty->Progress(), 0.f);
    EXPECT_EQ(empty->Priority(), 0);
}

// The phases a group load of three scenes goes through: started, all loaded and held, activated
// together, each step in its own frame.
TEST_F(LoadProcess_, GroupOfScenesActivatesTogether) {
    auto group = GroupLoadProcess::Create();
    for (const char* name : {"Env", "Hero", "Mission"})
        group->Add(std::make_shared<BuildSceneLoadProcess>(name, LoadSceneMode::Additive));
    group->SetAllowSceneActivation(false);
    struct Row {
        bool loaded, done;
        float progress;
        int scenes;
    };
    std::vector<Row> rows;
    // Takes a snapshot of the group and of how many of the three scenes exist, so the phases can
    // be compared as rows afterwards.
    auto record = [&] {
        int n = int(SceneLoaded("Env")) + int(SceneLoaded("Hero")) + int(SceneLoaded("Mission"));
        rows.push_back({group->IsLoaded(), group->IsDone(), group->Progress(), n});
    };
    group->Start();
    record();
    driver.Step();
    record();
    group->SetAllowSceneActivation(true);
    record();
    driver.Step();
    record();
    ASSERT_EQ(rows.size(), 4u);
    // Right after Start nothing has moved; one frame later all scenes are read and held. Allowing
    // activation makes progress drop from 1 to 0.9, because the division by 0.9 applies only to
    // held loads. One more frame activates all three scenes together.
    const Row expected[] = {
        {false, false, 0.f, 0}, {true, false, 1.f, 0}, {true, false, 0.9f, 0}, {true, true, 1.f, 3}};
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].loaded, expected[i].loaded) << i;
        EXPECT_EQ(rows[i].done, expected[i].done) << i;
        EXPECT_FLOAT_EQ(rows[i].progress, expected[i].progress) << i;
        EXPECT_EQ(rows[i].scenes, expected[i].scenes) << i;
    }
}

TEST_F(LoadProcess_, MissingSceneNeverCompletes) {
    BuildSceneLoadProcess scene("Nowhere", LoadSceneMode::Additive);
    scene.Start();
    // A scene that cannot be found reports no failure here, only progress 0 and not done. Code
    // that waits on IsDone alone would wait forever.
    driver.Step(3);
    EXPECT_FALSE(scene.IsDone());
    EXPECT_EQ(scene.Progress(), 0.f);
}

TEST_F(LoadProcess_, BundleProcessesTakeTheFirstAssetAndScene) {
    // The bundle holds one asset of each of three types, with the template added first, so both a
    // choice by order and a choice by type can be checked.
    engine::AssetBundleBuilder b;
    b.Add("templates/ChapterDB_Harbour.json", engine::AssetType::Template,
          std::string_view(R"({"objects": [{"name": "ChapterDB_Harbour"}]})"));
    b.Add("data/notes.json", engine::AssetType::Data, std::string_view("{}"));
    b.Add("scenes/Env_Harbour.json", engine::AssetType::Scene,
          std::string_view(R"({"objects": [{"name": "Harbour"}]})"));
    auto bundle = engine::AssetBundle::LoadFromMemory(b.Build(), "chapter2db");
    ASSERT_TRUE(bundle);

    // No asset type is asked for, so the first asset is taken, and its name is given without
    // folder or extension.
    ActualBundleAssetLoadProcess first(bundle, "", std::nullopt);
    EXPECT_EQ(first.AssetName(), "ChapterDB_Harbour");
    EXPECT_EQ(first.GetGameObjectFromAsset(), nullptr) << "nothing before it is done";
    first.Start();
    // Even a bundle already in memory needs a frame to deliver the asset, so the process is not
    // done directly after Start.
    EXPECT_FALSE(first.IsDone());
    driver.Step();
    ASSERT_TRUE(first.IsDone());
    EXPECT_TRUE(first.GetAsset(engine::AssetType::Template));
    // The type must match the loaded asset: this one is a template, so asking for data gives
    // nothing.
    EXPECT_FALSE(first.GetAsset(engine::AssetType::Data));
    // The result is a new active object in the world, not the template itself, hence the "(Clone)"
    // in its name.
    engine::GameObject* copy = first.GetGameObjectFromAsset();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "ChapterDB_Harbour(Clone)");
    EXPECT_TRUE(copy->activeInHierarchy());

    ActualBundleAssetLoadProcess data(bundle, "notes", engine::AssetType::Data);
    data.Start();
    driver.Step();
    ASSERT_TRUE(data.IsDone());
    // The load itself succeeded, but a data asset cannot be instantiated. The caller gets null and
    // a log line, so the pointer has to be checked even after IsDone.
    EXPECT_EQ(data.GetGameObjectFromAsset(), nullptr);
    EXPECT_TRUE(logs().ContainsSubstring("is not a loaded object template"));

    // The scene manager finds a bundle scene only through a content source (the bank adds one).
    ActualBundleSceneLoadProcess scene(bundle, "", LoadSceneMode::Additive);
    // The process is not started; only the choice of the bundle's scene is checked, and the name
    // is known before Start.
    EXPECT_EQ(scene.SceneName(), "Env_Harbour");

    ActualBundleAssetLoadProcess none(std::shared_ptr<engine::AssetBundle>(), "", std::nullopt);
    // Starting without a bundle must not crash. As with a missing scene, the process simply stays
    // unfinished.
    none.Start();
    driver.Step();
    EXPECT_FALSE(none.IsDone()) << "no bundle, no load: it never completes";
}
