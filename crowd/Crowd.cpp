/*
 * Builds and paints the look of a crowd body and keeps its loose pieces on their bones. RandomIt
 * has to run before ApplyColors, which paints the parts that RandomIt left in body, torso, pant
 * and shoes. Those are pointers into the bodies vector, so that vector must not change while they
 * are in use. Both steps erase reserved entries from the component's own lists, so a second run
 * draws from what the first one left. A tint saves the colours it replaces, and the restore reads
 * them back.
 */
#include "crowd/Crowd.h"

#include <algorithm>

#include "crowd/CostumeConfig.h"
#include "crowd/CrowdManager.h"
#include "crowd/HolderInstance.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"
#include "platform/engine/graphics/Renderer.h"

namespace dt {

// Compares squared distance, so no root is needed: channels 1/255 apart give about 1.5e-5 and
// count as different, while a rounding error of 0.000005 gives 2.5e-11 and counts as equal.
bool SameColor(const engine::Color& a_, const engine::Color& b_) {
    float dr = a_.r - b_.r, dg = a_.g - b_.g, db = a_.b - b_.b, da = a_.a - b_.a;
    return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

// A null swatch and one without a ColorType both give clear, which ColorIsSet reads as "not
// configured", so callers need no null check of their own.
engine::Color SwatchColor(const engine::GameObject* swatch_) {
    const ColorType* c = swatch_ ? swatch_->GetComponent<ColorType>() : nullptr;
    return c ? c->Color() : engine::Color::clear();
}

void PaintObject(engine::GameObject* go_, const engine::Color& color_) {
    if (!go_) return;
    for (auto* r : go_->GetComponentsInChildren<engine::Renderer>(true))
        if (engine::Material* m = r->material()) m->color = color_;
}

void ColorType::Reflect(engine::TypeBuilder<ColorType>& t) {
    t.Field("color", &ColorType::color);
}

void DeleteUnwanted::Reflect(engine::TypeBuilder<DeleteUnwanted>& t) {
    t.Field("_Delete", &DeleteUnwanted::_Delete);
}

void DeleteUnwanted::DeleteIt() {
    if (!_Delete) return;
    gameObject()->SetActive(false);
    engine::Destroy(gameObject());
}

void PartBone::Reflect(engine::TypeBuilder<PartBone>& t) {
    t.Field("_Bone", &PartBone::_Bone);
    t.Field("_Offset", &PartBone::_Offset);
    t.Field("_Rotation", &PartBone::_Rotation);
}

namespace {

engine::LiveList<PartBone>& LivePieces() {
    static engine::LiveList<PartBone> pieces;
    return pieces;
}

// The pieces are only seen: they are posed when a frame is drawn, as a skinned body would be,
// not in the game's frame.
void InstallPieceHook() {
    // Each piece's Start comes through here, but one hook serves them all, since it walks the live
    // list afresh at each draw.
    static bool installed = false;
    if (installed) return;
    installed = true;
    engine::Renderer::SetBeforeDraw("crowd.pieces", [] {
        for (PartBone* piece : LivePieces().Items())
            if (piece) piece->Follow();
    });
}

}  // namespace

// Takes the piece off the list before it is gone, or the draw hook would call Follow on a
// destroyed object.
PartBone::~PartBone() {
    LivePieces().Remove(mLive);
}

// Listed from its start while enabled.
void PartBone::OnEnable() {
    // Before Start, mRotation is still the identity and the piece would be posed without its
    // _Rotation; the first listing is therefore left to Start, and this one serves later
    // re-enabling.
    if (mStarted) LivePieces().Add(this, mLive);
}

void PartBone::OnDisable() {
    LivePieces().Remove(mLive);
}

void PartBone::Start() {
    // _Rotation is in degrees and is converted once; changing it after Start has no effect on the
    // pose.
    mRotation = glm::quat(glm::radians(_Rotation));
    mStarted = true;
    InstallPieceHook();
    LivePieces().Add(this, mLive);
    Follow();
}

// Carries the offset from the bone up to the model, then down into the part object, which is this
// piece's parent. Without a bone or a parent the piece stays where it is.
void PartBone::Follow() {
    engine::Transform* bone = _Bone.Get();
    engine::Transform* part = transform()->parent();
    if (!bone || !part) return;
    // The pose in the model's space, climbed from the bone through local poses only (cheaper than
    // world matrices for a few hundred pieces a frame), then in the part object's space.
    engine::Transform* model = part->parent();
    glm::vec3 p = _Offset;
    glm::quat r = mRotation;
    engine::Transform* t = bone;
    // Each step applies one parent's scale, rotation and position, in that order: an offset of (0,
    // 1, 0) on an unrotated bone at (0, 3, 0) with scale 2 becomes (0, 5, 0). If the part has no
    // parent, model is null and the climb ends at the root, which still counts as a match below.
    for (; t && t != model; t = t->parent()) {
        p = t->localPosition() + t->localRotation() * (t->localScale() * p);
        r = t->localRotation() * r;
    }
    if (t != model) {  // the bone is not under the model: follow it in world space
        transform()->SetPositionAndRotation(bone->position() + bone->rotation() * _Offset,
                                            bone->rotation() * mRotation);
        return;
    }
    // Undoes the part's own pose in reverse order: subtract the position, turn back, divide by the
    // scale. With p = (0, 5, 0) and an unrotated part at (0, 1, 0) with scale 2, the piece lands
    // at (0, 2, 0). The conjugate is the inverse only for a unit quaternion, and no scale
    // component may be zero.
    glm::quat inv = glm::conjugate(part->localRotation());
    transform()->SetLocalPosition(inv * (p - part->localPosition()) / part->localScale());
    transform()->SetLocalRotation(inv * r);
}

void Crowd::CrowdGos::Shoes::Reflect(engine::RecordBuilder<Shoes>& r) {
    r.Field("shoeGo", &Shoes::shoeGo);
}
void Crowd::CrowdGos::Pant::Reflect(engine::RecordBuilder<Pant>& r) {
    r.Field("go", &Pant::go);
    r.Field("shoes", &Pant::shoes);
}
void Crowd::CrowdGos::Torso::Reflect(engine::RecordBuilder<Torso>& r) {
    r.Field("go", &Torso::go);
    r.Field("pants", &Torso::pants);
}
void Crowd::CrowdGos::Body::Reflect(engine::RecordBuilder<Body>& r) {
    r.Field("faceGo", &Body::faceGo);
    r.Field("handGo", &Body::handGo);
    r.Field("torso", &Body::torso);
}
void Crowd::CrowdColors::Shoes::Reflect(engine::RecordBuilder<Shoes>& r) {
    r.Field("go", &Shoes::go);
}
void Crowd::CrowdColors::Pant::Reflect(engine::RecordBuilder<Pant>& r) {
    r.Field("go", &Pant::go);
    r.Field("shoes", &Pant::shoes);
}
void Crowd::CrowdColors::Torso::Reflect(engine::RecordBuilder<Torso>& r) {
    r.Field("go", &Torso::go);
    r.Field("pants", &Torso::pants);
}
void Crowd::CrowdColors::Body::Reflect(engine::RecordBuilder<Body>& r) {
    r.Field("go", &Body::go);
    r.Field("torso", &Body::torso);
}

void Crowd::Reflect(engine::TypeBuilder<Crowd>& t) {
    t.Field("bodies", &Crowd::bodies);
    t.Field("bodyColors", &Crowd::bodyColors);
    t.Field("_Hairstyles", &Crowd::_Hairstyles);
    t.Field("_Beards", &Crowd::_Beards);
    t.Field("_Spectacles", &Crowd::_Spectacles);
    t.Field("_Jackets", &Crowd::_Jackets);
}

// Entry i owns the values above the sum of the weights before it, up to and including its own.
// With weights {2, 0, 3}, c = 1 or 2 gives 0 and c = 3 to 5 gives 2; a zero weight owns no value
// and cannot be picked here. A c outside 1 to the sum gives the fallback.
int Crowd::PickWeighted(const std::vector<int>& weights_, int c_, int fallback_) {
    int s = 0;
    for (size_t i = 0; i < weights_.size(); ++i) {
        if (s < c_ && c_ <= s + weights_[i]) return int(i);
        s += weights_[i];
    }
    return fallback_;
}

// The list must not be empty, as the result is used as an index. If the weights are all zero, no c
// can match and the evenly drawn fallback decides. Swapping the two draws would change the results
// for a given random sequence.
int Crowd::DrawWeighted(const std::vector<int>& weights_) {
    int fallback = engine::Random::Range(0, int(weights_.size()));
    int sum = 0;
    for (int w : weights_) sum += w;
    int c = engine::Random::Range(1, sum + 1);
    return PickWeighted(weights_, c, fallback);
}

namespace {

// A uniformly drawn entry; null for an empty list.
template <class V>
auto DrawEntry(V& list_) -> decltype(&list_[0]) {
    if (list_.empty()) return nullptr;
    return &list_[size_t(engine::Random::Range(0, int(list_.size())))];
}

// One accessory kind: the NPC's own record decides between a random pick that leaves out the
// reserved looks, nothing, or every candidate of the configured type.
template <class T>
void ChooseAccessory(std::vector<Crowd::Candidate<T>>& list_, const CostumeConfig::Look<T>& own_,
                     const std::vector<CostumeConfig::Look<T>>* reserved_, T any_, T none_,
                     std::vector<engine::GameObject*>& kept_) {
    if (list_.empty()) return;
    // The NPC's own colour wins without being looked up among the swatches. A clear result makes
    // paint leave the materials as they are.
    auto colorOf = [&](const Crowd::Candidate<T>& c) {
        if (ColorIsSet(own_._Color)) return own_._Color;
        const engine::Ref<engine::GameObject>* swatch = DrawEntry(c._Colors);
        return swatch ? SwatchColor(swatch->Get()) : engine::Color::clear();
    };
    auto paint = [&](const Crowd::Candidate<T>& c) {
        engine::Color color = colorOf(c);
        if (ColorIsSet(color)) PaintObject(c._Go.Get(), color);
    };
    if (own_._Type == none_) return;
    // A configured type ignores both weights and reservations, and several candidates of that type
    // are all kept.
    if (own_._Type != any_) {
        for (const auto& c : list_) {
            if (c._Type != own_._Type) continue;
            if (c._Go) kept_.push_back(c._Go.Get());
            paint(c);
        }
        return;
    }
    // Erases from the component's list itself. This must come before the weights are collected,
    // because the drawn index has to mean the same entry in both lists.
    if (reserved_)
        for (const auto& r : *reserved_)
            std::erase_if(list_, [&](const Crowd::Candidate<T>& c) { return c._Type == r._Type; });
    if (list_.empty()) return;  // the scene reserved every candidate: wear nothing of this kind
    std::vector<int> weights;
    for (const auto& c : list_) weights.push_back(c._Weight);
    const Crowd::Candidate<T>& chosen = list_[size_t(Crowd::DrawWeighted(weights))];
    // A candidate without an object is a weighted chance of wearing nothing.
    if (!chosen._Go) return;
    kept_.push_back(chosen._Go.Get());
    if (reserved_)
        for (const auto& r : *reserved_) {
            // An unset colour must be skipped: swatches without a ColorType also read as clear and
            // would be erased as if reserved. Erasing inside _Colors does not move the candidates,
            // so the reference to the chosen one stays valid.
            if (!ColorIsSet(r._Color)) continue;
            for (auto& c : list_)
                std::erase_if(c._Colors, [&](const engine::Ref<engine::GameObject>& s) {
                    return SameColor(SwatchColor(s.Get()), r._Color);
                });
        }
    paint(chosen);
}

// The colour entry of one clothes level: the configured one, else a draw among the unreserved.
template <class E>
E* PickColorEntry(std::vector<E>& list_, const engine::Color& own_,
                  const std::vector<engine::Color>* reserved_, const char* what_) {
    // Searched before the reserved colours are erased, so an NPC can wear its configured colour
    // even when the scene reserves it. If the colour is not on offer, the warning is logged and
    // the draw goes on as for an unconfigured NPC.
    if (ColorIsSet(own_)) {
        for (E& e : list_)
            if (SameColor(SwatchColor(e.go.Get()), own_)) return &e;
        DT_LOG_WARNING("Crowd: the configured {} colour is not among the skin colour's options", what_);
    }
    if (reserved_)
        for (const engine::Color& r : *reserved_)
            std::erase_if(list_, [&](const E& e) { return SameColor(SwatchColor(e.go.Get()), r); });
    return DrawEntry(list_);
}

}  // namespace

void Crowd::RandomIt() {
    CostumeConfig* own = gameObject()->GetComponentInParent<CostumeConfig>(true);
    CrowdManager* manager = CrowdManager::Instance();

    // Each draw is made only among the children of the part drawn before it, which is what keeps
    // the parts fitting together; an empty level leaves it and the levels below it null.
    body = DrawEntry(bodies);
    torso = body ? DrawEntry(body->torso) : nullptr;
    pant = torso ? DrawEntry(torso->pants) : nullptr;
    shoes = pant ? DrawEntry(pant->shoes) : nullptr;
    if (!body) {
        DT_LOG_ERROR("Crowd '{}': no body variants", gameObject()->name);
        return;
    }
    // May hold nulls for empty references; the loop that clears the flags skips them.
    std::vector<engine::GameObject*> kept = {body->faceGo.Get(), body->handGo.Get()};
    if (torso) kept.push_back(torso->go.Get());
    if (pant) kept.push_back(pant->go.Get());
    if (shoes) kept.push_back(shoes->shoeGo.Get());

    ChooseAccessory(_Hairstyles, own ? own->_Hairstyle : CostumeConfig::Hairstyle{},
                    manager ? &manager->hairstyles : nullptr, HairstyleType::Any, HairstyleType::None, kept);
    ChooseAccessory(_Beards, own ? own->_Beard : CostumeConfig::Beard{}, manager ? &manager->beards : nullptr,
                    BeardType::Any, BeardType::None, kept);
    ChooseAccessory(_Spectacles, own ? own->_Spectacle : CostumeConfig::Spectacle{},
                    manager ? &manager->spectacles : nullptr, SpectacleType::Any, SpectacleType::None, kept);
    ChooseAccessory(_Jackets, own ? own->_Jacket : CostumeConfig::Jacket{},
                    manager ? &manager->jackets : nullptr, JacketType::Any, JacketType::None, kept);

    // The mark may sit on the kept object or on an ancestor, so keeping one piece saves the whole
    // marked part around it. The flags must be cleared before any DeleteIt call.
    for (engine::GameObject* go : kept)
        if (go)
            if (auto* mark = go->GetComponentInParent<DeleteUnwanted>(true)) mark->SetDelete(false);
    // The part root is found through the face, so the face must be its direct child; without a
    // root, nothing is pruned.
    engine::GameObject* face = body->faceGo.Get();
    engine::Transform* partRoot = face ? face->transform()->parent() : nullptr;
    if (!partRoot) {
        DT_LOG_ERROR("Crowd '{}': the body has no face object under a part root", gameObject()->name);
        return;
    }
    // Collected first and deleted afterwards, so that removals cannot disturb the walk over the
    // children.
    std::vector<DeleteUnwanted*> marks;
    for (int i = 0; i < partRoot->childCount(); ++i)
        if (auto* mark = partRoot->GetChild(i)->gameObject()->GetComponent<DeleteUnwanted>())
            marks.push_back(mark);
    for (DeleteUnwanted* mark : marks) mark->DeleteIt();
}

// Goes down the colour tree as RandomIt goes down the part tree, but the two draws are
// independent: the colour entry does not depend on which torso or trousers were picked. The skin
// is a plain draw, with no configured or reserved colours. If a level has no entry left, the
// levels below it get none either; those parts keep their material colour and are recorded as
// clear.
void Crowd::ApplyColors() {
    CostumeConfig* own = gameObject()->GetComponentInParent<CostumeConfig>(true);
    const engine::Color unset = engine::Color::clear();
    CrowdManager* manager = CrowdManager::Instance();

    CrowdColors::Body* skin = DrawEntry(bodyColors);
    if (!skin) return;
    CrowdColors::Torso* torsoColor = PickColorEntry(skin->torso, own ? own->_TorsoColor : unset,
                                                    manager ? &manager->torsoColors : nullptr, "torso");
    CrowdColors::Pant* pantColor = torsoColor
                                       ? PickColorEntry(torsoColor->pants, own ? own->_PantColor : unset,
                                                        manager ? &manager->pantColors : nullptr, "trousers")
                                       : nullptr;
    CrowdColors::Shoes* shoeColor = pantColor
                                        ? PickColorEntry(pantColor->shoes, own ? own->_ShoeColor : unset,
                                                         manager ? &manager->shoeColors : nullptr, "shoe")
                                        : nullptr;

    mSkin = SwatchColor(skin->go.Get());
    mTorso = torsoColor ? SwatchColor(torsoColor->go.Get()) : engine::Color::clear();
    mPant = pantColor ? SwatchColor(pantColor->go.Get()) : engine::Color::clear();
    mShoe = shoeColor ? SwatchColor(shoeColor->go.Get()) : engine::Color::clear();
    if (body) {
        PaintObject(body->faceGo.Get(), mSkin);
        PaintObject(body->handGo.Get(), mSkin);
    }
    if (torso && torsoColor) PaintObject(torso->go.Get(), mTorso);
    if (pant && pantColor) PaintObject(pant->go.Get(), mPant);
    if (shoes && shoeColor) PaintObject(shoes->shoeGo.Get(), mShoe);
}

// Saves each colour at the same index as its renderer, for ChangeCharacterColorToDefault. Restore
// before tinting again, since a second tint in a row would save the first tint as the original.
// The model is this transform's first child, and the model's own first child is left out.
void Crowd::ChangeCharacterColor(const engine::Color& color_) {
    colors.clear();
    renderers.clear();
    if (transform()->childCount() == 0) return;
    engine::Transform* model = transform()->GetChild(0);
    // A part is built of several primitive pieces: each of its renderers is tinted.
    for (int i = 1; i < model->childCount(); ++i)
        for (auto* r : model->GetChild(i)->gameObject()->GetComponentsInChildren<engine::Renderer>()) {
            // Objects carrying a HolderInstance keep their colour through the tint.
            if (r->gameObject()->GetComponent<HolderInstance>()) continue;
            engine::Material* m = r->material();
            if (!m) continue;
            colors.push_back(m->color);
            renderers.push_back(r);
            m->color = color_;
        }
}

// Renderers destroyed since the tint are skipped without shifting the pairs. The lists are kept,
// so calling this twice does no harm.
void Crowd::ChangeCharacterColorToDefault() {
    for (size_t i = 0; i < renderers.size() && i < colors.size(); ++i)
        if (engine::Renderer* r = renderers[i].Get())
            if (engine::Material* m = r->material()) m->color = colors[i];
}

}  // namespace dt

namespace dt {

// RandomIt reads the accessory lists and ApplyColors the three colour lists; without a manager in
// the scene, nothing is reserved.
void CrowdManager::Reflect(engine::TypeBuilder<CrowdManager>& t) {
    t.Field("torsoColors", &CrowdManager::torsoColors);
    t.Field("pantColors", &CrowdManager::pantColors);
    t.Field("shoeColors", &CrowdManager::shoeColors);
    t.Field("hat", &CrowdManager::hat);
    t.Field("beard", &CrowdManager::beard);
    t.Field("hairstyles", &CrowdManager::hairstyles);
    t.Field("beards", &CrowdManager::beards);
    t.Field("spectacles", &CrowdManager::spectacles);
    t.Field("jackets", &CrowdManager::jackets);
}

}  // namespace dt
