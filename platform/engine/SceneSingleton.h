// SceneSingleton<T, Policy>: the one form of a scene-wide manager reached through T::Instance().
// A component derives from it beside its component base and names its rule:
//
//     class XPManager : public engine::Component,
//                       public engine::SceneSingleton<XPManager, engine::singleton::kLatestLive> {
//         ...
//         void Awake() override { ClaimInstance(); }
//         void OnDestroy() override { ReleaseInstance(); }
//     };
//
// The stored copy is a private weak handle: only the class itself can claim or store it (through
// ClaimInstance in its creation hook, or StoreInstance), and it reads null once its object is gone.
// The policy says how Instance() looks and what a new copy's creation hook does:
//   lookup     Stored: the stored copy only. Find: the stored copy, else the first copy in the loaded
//              scenes, which is then stored. FindLive: like Find, but a stored copy whose object is
//              not active in the hierarchy (its scene is being unloaded) is passed over.
//   findInactive  the search also counts objects that are not active in the hierarchy.
//   keepFound     a copy the search finds is kept across scene loads.
//   createWhenMissing  with no copy anywhere, Instance() makes one on a new object named after T.
//   claim      None: a copy never stores itself. First: the first copy is stored, later ones live on
//              unstored. FirstOnly: the first copy is stored, a later copy destroys its own object.
//              Latest: every new copy takes over. LatestOnly: a new copy takes over and destroys
//              the older copy's object.
//   keep       whether a claimed copy's object is kept across loads: No, Always, or WhenRoot (only a
//              root object; a child goes with its parent).
#pragma once

#include <cstdint>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace engine {

enum class SingletonLookup : uint8_t { Stored, Find, FindLive };
enum class SingletonClaim : uint8_t { None, First, FirstOnly, Latest, LatestOnly };
enum class SingletonKeep : uint8_t { No, Always, WhenRoot };

struct SingletonPolicy {
    SingletonLookup lookup = SingletonLookup::Find;
    bool findInactive = false;
    bool keepFound = false;
    bool createWhenMissing = false;
    SingletonClaim claim = SingletonClaim::None;
    SingletonKeep keep = SingletonKeep::No;
};

// The rules most managers share.
namespace singleton {
// Found in the loaded scenes on first use and remembered; copies never claim.
inline constexpr SingletonPolicy kFind{};
// The same, and the found copy is kept across loads.
inline constexpr SingletonPolicy kFindKept{.keepFound = true};
// One copy for the whole run: the first claims and is kept across loads, later copies go.
inline constexpr SingletonPolicy kFirstKept{.claim = SingletonClaim::FirstOnly,
                                            .keep = SingletonKeep::Always};
// The same, and a copy found before its creation hook is kept across loads too.
inline constexpr SingletonPolicy kFirstKeptFound{
    .keepFound = true, .claim = SingletonClaim::FirstOnly, .keep = SingletonKeep::Always};
// The same, and made on a new object when there is none.
inline constexpr SingletonPolicy kFirstKeptOrMade{.keepFound = true,
                                                  .createWhenMissing = true,
                                                  .claim = SingletonClaim::FirstOnly,
                                                  .keep = SingletonKeep::Always};
// The newest copy answers; a stored copy of a scene being unloaded is passed over.
inline constexpr SingletonPolicy kLatestLive{.lookup = SingletonLookup::FindLive,
                                             .claim = SingletonClaim::Latest};
// The first copy answers, found even on an inactive object (a database read before it wakes).
inline constexpr SingletonPolicy kFirstFoundInactive{.findInactive = true, .claim = SingletonClaim::First};
}  // namespace singleton

template <class T, SingletonPolicy P>
class SceneSingleton {
public:
    static constexpr SingletonPolicy kPolicy = P;

    // The copy the policy answers with; null when there is none (and none is made).
    static T* Instance() {
        T* stored = sSlot.Get();
        if (stored && (P.lookup != SingletonLookup::FindLive || stored->gameObject()->activeInHierarchy()))
            return stored;
        if constexpr (P.lookup == SingletonLookup::Stored) {
            return stored;
        } else {
            if (T* found = ::engine::FindObjectOfType<T>(P.findInactive)) {
                sSlot = found;
                if constexpr (P.keepFound) ::engine::DontDestroyOnLoad(found->gameObject());
                return found;
            }
            if constexpr (P.createWhenMissing) {
                // The new copy's creation hook claims it (and keeps its object when the policy says).
                return ::engine::GameObject::Create(T::StaticType().Name())->template AddComponent<T>();
            }
            return nullptr;
        }
    }
    // The stored copy alone, without a search.
    static T* StoredInstance() { return sSlot.Get(); }
    // Drops the stored copy without touching its object (a restart in the same process).
    static void ForgetInstance() { sSlot = nullptr; }
    bool IsInstance() const { return sSlot.Get() == Self(); }

protected:
    SceneSingleton() = default;

    // Called from T's creation hook. False when the policy destroyed this copy's object: the hook
    // should stop there.
    bool ClaimInstance() {
        T* self = Self();
        T* stored = sSlot.Get();
        switch (P.claim) {
            case SingletonClaim::None:
                return true;
            case SingletonClaim::First:
                if (!stored) sSlot = self;
                return true;
            case SingletonClaim::FirstOnly:
                if (stored && stored != self) {
                    ::engine::Destroy(self->gameObject());
                    return false;
                }
                break;
            case SingletonClaim::Latest:
                break;
            case SingletonClaim::LatestOnly:
                if (stored && stored != self) ::engine::Destroy(stored->gameObject());
                break;
        }
        sSlot = self;
        Keep(self);
        return true;
    }
    // Called from T's destroy hook: a stored copy is forgotten at once, so hooks that run later in
    // the same teardown do not reach it.
    void ReleaseInstance() {
        if (sSlot.Get() == Self()) sSlot = nullptr;
    }
    // Stores `copy` whatever the claim rule (a class that makes its own copy).
    static void StoreInstance(T* copy) { sSlot = copy; }

private:
    T* Self() { return static_cast<T*>(this); }
    const T* Self() const { return static_cast<const T*>(this); }
    static void Keep(T* self) {
        if constexpr (P.keep == SingletonKeep::Always) {
            ::engine::DontDestroyOnLoad(self->gameObject());
        } else if constexpr (P.keep == SingletonKeep::WhenRoot) {
            if (!self->gameObject()->transform()->parent()) ::engine::DontDestroyOnLoad(self->gameObject());
        }
    }

    static inline Ref<T> sSlot;
};

}  // namespace engine
