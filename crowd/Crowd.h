// Crowd: the looks of one body model. RandomIt picks a body variant with torso, trousers and shoes
// from the part tree, the accessories (hair or cap, beard, glasses, jacket) by weight, and prunes
// the parts not picked; ApplyColors draws a skin colour and matching clothes colours from the colour
// tree, skipping the colours the scene reserved for its described NPCs (CrowdManager). The tint
// (ChangeCharacterColor) turns the whole look one colour and the restore puts it back.
// ColorType is a colour swatch; DeleteUnwanted marks a direct child of the part root that goes
// unless a kept part below it clears the flag; PartBone makes a part piece follow a bone.
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/LiveList.h"
#include "platform/engine/Maths.h"
#include "platform/engine/Ref.h"

namespace engine {
class GameObject;
class Renderer;
class Transform;
}  // namespace engine

namespace dt {

// The colour test of the looks: equal when the squared channel differences sum below 1e-10.
bool SameColor(const engine::Color& a_, const engine::Color& b_);
// (0, 0, 0, 0) means "not configured".
inline bool ColorIsSet(const engine::Color& c_) {
    return !SameColor(c_, engine::Color::clear());
}

class ColorType : public engine::Component {
    ENGINE_COMPONENT(ColorType, engine::Component)
    static void Reflect(engine::TypeBuilder<ColorType>& t);
    engine::Color color = engine::Color::clear();
    engine::Color Color() const { return color; }
    void SetColor(const engine::Color& c_) { color = c_; }
};

class DeleteUnwanted : public engine::Component {
    ENGINE_COMPONENT(DeleteUnwanted, engine::Component)
    static void Reflect(engine::TypeBuilder<DeleteUnwanted>& t);
    bool _Delete = true;
    bool Delete() const { return _Delete; }
    void SetDelete(bool v_) { _Delete = v_; }
    // Removes the object (hidden at once, destroyed at the end of the frame) while the flag is set.
    void DeleteIt();
};

// A part piece follows its bone every frame at an offset (the pieces live under their part object,
// not under the skeleton, so that unpicked parts can be pruned whole). A piece stands at its bone
// from its start; after that the enabled pieces are put at their bones when a frame is drawn (the
// renderer's before-draw work, as skinning would be), not in the game's frame.
class PartBone : public engine::Component {
    ENGINE_COMPONENT(PartBone, engine::Component)
    static void Reflect(engine::TypeBuilder<PartBone>& t);
    ~PartBone() override;
    engine::Ref<engine::Transform> _Bone;
    glm::vec3 _Offset{0}, _Rotation{0};
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    // Puts the piece at its bone now.
    void Follow();

private:
    glm::quat mRotation{1, 0, 0, 0};
    engine::LiveSlot mLive;
    bool mStarted = false;
};

class Crowd : public engine::Component {
    ENGINE_COMPONENT(Crowd, engine::Component)
    static void Reflect(engine::TypeBuilder<Crowd>& t);

    enum class HairstyleType : int {
        Any = 0,
        None = 1,
        Cap1 = 2,
        HairStyle1 = 3,
        HairStyle2 = 4,
        HairStyle3 = 5
    };
    ENGINE_NESTED_ENUM(HairstyleType, "Any", "None", "Cap1", "HairStyle1", "HairStyle2", "HairStyle3")
    enum class BeardType : int { Any = 0, None = 1, Beard1 = 2, Beard2 = 3, Beard3 = 4 };
    ENGINE_NESTED_ENUM(BeardType, "Any", "None", "Beard1", "Beard2", "Beard3")
    enum class SpectacleType : int { Any = 0, None = 1, Spectacle1 = 2 };
    ENGINE_NESTED_ENUM(SpectacleType, "Any", "None", "Spectacle1")
    // None comes first here, unlike the other kinds.
    enum class JacketType : int { None = 0, Any = 1, BomberJacket = 2 };
    ENGINE_NESTED_ENUM(JacketType, "None", "Any", "BomberJacket")

