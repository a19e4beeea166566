/*
 * Checks how an NPC gets its look: body parts, colours, accessories, highlighting, and the pieces
 * that follow the bones. A costume is written into the shared template, the NPC is cloned from it,
 * and a driver step later the tests read the parts still active under the model and their material
 * colours. Looks that a costume describes are also kept in the CrowdManager, and randomly dressed
 * NPCs must avoid them. Tests that draw at random seed the generator first, so their counts repeat
 * from run to run.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "crowd/CostumeConfig.h"
#include "crowd/Creator.h"
#include "crowd/Crowd.h"
#include "crowd/CrowdManager.h"
#include "crowd/HolderInstance.h"
#include "platform/engine/Random.h"
#include "platform/engine/graphics/Mesh.h"
#include "platform/engine/graphics/Renderer.h"
#include "platform/engine/nav/NavMeshAgent.h"
#include "tests/crowd/CrowdFixture.h"

namespace crowdtest {
namespace {

using dt::CostumeConfig;
using dt::Crowd;
using dt::CrowdAI;
using dt::NpcGender;
using dt::NpcRole;
using engine::Color;

const Color kRed{0.8f, 0.1f, 0.1f, 1}, kBlue{0.15f, 0.3f, 0.75f, 1}, kBlack{0.08f, 0.08f, 0.08f, 1},
    kHairBrown{0.3f, 0.18f, 0.08f, 1};

// The draw c counts from 1 to the sum of the weights. With 1, 3 and 0 the sum is 4: c = 1 picks
// index 0, c = 2 to 4 pick index 1, and index 2 is never reached. A c of 0 or 5 lies outside and
// gives the fallback, here 9.
TEST(Crowd, WeightedPickTable) {
    const std::vector<int> weights = {1, 3, 0};
    struct Case {
        int c, picked;
    };
    for (Case k : {Case{1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 9}, {0, 9}})
        EXPECT_EQ(Crowd::PickWeighted(weights, k.c, 9), k.picked) << "c " << k.c;
    EXPECT_EQ(Crowd::PickWeighted({0, 0, 0}, 1, 2), 2);  // all weights 0: the fallback
}

TEST(Crowd, DrawnPicksFollowTheWeights) {
    engine::Random::InitState(11);
    int counts[3] = {0, 0, 0};
    for (int i = 0; i < 4000; ++i) ++counts[Crowd::DrawWeighted({1, 3, 0})];
    EXPECT_EQ(counts[2], 0);
    // Index 1 holds 3 of the 4 weight units, so 0.75 of the draws. Over 4000 draws the tolerance
    // of 0.03 is more than four standard deviations.
    EXPECT_NEAR(counts[1] / 4000.0, 0.75, 0.03);
    std::set<int> fallbacks;
    for (int i = 0; i < 200; ++i) fallbacks.insert(Crowd::DrawWeighted({0, 0, 0}));
    EXPECT_EQ(fallbacks, (std::set<int>{0, 1, 2}));  // uniformly drawn fallback
}

// The tolerance lies between 5e-6 and 2e-5 per channel, so colours that differ by rounding count
// as the same. Clear stands for "not described", while black is a colour a costume can ask for.
TEST(Crowd, ColourComparisonThreshold) {
    EXPECT_TRUE(dt::SameColor({0.5f, 0.5f, 0.5f, 1}, {0.5f + 5e-6f, 0.5f, 0.5f, 1}));
    EXPECT_FALSE(dt::SameColor({0.5f, 0.5f, 0.5f, 1}, {0.5f + 2e-5f, 0.5f, 0.5f, 1}));
    EXPECT_FALSE(dt::ColorIsSet(Color::clear()));
    EXPECT_TRUE(dt::ColorIsSet(Color::black()));
}

class CrowdLooksTest : public CrowdTest {
protected:
    // An NPC whose root CostumeConfig is set by `dress` before its creation.
    CrowdAI* MakeDressed(const std::string& name, const std::function<void(CostumeConfig&)>& dress) {
        // This is the template itself, not a copy, so what dress writes reaches every later clone
        // until it is reset below.
        auto* proto = engine::Templates::Get("Npc_Crowd")->GetComponent<CostumeConfig>();
        dress(*proto);
        CrowdAI* npc = MakeNpc(name, NpcRole::Normal);
        // Back to the template's own look: a man, everything random.
        proto->_Gender = NpcGender::Male;
        // A costume field that a dress function sets needs a reset here, or the next NPC inherits
        // it. A leftover red torso, for example, would turn a random NPC into a described one.
        proto->_TorsoColor = proto->_PantColor = proto->_ShoeColor = Color::clear();
        proto->_Hairstyle = {};
        proto->_Beard = {};
        proto->_Spectacle = {};
        proto->_Jacket = {};
        return npc;
    }
    // The model is the first child of this body object, and the helpers below rely on that order.
    static Crowd* Body(CrowdAI* npc) { return npc->gameObject()->GetComponentInChildren<Crowd>(true); }
    // The names of the parts left under the model (the skeleton first).
    static std::vector<std::string> Parts(CrowdAI* npc) {
        // Removed parts may still hang under the model as inactive children, so only active ones
        // count.
        std::vector<std::string> names;
        engine::Transform* model = Body(npc)->transform()->GetChild(0);
        for (int i = 0; i < model->childCount(); ++i)
            if (model->GetChild(i)->gameObject()->activeSelf())
                names.push_back(model->GetChild(i)->gameObject()->name);
        return names;
    }
    static bool Wears(CrowdAI* npc, const std::string& part) {
        for (const auto& n : Parts(npc))
            if (n == part) return true;
        return false;
    }
    // Returns clear when the part is not worn. Since clear also differs from any reserved colour,
    // a check that colours differ would pass for a missing part; ask Wears first.
    static Color PartColor(CrowdAI* npc, const std::string& part) {
        engine::Transform* model = Body(npc)->transform()->GetChild(0);
        for (int i = 0; i < model->childCount(); ++i) {
            engine::GameObject* go = model->GetChild(i)->gameObject();
            if (go->name == part && go->activeSelf())
                return go->GetComponentInChildren<engine::Renderer>()->material()->color;
        }
        return Color::clear();
    }
    // Initialised after the CrowdTest constructor has registered the types and loaded the empty
    // scene, so the manager lands in that scene and exists before the first NPC is made.
    dt::CrowdManager* manager = engine::GameObject::Create("CrowdManager")->AddComponent<dt::CrowdManager>();
};

// Joins the four body colours and the names of the active parts into one string, so that two looks
// can be compared at once. Hair colour is not part of it.
std::string Signature(Crowd* c) {
    auto s = [](Color x) {
        return std::to_string(x.r) + "," + std::to_string(x.g) + "," + std::to_string(x.b);
    };
    std::string out =
        s(c->SkinColor()) + "|" + s(c->TorsoColor()) + "|" + s(c->PantColor()) + "|" + s(c->ShoeColor());
    engine::Transform* model = c->transform()->GetChild(0);
    for (int i = 0; i < model->childCount(); ++i)
        if (model->GetChild(i)->gameObject()->activeSelf())
            out += "|" + model->GetChild(i)->gameObject()->name;
    return out;
}

TEST_F(CrowdLooksTest, SeededLooksAreDeterministic) {
    auto batch = [&](const std::string& prefix) {
        // Seeded before the NPCs are made, so that both their creation and the step draw from the
        // same sequence in each batch.
        engine::Random::InitState(1234);
        std::vector<CrowdAI*> npcs;
        for (int i = 0; i < 16; ++i)
            npcs.push_back(MakeDressed(prefix + std::to_string(i), [&](CostumeConfig& c) {
                // Indices 0, 3, 6, 9, 12 and 15 are women, the other ten men, in both batches
                // alike.
                c._Gender = i % 3 == 0 ? NpcGender::Female : NpcGender::Male;
            }));
        driver.Step();
        std::vector<std::string> looks;
        for (CrowdAI* npc : npcs) looks.push_back(Signature(Body(npc)));
        return looks;
    };
    std::vector<std::string> first = batch("A"), second = batch("B");
    EXPECT_EQ(first, second);
    // Guards against a generator that repeats itself by giving everyone the same look: more than
    // half of the 16 must differ.
    EXPECT_GT(std::set<std::string>(first.begin(), first.end()).size(), 8u);  // and varied
}

// Four NPCs with described features stand among sixty random ones. The described ones must get
// what they ask for, and none of the sixty may show a reserved torso colour, trouser colour, cap
// or hair colour.
TEST_F(CrowdLooksTest, ReservedColoursNeverOnRandomNpcs) {
    engine::Random::InitState(5);
    CrowdAI* red = MakeDressed("Red", [](CostumeConfig& c) { c._TorsoColor = kRed; });
    CrowdAI* blue = MakeDressed("Blue", [](CostumeConfig& c) {
        c._TorsoColor = kBlue;
        c._PantColor = kBlack;
    });
    CrowdAI* capped =
        MakeDressed("Cap", [](CostumeConfig& c) { c._Hairstyle._Type = Crowd::HairstyleType::Cap1; });
    CrowdAI* brown = MakeDressed("Brown", [](CostumeConfig& c) { c._Hairstyle._Color = kHairBrown; });
    std::vector<CrowdAI*> crowd;
    for (int i = 0; i < 60; ++i)
        crowd.push_back(MakeDressed("Npc" + std::to_string(i), [&](CostumeConfig& c) {
            c._Gender = i % 2 ? NpcGender::Female : NpcGender::Male;
        }));
    driver.Step();

    EXPECT_TRUE(dt::SameColor(Body(red)->TorsoColor(), kRed));
    EXPECT_TRUE(dt::SameColor(Body(blue)->TorsoColor(), kBlue));
    EXPECT_TRUE(dt::SameColor(Body(blue)->PantColor(), kBlack));
    EXPECT_TRUE(Wears(capped, "Hair_Cap1"));
    // Red and Blue each reserve one torso colour. The sixty random NPCs leave theirs unset and so
    // add nothing to the list.
    EXPECT_EQ(manager->torsoColors.size(), 2u);
    EXPECT_EQ(manager->hairstyles.size(), 2u);  // the cap by type, the brown hair by colour
    int hair = 0;
    for (CrowdAI* npc : crowd) {
        Crowd* c = Body(npc);
        EXPECT_FALSE(dt::SameColor(c->TorsoColor(), kRed)) << npc->RootObject()->name;
        EXPECT_FALSE(dt::SameColor(c->TorsoColor(), kBlue)) << npc->RootObject()->name;
        EXPECT_FALSE(dt::SameColor(c->PantColor(), kBlack)) << npc->RootObject()->name;
        EXPECT_FALSE(Wears(npc, "Hair_Cap1")) << npc->RootObject()->name;
        // The cap is reserved as a whole, but the brown only as a colour: a random NPC may wear
        // any of these three styles as long as it is not brown.
        for (const char* h : {"Hair_Style1", "Hair_Style2", "Hair_Style3"})
            if (Wears(npc, h)) {
                ++hair;
                EXPECT_FALSE(dt::SameColor(PartColor(npc, h), kHairBrown)) << npc->RootObject()->name;
            }
        EXPECT_TRUE(dt::ColorIsSet(c->TorsoColor()));
    }
    // Makes sure the colour check above really ran, since NPCs without one of the three styles
    // skip it.
    EXPECT_GT(hair, 20);
    // The colour-only reservation leaves the described NPC's own hair colour alone.
    for (const char* h : {"Hair_Style1", "Hair_Style2", "Hair_Style3"})
        if (Wears(brown, h)) {
            EXPECT_TRUE(dt::SameColor(PartColor(brown, h), kHairBrown));
        }
}

// A described type must show exactly that accessory, and a described "none" must leave the kind
// off instead of drawing one at random.
TEST_F(CrowdLooksTest, AccessoryTypesOfEachKind) {
    struct Case {
        const char* what;
        std::function<void(CostumeConfig&)> dress;
        std::vector<std::string> wears, lacks;
    };
    using C = Crowd;
    const std::vector<Case> cases = {
        {"jacket type 0 is none",
         [](CostumeConfig& c) { c._Jacket._Type = C::JacketType::None; },
         {},
         {"Jacket_Bomber"}},
        {"jacket by type",
         [](CostumeConfig& c) { c._Jacket._Type = C::JacketType::BomberJacket; },
         {"Jacket_Bomber"},
         {}},
        {"hair type 1 is none",
         [](CostumeConfig& c) { c._Hairstyle._Type = C::HairstyleType::None; },
         {},
         {"Hair_Cap1", "Hair_Style1", "Hair_Style2", "Hair_Style3"}},
        {"beard and glasses by type",
         [](CostumeConfig& c) {
             c._Beard._Type = C::BeardType::Beard3;
             c._Spectacle._Type = C::SpectacleType::Spectacle1;
         },
         {"Beard_3", "Spectacle_1"},
         {"Beard_1", "Beard_2"}},
    };
    engine::Random::InitState(3);
    std::vector<CrowdAI*> npcs;
    // All rows share one scene and one step, so what one row describes is reserved for the others
    // too. That suits the rows here, because each describes its own accessory.
    for (size_t i = 0; i < cases.size(); ++i) npcs.push_back(MakeDressed(cases[i].what, cases[i].dress));
    driver.Step();
    for (size_t i = 0; i < cases.size(); ++i) {
        for (const auto& p : cases[i].wears) EXPECT_TRUE(Wears(npcs[i], p)) << cases[i].what << ": " << p;
        for (const auto& p : cases[i].lacks) EXPECT_FALSE(Wears(npcs[i], p)) << cases[i].what << ": " << p;
        std::vector<std::string> parts = Parts(npcs[i]);
        // Stops the test before parts[0] is read from an empty list.
        ASSERT_FALSE(parts.empty());
        EXPECT_EQ(parts[0], "Hips") << cases[i].what;  // the skeleton is never pruned
    }
    // The bomber jacket above is reserved: no NPC with a random jacket (type 1 = Any) gets one.
    std::vector<CrowdAI*> random;
    for (int i = 0; i < 40; ++i)
        random.push_back(MakeDressed("J" + std::to_string(i),
                                     [](CostumeConfig& c) { c._Jacket._Type = C::JacketType::Any; }));
    driver.Step();
    // Finding none in 40 means something because the next test draws from the same costume without
    // a reservation and does get jackets.
    for (CrowdAI* npc : random) EXPECT_FALSE(Wears(npc, "Jacket_Bomber"));
}

// No costume here names the bomber jacket, so it is not reserved and the random draw may give it.
TEST_F(CrowdLooksTest, RandomJacketDrawnByWeight) {
    engine::Random::InitState(8);
    std::vector<CrowdAI*> random;
    for (int i = 0; i < 40; ++i)
        random.push_back(MakeDressed("J" + std::to_string(i),
                                     [](CostumeConfig& c) { c._Jacket._Type = Crowd::JacketType::Any; }));
    driver.Step();
    int jackets = 0;
    for (CrowdAI* npc : random) jackets += Wears(npc, "Jacket_Bomber");
    // A weight of 2 in 8 makes about 10 of the 40 wear one. The bounds are wide, because they only
    // need to tell a weighted draw from never or nearly always.
    EXPECT_GT(jackets, 0);  // weight 2 of 8
    EXPECT_LT(jackets, 25);
}

// A cop's parts must match this list exactly and in order, so nothing is pruned or drawn. The
// described red still reaches the manager's list, which keeps it from random NPCs.
TEST_F(CrowdLooksTest, CopKeepsItsModelAndStillReserves) {
    CrowdAI* cop = MakeDressed("Cop", [](CostumeConfig& c) {
        c._Gender = NpcGender::Cop;
        c._TorsoColor = kRed;
    });
    driver.Step();
    std::vector<std::string> parts = Parts(cop);
    EXPECT_EQ(parts, (std::vector<std::string>{"Hips", "Face_Round", "Hands_Broad", "Torso_Uniform",
                                               "Pant_Uniform", "Shoes_Boots", "Hair_Cap1"}));
    ASSERT_EQ(manager->torsoColors.size(), 1u);
    EXPECT_TRUE(dt::SameColor(manager->torsoColors[0], kRed));
}

// The highlight colours the body's own renderers and remembers what they had. The colours are
// noted beforehand, so the restore is compared renderer by renderer.
TEST_F(CrowdLooksTest, HighlightTintsTheLookAndRestores) {
    CrowdAI* npc = MakeDressed("Target", [](CostumeConfig&) {});
    driver.Step();
    Crowd* body = Body(npc);
    engine::Transform* model = body->transform()->GetChild(0);
    // A held prop on a part keeps its colour.
    engine::GameObject* prop = engine::GameObject::CreatePrimitive(engine::PrimitiveType::Cube);
    prop->AddComponent<dt::HolderInstance>();
    // Child 0 is the skeleton, so child 1 is the first real part. The prop thus lies inside the
    // tinted tree, and only its HolderInstance sets it apart.
    prop->transform()->SetParent(model->GetChild(1));
    std::vector<engine::Renderer*> parts;
    std::vector<Color> before;
    // Starts at 1 to leave out the skeleton, and passes over the prop, whose colour is checked
    // separately.
    for (int i = 1; i < model->childCount(); ++i)
        for (auto* r : model->GetChild(i)->gameObject()->GetComponentsInChildren<engine::Renderer>())
            if (!r->gameObject()->GetComponent<dt::HolderInstance>()) {
                parts.push_back(r);
                before.push_back(r->material()->color);
            }
    Color propColor = prop->GetComponent<engine::Renderer>()->material()->color;
    ASSERT_GT(parts.size(), 5u);

    npc->PresenceHighLight();
    // Compared exactly, since the tint is assigned as a whole and not blended with the part's
    // colour.
    for (auto* r : parts) EXPECT_EQ(r->material()->color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(prop->GetComponent<engine::Renderer>()->material()->color, propColor);
    npc->PresenceNormal();
    for (size_t i = 0; i < parts.size(); ++i) EXPECT_EQ(parts[i]->material()->color, before[i]);

    // A second tint before a restore saves the first tint, which the restore brings back.
    body->ChangeCharacterColor({0, 1, 0, 1});
    body->ChangeCharacterColor({0, 0, 1, 1});
    body->ChangeCharacterColorToDefault();
    for (auto* r : parts) EXPECT_EQ(r->material()->color, (Color{0, 1, 0, 1}));
}

// No driver step is taken, so the body must be built while the clone is being created. The flag is
// set on the template's Creator before each clone, which takes it over.
TEST_F(CrowdLooksTest, CreatorBuildsTheBodyAndDropsThePlaceholder) {
    auto* creator = engine::Templates::Get("Npc_Crowd")->GetComponentInChildren<dt::Creator>(true);
    creator->isNavmesh = true;
    CrowdAI* kept = MakeNpc("OffMesh", NpcRole::Normal);
    // Cleared before the second clone and left so, which keeps later clones of the template on the
    // navigation mesh. The clone made with the flag set must have its agent disabled.
    creator->isNavmesh = false;
    CrowdAI* npc = MakeNpc("OnMesh", NpcRole::Normal);
    for (CrowdAI* n : {kept, npc}) {
        auto* c = n->GetComponent<dt::Creator>();
        ASSERT_NE(c->Body(), nullptr);
        EXPECT_EQ(c->Body()->transform()->parent(), n->transform());
        EXPECT_EQ(c->Body()->transform()->localPosition(), glm::vec3(0));
        // The placeholder may be gone or merely inactive; both count as dropped.
        EXPECT_EQ(n->transform()->Find("DummyCrowd") == nullptr ||
                      !n->transform()->Find("DummyCrowd")->gameObject()->activeSelf(),
                  true);
    }
    EXPECT_FALSE(kept->GetComponent<engine::NavMeshAgent>()->enabled());
    EXPECT_TRUE(npc->GetComponent<engine::NavMeshAgent>()->enabled());
}

}  // namespace
}  // namespace crowdtest

namespace crowdtest {
namespace {

// The NPC stands away from the origin and is turned by 40 degrees, so a piece placed in the wrong
// space would miss its bone clearly.
TEST_F(CrowdTest, PartPiecesFollowTheirBones) {
    dt::CrowdAI* npc = MakeNpc("Walker", dt::NpcRole::Normal, {2, 0, 1});
    npc->RootObject()->transform()->SetEulerAngles({0, 40, 0});
    driver.Step(3);
    // A turned bone: the piece follows it in the model's space.
    auto* pieces = npc->gameObject()->GetComponentInChildren<dt::Crowd>()->gameObject();
    int checked = 0;
    for (auto* piece : pieces->GetComponentsInChildren<dt::PartBone>()) {
        piece->_Bone->SetLocalEulerAngles({25, 10, 0});
        // Called by hand, right after the bone is turned, so that no animation frame can move the
        // bone in between.
        piece->Follow();
        engine::Transform* bone = piece->_Bone.Get();
        // The offset is given in the bone's own axes, so it is turned by the bone's rotation
        // before it is added to the bone's position.
        glm::vec3 want = bone->position() + bone->rotation() * piece->_Offset;
        EXPECT_LT(glm::length(piece->transform()->position() - want), 1e-4f) << piece->gameObject()->name;
        // A quaternion and its negative are the same rotation, hence the absolute value. A dot
        // product above 0.9999 allows an error of about 1.6 degrees.
        EXPECT_GT(std::abs(glm::dot(piece->transform()->rotation(),
                                    bone->rotation() * glm::quat(glm::radians(piece->_Rotation)))),
                  0.9999f);
        ++checked;
    }
    // Without this, a body without pieces would pass the loop unchecked.
    EXPECT_GT(checked, 6);
}

// The pieces are only seen: a frame leaves them where they stood, the renderer's before-draw work
// (what the frame extractor runs) puts them at their bones.
TEST_F(CrowdTest, PartPiecesArePosedWhenAFrameIsDrawn) {
    dt::CrowdAI* npc = MakeNpc("Walker", dt::NpcRole::Normal, {2, 0, 1});
    driver.Step(3);
    auto* pieces = npc->gameObject()->GetComponentInChildren<dt::Crowd>()->gameObject();
    auto list = pieces->GetComponentsInChildren<dt::PartBone>();
    ASSERT_FALSE(list.empty());
    dt::PartBone* piece = list.front();
    engine::Transform* bone = piece->_Bone.Get();
    // Doubling the scale moves the target of any piece with an offset, so the piece has somewhere
    // to go when it is posed.
    bone->SetLocalScale({2, 2, 2});  // no clip writes the scale
    const glm::vec3 before = piece->transform()->localPosition();
    driver.Step();
    // An exact comparison: an ordinary step must not write the piece's position at all.
    EXPECT_EQ(piece->transform()->localPosition(), before);
    engine::Renderer::RunBeforeDraw();
    // TransformPoint includes the bone's scale, which the position check of the previous test
    // leaves out. With the scale at 2, a piece that ignored it would miss the target.
    EXPECT_LT(glm::length(piece->transform()->position() - bone->TransformPoint(piece->_Offset)), 1e-4f);
    EXPECT_NE(piece->transform()->localPosition(), before);
}

}  // namespace
}  // namespace crowdtest
