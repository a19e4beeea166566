// Transform: position, rotation and scale of a GameObject relative to its parent. Every object has
// exactly one. A subclass (e.g. a UI RectTransform) can take its place: declare it with
// ENGINE_COMPONENT(RectTransform, engine::Transform); `go->AddComponent<RectTransform>()` (or a
// content entry of that type) swaps it in, keeping pose, children and every handle to the old one.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include <glm/mat4x4.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Maths.h"

namespace engine {

enum class Space { World, Self };

class Transform : public Component {
    ENGINE_COMPONENT(Transform, Component)
    static constexpr bool kIsTransformKind = true;
    static void Reflect(TypeBuilder<Transform>& t);
    Transform() = default;
    ~Transform() override;

    glm::vec3 localPosition() const { return mLocalPosition; }
    void SetLocalPosition(const glm::vec3& p) { SetPose(mLocalPosition, p); }
    glm::quat localRotation() const { return mLocalRotation; }
    void SetLocalRotation(const glm::quat& q);
    glm::vec3 localScale() const { return mLocalScale; }
    void SetLocalScale(const glm::vec3& s) { SetPose(mLocalScale, s); }
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 position() const;
    void SetPosition(const glm::vec3& p);
    glm::quat rotation() const;
    void SetRotation(const glm::quat& q);
    glm::vec3 eulerAngles() const;  // each in [0,360)
    void SetEulerAngles(const glm::vec3& degrees);
    glm::vec3 lossyScale() const;
    // position(), rotation() and lossyScale() from one look up the chain.
    void GetWorldPose(glm::vec3& position, glm::quat& rotation, glm::vec3& lossyScale) const;
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);

    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;
    void SetForward(const glm::vec3& f);

    glm::mat4 localToWorldMatrix() const;
    // Changes whenever the world pose may have (this transform's or a parent's local pose, or the
    // parent); equal values mean the same world pose. Unique among all transforms.
    uint64_t WorldVersion() const { return CachedWorld(), mCache->version; }
    glm::mat4 worldToLocalMatrix() const;
    // Drawn from one counter whenever the local pose or the parent is set (setters that change a
    // value, content fields reached through their address, reparenting). The largest
    // stamp up the chain moves whenever the world pose may have: a pass over many transforms skips
    // the chains nothing touched since it last looked, without reading their poses.
    uint64_t PoseStamp() const { return mPoseStamp; }
    uint64_t LatestPoseStamp() const;  // of this transform and its parents
    // The last stamp drawn: unchanged means no local pose and no parent was set anywhere since.
    static uint64_t LastPoseStamp() { return sPoseStamps; }
    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 TransformDirection(const glm::vec3& d) const;  // rotation only
    glm::vec3 InverseTransformDirection(const glm::vec3& d) const;
    glm::vec3 TransformVector(const glm::vec3& v) const;  // rotation and scale
    glm::vec3 InverseTransformVector(const glm::vec3& v) const;

    void Translate(const glm::vec3& d, Space relativeTo = Space::Self);
    void Rotate(const glm::vec3& eulerDegrees, Space relativeTo = Space::Self);
    void Rotate(const glm::vec3& axis, float degrees, Space relativeTo = Space::Self);
    void RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees);
    // A zero direction leaves the rotation unchanged.
    void LookAt(const glm::vec3& worldPosition, const glm::vec3& worldUp = Vector3::up);
    void LookAt(const Transform* target, const glm::vec3& worldUp = Vector3::up);

    // While one lives, the caller promises that no local pose and no parent changes (a pass that
    // only reads poses, like the physics sync): a world pose checked once in it is not checked up
    // the chain again. Scopes nest.
    class ReadScope {
    public:
        ReadScope();
        ~ReadScope();
        ReadScope(const ReadScope&) = delete;
        ReadScope& operator=(const ReadScope&) = delete;
    };

    // Hierarchy (children are owned by the GameObject).
    Transform* parent() const;
    // worldPositionStays keeps the world pose; otherwise the local pose is kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;
    int childCount() const;
    Transform* GetChild(int index) const;  // null (logged) when out of range
    // A direct child by name, or a path "A/B/C" below this transform; inactive children count.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* other) const;  // true for itself
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    void DetachChildren();

protected:
    // A replacing subclass receives the old transform's pose here.
    virtual void CopyPoseFrom(const Transform& other);

private:
    friend class GameObject;
    friend class WorldInternal;
    static inline uint64_t sPoseStamps = 0;
    // Every write of the local pose ends here; a setter that leaves the value equal keeps the stamp.
    void StampPose() { mPoseStamp = ++sPoseStamps; }
    template <class V>
    void SetPose(V& field, const V& value) {
        const bool changed = field != value;
        field = value;
        if (changed) StampPose();
    }
    struct WorldCache;
    // The inverse of the world matrix and the world version it was made from; made on first use
    // (most transforms never turn a world point into their space).
    struct InverseCache {
        glm::mat4 inverse{1.0f};
        uint64_t version = 0;
    };
    // What a check up the chain reads, side by side: the stamp, the parent and the cache, then the
    // local pose, in the second line of a 128-byte transform.
    uint64_t mPoseStamp = ++sPoseStamps;
    Transform* mParentTransform = nullptr;  // kept by GameObject::LinkParent
    mutable WorldCache* mCache = nullptr;
    glm::vec3 mLocalPosition{0, 0, 0};
    glm::quat mLocalRotation{1, 0, 0, 0};
    glm::vec3 mLocalScale{1, 1, 1};

    // The world matrix, position, rotation and scale as last computed, with the pose stamp and the
    // parent's world version they came from. Every write of the local pose stamps it (setters,
    // content fields through their address, CopyPoseFrom, reparenting; a copy's pose bytes land
    // before its first read, while it has no cache), so a read trusts the cache while its stamp
    // and the parent's version are unchanged, checked up the chain; debug builds compare the local
    // pose as well and stop on a writer that did not stamp. Made on the first read
    // (pooled memory, 64-byte aligned): a transform nothing asks for its world pose stays small.
    // The first line holds what a check reads.
    struct alignas(64) WorldCache {
        uint64_t checkedIn = 0;  // the read scope it was last checked in
        uint64_t version = 0;    // 0: never computed; else unique among all transforms
        uint64_t parentVersion = 0;
        uint64_t stamp = 0;  // mPoseStamp it was made from
        bool finite = true;  // this pose and every parent's are finite numbers
        glm::vec3 worldPosition{0, 0, 0};
        glm::vec3 worldScale{1, 1, 1};
        alignas(16) glm::mat4 world{1.0f};  // the second line
        glm::quat worldRotation{1, 0, 0, 0};
        // The local pose it was made from (read by the debug check only).
        glm::vec3 position{0, 0, 0};
        glm::quat rotation{1, 0, 0, 0};
        glm::vec3 scale{1, 1, 1};
        std::unique_ptr<InverseCache> inverse;
    };
    const glm::mat4& CachedWorld() const;
    // This cache made sure of against the parent's, checked just before (its world is current).
    void Check(uint64_t scope) const;
    // The cache made again from the local pose and the checked parent (out of the check's way).
    [[gnu::noinline]] void Rebuild(const Transform* parent, uint64_t parentVersion) const;
};

}  // namespace engine