    // The part tree: which torsos fit a body, which trousers a torso, which shoes the trousers.
    struct CrowdGos {
        struct Shoes {
            engine::Ref<engine::GameObject> shoeGo;
            static void Reflect(engine::RecordBuilder<Shoes>& r);
        };
        struct Pant {
            engine::Ref<engine::GameObject> go;
            std::vector<Shoes> shoes;
            static void Reflect(engine::RecordBuilder<Pant>& r);
        };
        struct Torso {
            engine::Ref<engine::GameObject> go;
            std::vector<Pant> pants;
            static void Reflect(engine::RecordBuilder<Torso>& r);
        };
        struct Body {
            engine::Ref<engine::GameObject> faceGo, handGo;
            std::vector<Torso> torso;
            static void Reflect(engine::RecordBuilder<Body>& r);
        };
    };
    // The colour tree: which clothes colours go with a skin colour and with each other.
    struct CrowdColors {
        struct Shoes {
            engine::Ref<engine::GameObject> go;
            static void Reflect(engine::RecordBuilder<Shoes>& r);
        };
        struct Pant {
            engine::Ref<engine::GameObject> go;
            std::vector<Shoes> shoes;
            static void Reflect(engine::RecordBuilder<Pant>& r);
        };
        struct Torso {
            engine::Ref<engine::GameObject> go;
            std::vector<Pant> pants;
            static void Reflect(engine::RecordBuilder<Torso>& r);
        };
        struct Body {
            engine::Ref<engine::GameObject> go;
            std::vector<Torso> torso;
            static void Reflect(engine::RecordBuilder<Body>& r);
        };
    };
    // An accessory candidate: its type, weight, object (empty: wear nothing) and colour swatches.
    template <class T>
    struct Candidate {
        T _Type{};
        int _Weight = 0;
        engine::Ref<engine::GameObject> _Go;
        std::vector<engine::Ref<engine::GameObject>> _Colors;
        static void Reflect(engine::RecordBuilder<Candidate>& r) {
            r.Field("_Type", &Candidate::_Type);
            r.Field("_Weight", &Candidate::_Weight);
            r.Field("_Go", &Candidate::_Go);
            r.Field("_Colors", &Candidate::_Colors);
        }
    };
    using HairStyle = Candidate<HairstyleType>;
    using Beard = Candidate<BeardType>;
    using Spectacle = Candidate<SpectacleType>;
    using Jacket = Candidate<JacketType>;

    std::vector<CrowdGos::Body> bodies;
    std::vector<CrowdColors::Body> bodyColors;
    std::vector<HairStyle> _Hairstyles;
    std::vector<Beard> _Beards;
    std::vector<Spectacle> _Spectacles;
    std::vector<Jacket> _Jackets;

    const CrowdGos::Body* Body() const { return body; }
    const CrowdGos::Torso* Torso() const { return torso; }
    const CrowdGos::Pant* Pant() const { return pant; }
    const CrowdGos::Shoes* Shoes() const { return shoes; }

    // The weighted pick: c in [1, sum] walks the running sum; fallback when nothing is picked.
    static int PickWeighted(const std::vector<int>& weights_, int c_, int fallback_);
    // Draws the fallback, then c, and picks.
    static int DrawWeighted(const std::vector<int>& weights_);

    void RandomIt();
    void ApplyColors();
    void ChangeCharacterColor(const engine::Color& color_);
    void ChangeCharacterColorToDefault();

    // The colours given by the last ApplyColors (skin, torso, trousers, shoes; clear when none).
    engine::Color SkinColor() const { return mSkin; }
    engine::Color TorsoColor() const { return mTorso; }
    engine::Color PantColor() const { return mPant; }
    engine::Color ShoeColor() const { return mShoe; }

private:
    const CrowdGos::Body* body = nullptr;
    const CrowdGos::Torso* torso = nullptr;
    const CrowdGos::Pant* pant = nullptr;
    const CrowdGos::Shoes* shoes = nullptr;
    std::vector<engine::Color> colors;
    std::vector<engine::Ref<engine::Renderer>> renderers;
    engine::Color mSkin = engine::Color::clear(), mTorso = engine::Color::clear(),
                  mPant = engine::Color::clear(), mShoe = engine::Color::clear();
};

// The colour of a swatch object; clear when it has no ColorType.
engine::Color SwatchColor(const engine::GameObject* swatch_);
// Gives every renderer on the object or below (the pieces of one part) its own material of that colour.
void PaintObject(engine::GameObject* go_, const engine::Color& color_);

}  // namespace dt
