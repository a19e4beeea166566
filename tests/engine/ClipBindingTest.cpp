/*
 * Drives Animator with clips built as JSON in the tests and checks what reaches the scene: bone
 * rotations and positions, interface properties, events and curve fields of templates. A typical
 * test builds a bone hierarchy with Rig, wraps a clip in a one-state graph, attaches it with
 * Animate and then advances time, either through Animator::Update or through whole world frames.
 * Clip paths name bones relative to the animator's object, and an avatar can map those names to a
 * model's own. Clips, avatars and controllers live in static libraries, which SetUp empties so
 * that entries from one test are not found by the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Maths.h"
#include "platform/engine/Templates.h"
#include "platform/engine/World.h"
#include "platform/engine/anim/AnimationClip.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/anim/AnimatorControllerLibrary.h"
#include "platform/engine/anim/Avatar.h"
#include "platform/engine/graphics/Camera.h"
#include "platform/engine/graphics/MeshRenderer.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "tests/support/Driver.h"
#include "tests/support/TestEnv.h"

using engine::AnimationClip;
using engine::AnimationCurve;
using engine::Animator;
using engine::AnimatorController;
using engine::GameObject;
using engine::Transform;
using nlohmann::json;
namespace Quaternion = engine::Quaternion;

namespace {

class ModelEvents : public engine::Component {
    ENGINE_COMPONENT(ModelEvents, engine::Component)
    static void Reflect(engine::TypeBuilder<ModelEvents>& t) { t.Message("cbStep", &ModelEvents::cbStep); }
    void cbStep(int n) { steps.push_back(n); }
    std::vector<int> steps;
};

// Gives the template test one single curve and one list of curves to fill. The strings passed to
// t.Field are the keys used in the template text.
class CurveHolder : public engine::Component {
    ENGINE_COMPONENT(CurveHolder, engine::Component)
    static void Reflect(engine::TypeBuilder<CurveHolder>& t) {
        t.Field("_AnimationData", &CurveHolder::_AnimationData);
        t.Field("_AnimationDataX", &CurveHolder::_AnimationDataX);
    }
    AnimationCurve _AnimationData;
    std::vector<AnimationCurve> _AnimationDataX;
};

// Each key is given as time, value, inTangent, outTangent. Tangents are slopes in value per
// second, so a 60 on a rotation channel means 60 degrees per second.
json Keys(std::initializer_list<std::array<float, 4>> keys) {
    json out = json::array();
    for (const auto& k : keys)
        out.push_back({{"time", k[0]}, {"value", k[1]}, {"inTangent", k[2]}, {"outTangent", k[3]}});
    return {{"keys", out}};
}
// A single key holds its value at whatever time the curve is read.
json Const(float v) {
    return Keys({{0, v, 0, 0}});
}

// The channels are Euler angles in degrees, one curve for each axis. A test that wants an axis
// left without a curve writes the entry by hand, since this helper fills in all three.
json Rotation(const std::string& path, json x, json y, json z) {
    return {{"path", path}, {"property", "localRotation"}, {"x", x}, {"y", y}, {"z", z}};
}

// length and the times in events are in seconds; without events the clip gets an empty array, not
// null.
json Clip(float length, bool loop, json curves, json events = json::array()) {
    return {{"length", length}, {"loop", loop}, {"curves", curves}, {"events", events}};
}

// The angle between two rotations, in degrees.
float AngleBetween(const glm::quat& a, const glm::quat& b) {
    // q and -q are the same rotation, hence the absolute value. Rounding can push the dot product
    // slightly above 1, where acos would give NaN, hence the limit.
    float d = std::min(1.0f, std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))));
    // The dot product is the cosine of half the angle: 0.924 gives acos = 22.5 degrees, and so 45.
    return glm::degrees(2.0f * std::acos(d));
}

class ClipBinding : public dttest::DtTest {
protected:
    // The component types have to be registered before a test adds an Animator, and leftovers in
    // the libraries would otherwise answer to names reused here.
    void SetUp() override {
        engine::RegisterAnimatorComponents();
        engine::AnimatorControllerLibrary::Clear();
        engine::ClipLibrary::Clear();
        engine::AvatarLibrary::Clear();
    }
    void TearDown() override {
        engine::ClipLibrary::Clear();
        engine::AvatarLibrary::Clear();
    }

    // A rig: root with the animator and a chain Hips/Spine/ArmL, plus an untouched Head.
    GameObject* Rig(const std::string& name, const std::string& prefix = "") {
        // The prefix goes on the bones but not on the root: Rig("MaleModel", "M_") gives MaleModel
        // with M_Hips/M_Spine/M_ArmL below it, so paths looked up from the root must carry it.
        GameObject* root = GameObject::Create(name);
        GameObject* hips = GameObject::Create(prefix + "Hips");
        hips->transform()->SetParent(root->transform(), false);
        GameObject* spine = GameObject::Create(prefix + "Spine");
        spine->transform()->SetParent(hips->transform(), false);
        GameObject* arm = GameObject::Create(prefix + "ArmL");
        arm->transform()->SetParent(spine->transform(), false);
        GameObject* head = GameObject::Create(prefix + "Head");
        head->transform()->SetParent(spine->transform(), false);
        return root;
    }
    // The graph goes in as soon as the component exists; the model may still be absent, since some
    // tests attach bones or an avatar only afterwards.
    Animator* Animate(GameObject* go, const json& graph) {
        auto* a = go->AddComponent<Animator>();
        a->SetController(AnimatorController::FromJson(graph));
        return a;
    }
    // Advances the whole world, unlike a direct Animator::Update, which the pose tests use to
    // control one animator's time exactly.
    void Frames(int n, float dt) {
        for (int i = 0; i < n; ++i) world.Step(dt);
    }
};

}  // namespace

TEST_F(ClipBinding, BoneRotationAtHalfTheClipMatchesTheHermiteValue) {
    // x: 0 -> 60 over 2 s, leaving at 60 deg/s and arriving flat. At s = 0.5:
    // h10 * m0 + h01 * 60 = 0.125 * (60 * 2) + 0.5 * 60 = 45 degrees.
    json clip = Clip(2, true,
                     {Rotation("Hips/Spine/ArmL", Keys({{0, 0, 0, 60}, {2, 60, 0, 0}}), Const(0), Const(0))});
    json graph = {{"states", {{{"name", "Walk"}, {"clip", clip}}}}};
    GameObject* rig = Rig("Hero");
    Animator* a = Animate(rig, graph);
    Transform* arm = rig->transform()->Find("Hips/Spine/ArmL");
    Transform* head = rig->transform()->Find("Hips/Spine/Head");
    head->SetLocalEulerAngles({0, 0, 12});
    // A step of zero enters the first state without using up clip time. The four quarter seconds
    // that follow are then 1 s of a 2 s clip, which is the 0.5 checked below.
    a->Update(0);
    for (int i = 0; i < 4; ++i) a->Update(0.25f);
    ASSERT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
    EXPECT_LT(AngleBetween(arm->localRotation(), Quaternion::Euler(45, 0, 0)), 0.01f);
    // A bone without a curve is left alone.
    EXPECT_LT(AngleBetween(head->localRotation(), Quaternion::Euler(0, 0, 12)), 0.01f);
}

TEST_F(ClipBinding, ChannelsWithoutACurveHoldTheirAnglesExactlyOverManyLoops) {
    // Only x moves; the arm's resting y and z must not creep by rounding from frame to frame, so
    // the same clip time gives the same rotation, bit for bit, a thousand loops later.
    json clip = Clip(1, true,
                     {{{"path", "Hips/Spine/ArmL"},
                       {"property", "localRotation"},
                       {"x", Keys({{0, -40, 0, 0}, {0.5f, 70, 0, 0}, {1, -40, 0, 0}})}}});
    json graph = {{"states", {{{"name", "Swing"}, {"clip", clip}}}}};
    GameObject* rig = Rig("Hero");
    Transform* arm = rig->transform()->Find("Hips/Spine/ArmL");
    // y and z get no curve, so these two angles are what the animator has to preserve; x is
    // overwritten by the clip.
    arm->SetLocalEulerAngles({0, 35, 110});
    Animator* a = Animate(rig, graph);
    a->Update(0);
    a->Update(0.25f);  // time steps of a quarter loop land on the same clip times exactly
    const glm::quat first = arm->localRotation();
    // 4000 steps of 0.25 s are 1000 full loops, so the clip is back at 0.25, where first was
    // taken.
    for (int i = 0; i < 4000; ++i) a->Update(0.25f);
    const glm::quat later = arm->localRotation();
    // Compares exactly on purpose: a tolerance would hide a small drift in each loop.
    EXPECT_EQ(later.x, first.x);
    EXPECT_EQ(later.y, first.y);
    EXPECT_EQ(later.z, first.z);
    EXPECT_EQ(later.w, first.w);
    glm::vec3 e = arm->localEulerAngles();
    EXPECT_NEAR(e.y, 35, 1e-3);
    EXPECT_NEAR(e.z, 110, 1e-3);
    // A rotation set from outside is read back as it stands.
    arm->SetLocalEulerAngles({0, 10, 20});
    // The animator must take up the new y and z of 10 and 20 and not bring back the 35 and 110 it
    // kept until now, while x goes on following the clip.
    a->Update(0.25f);
    e = arm->localEulerAngles();
    EXPECT_NEAR(e.y, 10, 1e-3);
    EXPECT_NEAR(e.z, 20, 1e-3);
}

TEST_F(ClipBinding, ABoneNamedTwiceInAClipTakesBothCurvesAsOneNamedOnce) {
    // Split: x and z in two entries for the same bone; Whole: both in one. Same pose, bit for bit.
    json x = Keys({{0, 10, 0, 40}, {1, 50, 0, 0}}), z = Keys({{0, -20, 0, 0}, {1, 30, 10, 0}});
    json split = Clip(
        1, true,
        {{{"path", "Hips"}, {"property", "localRotation"}, {"x", x}},
         {{"path", "Hips"}, {"property", "localRotation"}, {"z", z}},
         {{"path", "Hips/Spine"}, {"property", "localPosition"}, {"y", Keys({{0, 1, 0, 0}, {1, 2, 0, 0}})}}});
    json whole = Clip(
        1, true,
        {{{"path", "Hips"}, {"property", "localRotation"}, {"x", x}, {"z", z}},
         {{"path", "Hips/Spine"}, {"property", "localPosition"}, {"y", Keys({{0, 1, 0, 0}, {1, 2, 0, 0}})}}});
    GameObject* a = Rig("A");
    GameObject* b = Rig("B");
    for (GameObject* rig : {a, b}) {
        // These values lie on channels without a curve: y of the rotation, x and z of the
        // position. If the second entry for Hips started again from a different pose than the
        // first, the two rigs would differ.
        rig->transform()->Find("Hips")->SetLocalEulerAngles({0, 25, 0});
        rig->transform()->Find("Hips/Spine")->SetLocalPosition({0.5f, 0, -1});
    }
    Animator* splitAnim = Animate(a, {{"states", {{{"name", "S"}, {"clip", split}}}}});
    Animator* wholeAnim = Animate(b, {{"states", {{{"name", "S"}, {"clip", whole}}}}});
    splitAnim->Update(0);
    wholeAnim->Update(0);
    // Seven steps of 0.15 s make 1.05 s, so the last one wraps past the end of the 1 s loop and
    // the comparison covers that too.
    for (int i = 0; i < 7; ++i) {
        splitAnim->Update(0.15f);
        wholeAnim->Update(0.15f);
        SCOPED_TRACE(i);
        const glm::quat qa = a->transform()->Find("Hips")->localRotation();
        const glm::quat qb = b->transform()->Find("Hips")->localRotation();
        EXPECT_TRUE(qa.x == qb.x && qa.y == qb.y && qa.z == qb.z && qa.w == qb.w);
        EXPECT_EQ(a->transform()->Find("Hips/Spine")->localPosition(),
                  b->transform()->Find("Hips/Spine")->localPosition());
    }
    const glm::vec3 e = a->transform()->Find("Hips")->localEulerAngles();
    EXPECT_NEAR(e.y, 25, 1e-3);
    // Position x has no curve, so it must still be exactly the 0.5 set at the start, not merely
    // close to it.
    EXPECT_EQ(a->transform()->Find("Hips/Spine")->localPosition().x, 0.5f);
}

TEST_F(ClipBinding, CrossFadeHalfwayIsTheSlerpMidpointAndSpeedZeroHolds) {
    json idle = Clip(1, true, {Rotation("Hips", Const(0), Const(0), Const(0))});
    json turn = Clip(1, true,
                     {Rotation("Hips", Const(0), Const(90), Const(0)),
                      {{"path", "Hips"}, {"property", "localPosition"}, {"y", Const(2)}}});
    // The transition lasts 0.25 s, so the step of 0.125 s below lands exactly halfway.
    json go = {{"to", "Turn"}, {"duration", 0.25}, {"conditions", {{{"parameter", "Go"}, {"mode", "if"}}}}};
    json states = json::array();
    states.push_back({{"name", "Idle"}, {"clip", idle}, {"transitions", json::array({go})}});
    states.push_back({{"name", "Turn"}, {"clip", turn}});
    json graph = {{"parameters", {{{"name", "Go"}, {"type", "trigger"}}}}, {"states", states}};
    GameObject* rig = Rig("Hero");
    Animator* a = Animate(rig, graph);
    Transform* hips = rig->transform()->Find("Hips");
    // Idle has no position curve, so this y of 1 is the value Turn's 2 blends from: (1 + 2) / 2 =
    // 1.5.
    hips->SetLocalPosition({0, 1, 0});
    a->Update(0.1f);
    a->SetTrigger("Go");
    a->Update(0.1f);  // the transition starts at the end of this step
    ASSERT_TRUE(a->IsInTransition(0));
    a->Update(0.125f);
    ASSERT_FLOAT_EQ(a->GetAnimatorTransitionInfo(0).normalizedTime, 0.5f);
    glm::quat mid = Quaternion::Slerp(Quaternion::Euler(0, 0, 0), Quaternion::Euler(0, 90, 0), 0.5f);
    EXPECT_LT(AngleBetween(hips->localRotation(), mid), 0.01f);
    EXPECT_LT(AngleBetween(hips->localRotation(), Quaternion::Euler(0, 45, 0)), 0.01f);
    // Only the next clip moves the position: it blends from where the bone stood.
    EXPECT_NEAR(hips->localPosition().y, 1.5f, 1e-4f);

    a->speed = 0;
    glm::quat held = hips->localRotation();
    // One second passes, four times the length of the transition. At speed 0 neither the blend nor
    // the pose may move.
    for (int i = 0; i < 10; ++i) a->Update(0.1f);
    EXPECT_TRUE(a->IsInTransition(0));
    EXPECT_LT(AngleBetween(hips->localRotation(), held), 1e-3f);
    a->speed = 1;
    // The transition still needs 0.125 s, so a step of 0.2 s finishes it and leaves Turn alone at
    // 90 degrees.
    a->Update(0.2f);
    EXPECT_FALSE(a->IsInTransition(0));
    EXPECT_LT(AngleBetween(hips->localRotation(), Quaternion::Euler(0, 90, 0)), 0.01f);
}

TEST_F(ClipBinding, CycleOffsetStartsTheClipPartWay) {
    // x: 0 -> 40 over 1 s at 40 deg/s both ends. At s = 0.5: 0.125 * 40 + 0.5 * 40 - 0.125 * 40 = 20.
    json clip = Clip(1, true, {Rotation("Hips", Keys({{0, 0, 0, 40}, {1, 40, 40, 0}}), Const(0), Const(0))});
    json walk = {{"name", "Walk"}, {"clip", clip}, {"cycleOffset", 0.5}};
    json walkByParameter = {{"name", "WalkP"}, {"clip", clip}, {"cycleOffsetParameter", "CycleOffset"}};
    json graph = {{"parameters", {{{"name", "CycleOffset"}, {"type", "float"}}}},
                  {"states", {walk, walkByParameter}}};
    GameObject* rig = Rig("Npc");
    Transform* hips = rig->transform()->Find("Hips");
    Animator* a = Animate(rig, graph);
    // No time has passed yet, so the 20 degrees come from the offset alone.
    a->Update(0);
    EXPECT_LT(AngleBetween(hips->localRotation(), Quaternion::Euler(20, 0, 0)), 0.01f);
    // The parameter is read when the state starts.
    a->SetFloat("CycleOffset", 0.25f);
    a->Play("WalkP");
    // The new state starts at its offset and then moves by a millionth of a second, about 0.00004
    // degrees here, far inside the tolerance of 0.01.
    a->Update(1e-6f);
    // s = 0.25: h10 * 40 + h01 * 40 + h11 * 40 = 5.625 + 6.25 - 1.875 = 10.
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("WalkP"));
    EXPECT_LT(AngleBetween(hips->localRotation(), Quaternion::Euler(10, 0, 0)), 0.01f);
}

TEST_F(ClipBinding, OneGraphDrivesAMaleAndAFemaleModelByAvatar) {
    // Neither map lists Spine, although the clip's path runs through it and the models call it
    // M_Spine and F_Spine. Binding still has to reach the arm through the entry for ArmL.
    engine::AvatarLibrary::Add(
        "Male", engine::Avatar::FromJson({{"bones", {{"Hips", "M_Hips"}, {"ArmL", "M_ArmL"}}}}, "Male"));
    engine::AvatarLibrary::Add(
        "Female", engine::Avatar::FromJson({{"bones", {{"Hips", "F_Hips"}, {"ArmL", "F_ArmL"}}}}, "Female"));
    json clip = Clip(1, true, {Rotation("Hips/Spine/ArmL", Const(0), Const(0), Const(30))});
    // The animator sits on an object without bones of its own; models are hung below it later and
    // exchanged while the animator and its graph stay.
    GameObject* rig = GameObject::Create("HeroRig");
    Animator* a = Animate(rig, {{"states", {{{"name", "Idle"}, {"clip", clip}}}}});
    GameObject* male = Rig("MaleModel", "M_");
    male->transform()->SetParent(rig->transform(), false);
    a->SetAvatar("Male");
    Frames(2, 1 / 60.f);
    Transform* maleArm = male->transform()->Find("M_Hips/M_Spine/M_ArmL");
    EXPECT_LT(AngleBetween(maleArm->localRotation(), Quaternion::Euler(0, 0, 30)), 0.01f);

    // Swap the model and the avatar: the same graph drives the female bones.
    GameObject* female = Rig("FemaleModel", "F_");
    female->transform()->SetParent(rig->transform(), false);
    // The old model goes before the avatar changes, so the binding made for it has to be dropped
    // and rebuilt on the F_ bones.
    engine::Destroy(male);
    a->SetAvatar("Female");
    Frames(2, 1 / 60.f);
    Transform* femaleArm = female->transform()->Find("F_Hips/F_Spine/F_ArmL");
    EXPECT_LT(AngleBetween(femaleArm->localRotation(), Quaternion::Euler(0, 0, 30)), 0.01f);

    // A model swapped while the rig is off binds when it comes back on.
    rig->SetActive(false);
    engine::Destroy(female);
    // SetAvatar is not called again for this model: the avatar is still "Female", and switching
    // the rig back on alone must lead to the new bones.
    GameObject* second = Rig("FemaleModel2", "F_");
    second->transform()->SetParent(rig->transform(), false);
    Frames(1, 1 / 60.f);
    rig->SetActive(true);
    Frames(2, 1 / 60.f);
    Transform* secondArm = second->transform()->Find("F_Hips/F_Spine/F_ArmL");
    EXPECT_LT(AngleBetween(secondArm->localRotation(), Quaternion::Euler(0, 0, 30)), 0.01f);
}

TEST_F(ClipBinding, ClipEventReachesTheReceiverOnTheModel) {
    json events = {{{"time", 0.5}, {"function", "cbStep"}, {"int", 3}}};
    json clip = Clip(1, true, {Rotation("Hips", Const(0), Const(10), Const(0))}, events);
    GameObject* rig = GameObject::Create("HeroRig");
    Animator* a = Animate(rig, {{"states", {{{"name", "Walk"}, {"clip", clip}}}}});
    // The avatar has no bone map and is set while the rig still has no model, so the Hips attached
    // below has to be found afterwards under its own name.
    a->SetAvatar(engine::Avatar::FromJson(json::object(), "Plain"));
    GameObject* model = Rig("Model");
    model->transform()->SetParent(rig->transform(), false);
    // The receiver sits on the model, one level below the animator's object, so the event has to
    // travel further than the object that plays the clip.
    auto* receiver = model->AddComponent<ModelEvents>();
    // 40 frames of 1/60 s are 0.67 s: past the event at 0.5 s, but short of its second time at 1.5
    // s in the looping clip. One call is therefore expected.
    Frames(40, 1 / 60.f);
    EXPECT_EQ(receiver->steps, std::vector<int>{3});
    EXPECT_FALSE(logs().ContainsSubstring("has no receiver"));
}

TEST_F(ClipBinding, InterfacePropertiesFollowTheirCurves) {
    json curves = {
        {{"path", "Panel"}, {"property", "alpha"}, {"value", Keys({{0, 0, 0, 0}, {1, 1, 0, 0}})}},
        {{"path", "Panel/Bar"}, {"property", "fillAmount"}, {"value", Const(0.25f)}},
        {{"path", "Panel/Bar"}, {"property", "color"}, {"r", Const(0.5f)}, {"a", Const(0.75f)}},
        {{"path", "Panel"}, {"property", "anchoredPosition"}, {"x", Const(40)}},
        {{"path", "Panel"}, {"property", "sizeDelta"}, {"y", Const(80)}},
        {{"path", "Panel/Badge"}, {"property", "active"}, {"value", Const(0)}},
    };
    GameObject* screen = GameObject::Create("Screen");
    auto element = [&](const std::string& name, Transform* parent) {
        GameObject* g = GameObject::Create(name);
        // The RectTransform is added before transform() is asked for, because it takes the place
        // of the object's transform; the static_cast further down relies on that.
        g->AddComponent<engine::ui::RectTransform>();
        g->transform()->SetParent(parent, false);
        return g;
    };
    GameObject* panel = element("Panel", screen->transform());
    auto* group = panel->AddComponent<engine::ui::CanvasGroup>();
    auto* bar = element("Bar", panel->transform())->AddComponent<engine::ui::Image>();
    GameObject* badge = element("Badge", panel->transform());
    auto* rt = static_cast<engine::ui::RectTransform*>(panel->transform());
    // Each property gets a curve for one axis only. The other axis has to keep the value set here:
    // 6 for the position's y and 100 for the width.
    rt->SetAnchoredPosition({5, 6});
    rt->SetSizeDelta({100, 50});
    Animator* a = Animate(screen, {{"states", {{{"name", "Enter"}, {"clip", Clip(1, false, curves)}}}}});
    a->Update(0);
    a->Update(0.5f);
    // The alpha curve goes from 0 to 1 with flat tangents, so the middle of the clip gives 0.5.
    EXPECT_NEAR(group->alpha(), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.25f);
    EXPECT_FLOAT_EQ(bar->color.r, 0.5f);
    EXPECT_FLOAT_EQ(bar->color.g, 1.0f);  // no curve: kept
    EXPECT_FLOAT_EQ(bar->color.a, 0.75f);
    EXPECT_EQ(rt->anchoredPosition(), glm::vec2(40, 6));
    EXPECT_EQ(rt->sizeDelta(), glm::vec2(100, 80));
    // The curve's constant 0 on "active" switches the whole object off, not just a component.
    EXPECT_FALSE(badge->activeSelf());
}

TEST_F(ClipBinding, CullingSkipsSamplingWhileNoCameraSees) {
    json clip = Clip(1, true, {Rotation("Hips", Const(0), Const(50), Const(0))});
    json graph = {{"states", {{{"name", "Walk"}, {"clip", clip}}}}};
    GameObject* rig = Rig("Npc");
    rig->transform()->Find("Hips")->gameObject()->AddComponent<engine::MeshRenderer>();
    Animator* a = Animate(rig, graph);
    // This mode skips writing the bones while nothing sees the rig but keeps state time running.
    // The checks after three frames without a camera show both halves.
    a->cullingMode = engine::AnimatorCullingMode::CullUpdateTransforms;
    Transform* hips = rig->transform()->Find("Hips");
    Frames(3, 1 / 60.f);
    EXPECT_FALSE(a->IsSeenByCamera());
    // glm::quat takes w first, so this is the identity: the bone has not been touched.
    EXPECT_LT(AngleBetween(hips->localRotation(), glm::quat(1, 0, 0, 0)), 1e-3f);
    EXPECT_GT(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);  // the graph still runs

    GameObject* cam = GameObject::Create("Camera");
    cam->AddComponent<engine::Camera>();
    // An unrotated camera looks along +z, so from z = -10 it faces the rig at the origin. A single
    // frame must then be enough to bring the pose up to date.
    cam->transform()->SetPosition({0, 0, -10});
    Frames(1, 1 / 60.f);
    EXPECT_TRUE(a->IsSeenByCamera());
    EXPECT_LT(AngleBetween(hips->localRotation(), Quaternion::Euler(0, 50, 0)), 0.01f);

    // Looking away: CullCompletely stops the graph as well.
    cam->transform()->SetEulerAngles({0, 180, 0});
    a->cullingMode = engine::AnimatorCullingMode::CullCompletely;
    // Taken before the camera's turn has been through a frame, so the comparison below also fails
    // if the graph moves on once more in the first of the three.
    float before = a->GetCurrentAnimatorStateInfo(0).normalizedTime;
    Frames(3, 1 / 60.f);
    EXPECT_FALSE(a->IsSeenByCamera());
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, before);
}

TEST_F(ClipBinding, ClipContentSkipsBadCurvesAndNamesItsState) {
    // Of the three curves the first is good, the second names an unknown property and the third
    // has a key whose time is text. Bad ones must be dropped singly, with a log line, while the
    // clip itself still loads.
    json clip = {
        {"length", 0.5},
        {"loop", true},
        {"curves",
         {Rotation("Hips", Const(1), Const(2), Const(3)),
          {{"path", "Hips"}, {"property", "wobble"}, {"x", Const(1)}},
          {{"path", "Hips"}, {"property", "localPosition"}, {"x", {{"keys", {{{"time", "soon"}}}}}}}}},
        {"events", {{{"time", 0.25}, {"function", "cbStep"}}}}};
    engine::ClipLibrary::Add("Wave", AnimationClip::FromJson(clip, "Wave"));
    auto c = engine::ClipLibrary::Load("Wave");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->curves.size(), 1u);
    EXPECT_TRUE(logs().ContainsSubstring("curve 1 has no known property"));
    EXPECT_TRUE(logs().ContainsSubstring("curve key 0 is malformed"));
    // The state names its clip with a string here, where other tests put the clip object inline.
    // The clip therefore has to be in ClipLibrary before the graph is parsed, so that the state
    // can take length, loop and events from it.
    auto graph = AnimatorController::FromJson({{"states", {{{"name", "Wave"}, {"clip", "Wave"}}}}});
    ASSERT_NE(graph, nullptr);
    EXPECT_FLOAT_EQ(graph->states[0].length, 0.5f);  // from the clip
    EXPECT_TRUE(graph->states[0].loop);
    ASSERT_EQ(graph->states[0].events.size(), 1u);
    // Clip names are plain asset names, not paths, so one with a slash and ".." gives null and a
    // log line.
    EXPECT_EQ(engine::ClipLibrary::Load("../x"), nullptr);
    EXPECT_TRUE(logs().ContainsSubstring("Clip name '../x' is not a plain asset name"));
}

TEST_F(ClipBinding, TemplateCurveFieldsEvaluateOnTheTemplateAndOnACopy) {
    // The template text refers to the component by its type name, so the type has to be registered
    // before Load.
    engine::ComponentRegistry::Register<CurveHolder>();
    // Covers both spellings of a curve: an object with "keys" and optional wrap modes, and a bare
    // array of keys. The list mixes the two. Tangents left out count as 0, which the worked values
    // below depend on.
    const char* text = R"({"objects": [{"name": "Sway", "components": [{"type": "CurveHolder",
        "_AnimationData": {"keys": [{"time": 0, "value": 0, "outTangent": 2}, {"time": 1, "value": 1}]},
        "_AnimationDataX": [[{"time": 0, "value": 4}, {"time": 1, "value": 8, "inTangent": 4}],
                            {"keys": [{"time": 0, "value": 1}], "postWrapMode": "loop"}]}]}]})";
    GameObject* proto = engine::Templates::Load("PfSway", text, "PfSway");
    ASSERT_NE(proto, nullptr);
    GameObject* copy = engine::Instantiate(engine::TemplateRef{"PfSway"});
    ASSERT_NE(copy, nullptr);
    // The same checks on both objects show that the curves are read into the template and also
    // survive the copying done by Instantiate.
    for (GameObject* g : {proto, copy}) {
        auto* h = g->GetComponent<CurveHolder>();
        ASSERT_NE(h, nullptr);
        // m0 = 2: h10(0.5) * 2 + h01(0.5) * 1 = 0.25 + 0.5.
        EXPECT_FLOAT_EQ(h->_AnimationData.Evaluate(0), 0.0f);
        EXPECT_FLOAT_EQ(h->_AnimationData.Evaluate(0.5f), 0.75f);
        EXPECT_FLOAT_EQ(h->_AnimationData.Evaluate(1), 1.0f);
        ASSERT_EQ(h->_AnimationDataX.size(), 2u);
        // 0.5 * 4 + 0.5 * 8 + h11(0.5) * 4 = 6 - 0.5.
        EXPECT_FLOAT_EQ(h->_AnimationDataX[0].Evaluate(0.5f), 5.5f);
        EXPECT_FLOAT_EQ(h->_AnimationDataX[0].Evaluate(1), 8.0f);
        // One key at value 1 with a looping wrap mode still gives 1 away from the key's own time.
        EXPECT_FLOAT_EQ(h->_AnimationDataX[1].Evaluate(0.5f), 1.0f);
    }

    // A malformed key list is a content line; the field keeps its default.
    logs().Clear();
    // The key has a time but no value. The object must still load, with an empty curve in that
    // field.
    GameObject* bad =
        engine::Templates::Load("PfBad", R"({"objects": [{"name": "B", "components": [{"type": "CurveHolder",
        "_AnimationData": [{"time": 0}]}]}]})",
                                "PfBad");
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->GetComponent<CurveHolder>()->_AnimationData.length(), 0);
    EXPECT_TRUE(logs().ContainsSubstring("Content: PfBad"));
    EXPECT_TRUE(logs().ContainsSubstring("curve key 0 is malformed"));
}

TEST_F(ClipBinding, TheDemoFigureWalksOutOfItsBindPose) {
    dttest::Driver driver(world);
    ASSERT_TRUE(driver.LoadScene("MotionDemo"));
    // Whole frames run through the driver, so the scene's own content is tested here and not a
    // graph built in code.
    driver.Step(30);  // half a cycle: the left leg forward
    Transform* walking = driver.Find("Walker/Hips/LegL")->transform();
    // The scene holds a second figure in its bind pose, which serves as the reference: the walking
    // leg has to differ from it by more than 10 degrees.
    Transform* bind = driver.Find("BindPose/Hips/LegL")->transform();
    EXPECT_GT(AngleBetween(walking->localRotation(), bind->localRotation()), 10.0f);
    // Catches names in the demo's content that no longer resolve, even where the leg itself still
    // moves.
    EXPECT_FALSE(logs().ContainsSubstring("not found"));
}
