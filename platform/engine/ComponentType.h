// ComponentType: the closed registry of component types. Each type registers once, next to its
// class, with ENGINE_COMPONENT(Type, Base) in the class body and an optional
//     static void Reflect(engine::TypeBuilder<Type>& t);
// listing its fields (t.Field), its messages (t.Message: the only methods data may call by name)
// and its execution order (t.Order). Content loading and Instantiate go through the field table.
// Libraries register their types by name in a RegisterXxx() function (see World.h notes):
//     engine::ComponentRegistry::Register<MyType>();
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/EnumName.h"
#include "platform/engine/Maths.h"
#include "platform/engine/Ref.h"

namespace engine {

class Component;
class GameObject;
class Object;

// --- Values a field can hold --------------------------------------------------------------------

// Loading context: references are bound in a second pass, once every object exists.
class ReadContext {
public:
    virtual ~ReadContext() = default;
    // `bind` returns false when the target has the wrong type.
    virtual void DeferRef(int64_t id, bool wantGameObject, std::function<bool(Object*)> bind) = 0;
    int depth = 0;
};

// Instantiate context: references into the copied hierarchy are remapped to the copies.
class CopyContext {
public:
    virtual ~CopyContext() = default;
    virtual Object* Map(Object* original) const = 0;
};

struct ValueOps {
    std::string typeName;
    // Reads JSON into dst. On a mismatch returns false with `error` set and leaves dst as it was.
    std::function<bool(const nlohmann::json&, void*, ReadContext&, std::string& error)> read;
    std::function<void(const void* src, void* dst, const CopyContext&)> copy;
    // Copying may rewrite references into the copied hierarchy; false for plain values, so a list
    // or record of them is copied by assignment.
    bool hasRefs = true;
    // Non-zero for trivially copyable values: a copy is this many bytes, as they are.
    std::size_t podSize = 0;
};

// The name of an object template (loaded from content/templates/<name>.json on first use).
struct TemplateRef {
    std::string name;
    bool empty() const { return name.empty(); }
    bool operator==(const TemplateRef&) const = default;
};

// The name of an asset of another module (sound clip, animator graph, sprite, ...).
struct AssetRef {
    std::string name;
    bool empty() const { return name.empty(); }
    bool operator==(const AssetRef&) const = default;
};

struct FieldInfo {
    std::string name;
    const ValueOps* ops = nullptr;
    // Address of the field inside an owner (a Component* for components, the record for records).
    std::function<void*(void*)> address;
    // Its distance from the owner, learnt on the first copy (the same for every owner of the type).
    static constexpr std::ptrdiff_t kUnknownOffset = PTRDIFF_MIN;
    mutable std::ptrdiff_t offset = kUnknownOffset;
};

template <class V>
const ValueOps& OpsOf();

template <class R>
class RecordBuilder;

namespace detail {
const ValueOps& MakeEnumOps(std::string typeName, const std::vector<std::string>& names,
                            std::function<int64_t(const void*)> get, std::function<void(void*, int64_t)> set,
                            std::size_t podSize);
// `assign` copies the whole list as a value (used when its items hold no references).
const ValueOps& MakeListOps(const ValueOps& elem, std::function<size_t(const void*)> size,
                            std::function<void(void*, size_t)> resize, std::function<void*(void*, size_t)> at,
                            std::function<const void*(const void*, size_t)> cat,
                            std::function<void(const void*, void*)> assign);
// The setter checks the target's type (content); copies read and write the handle as it stands.
const ValueOps& MakeRefOps(std::string typeName, bool gameObject, std::function<bool(void*, Object*)> set);
const ValueOps& MakeRecordOps(std::string typeName, std::vector<FieldInfo> fields,
                              std::function<void(const void*, void*)> assign, std::size_t podSize);

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};
template <class T>
concept ReflectsRecord = requires(RecordBuilder<T>& b) {
    T::Reflect(b);
};
template <class T>
concept DescribesRecord = requires(RecordBuilder<T>& b) {
    T::Describe(b);
};
template <class T>
concept IsRecord = ReflectsRecord<T> || DescribesRecord<T>;

// dynamic_cast<To*>(from) remembered per dynamic type: a cast from one most-derived type always
// moves the pointer by the same amount (or fails). Four types a target, kept per thread; other
// types go through dynamic_cast and take the oldest place.
template <class To, class From>
To* CachedCast(From* from) {
    if (!from) return nullptr;
    struct Entry {
        const std::type_info* type;
        std::ptrdiff_t delta;  // kFails: the cast fails
    };
    static constexpr std::ptrdiff_t kFails = PTRDIFF_MIN;
    struct Cache {
        Entry entries[4];
        unsigned next;
    };
    thread_local Cache cache{};
    const std::type_info* type = &typeid(*from);
    for (const Entry& e : cache.entries)
        if (e.type == type)
            return e.delta == kFails ? nullptr
                                     : reinterpret_cast<To*>(reinterpret_cast<char*>(from) + e.delta);
    To* to = dynamic_cast<To*>(from);
    cache.entries[cache.next++ % 4] = {
        type, to ? reinterpret_cast<char*>(to) - reinterpret_cast<char*>(from) : kFails};
    return to;
}
}  // namespace detail

// Scalar specialisations live in the source file.
template <>
const ValueOps& OpsOf<bool>();
template <>
const ValueOps& OpsOf<int>();
template <>
const ValueOps& OpsOf<int64_t>();
template <>
const ValueOps& OpsOf<uint32_t>();
template <>
const ValueOps& OpsOf<float>();
template <>
const ValueOps& OpsOf<double>();
template <>
const ValueOps& OpsOf<std::string>();
template <>
const ValueOps& OpsOf<glm::vec2>();
template <>
const ValueOps& OpsOf<glm::vec3>();
template <>
const ValueOps& OpsOf<glm::vec4>();
template <>
const ValueOps& OpsOf<glm::quat>();
template <>
const ValueOps& OpsOf<Color>();
template <>
const ValueOps& OpsOf<TemplateRef>();
template <>
const ValueOps& OpsOf<AssetRef>();

template <class V>
const ValueOps& OpsOf() {
    if constexpr (requires { V::FieldOps(); }) {
        return V::FieldOps();  // a value type with its own operations (SharedList.h)
    } else if constexpr (NamedEnum<V>) {
        static const ValueOps& ops = detail::MakeEnumOps(
            "enum", EnumNames<V>(), [](const void* p) { return int64_t(*static_cast<const V*>(p)); },
            [](void* p, int64_t v) { *static_cast<V*>(p) = static_cast<V>(v); }, sizeof(V));
        return ops;
    } else if constexpr (detail::IsVector<V>::value) {
        using E = typename V::value_type;
        static const ValueOps& ops = detail::MakeListOps(
            OpsOf<E>(), [](const void* p) { return static_cast<const V*>(p)->size(); },
            [](void* p, size_t n) { static_cast<V*>(p)->resize(n); },
            [](void* p, size_t i) -> void* { return &(*static_cast<V*>(p))[i]; },
            [](const void* p, size_t i) -> const void* { return &(*static_cast<const V*>(p))[i]; },
            [](const void* s, void* d) { *static_cast<V*>(d) = *static_cast<const V*>(s); });
        return ops;
    } else if constexpr (detail::IsRef<V>::value) {
        using T = typename detail::IsRef<V>::Target;
        static const ValueOps& ops =
            detail::MakeRefOps("ref", std::is_same_v<T, GameObject>, [](void* p, Object* o) {
                if (!o) {
                    *static_cast<V*>(p) = nullptr;
                    return true;
                }
                T* t = detail::CachedCast<T>(o);
                if (!t) return false;
                *static_cast<V*>(p) = t;
                return true;
            });
        return ops;
    } else if constexpr (detail::IsRecord<V>) {
        static const ValueOps& ops = []() -> const ValueOps& {
            RecordBuilder<V> b;
            if constexpr (requires { V::Reflect(b); })
                V::Reflect(b);
            else
                V::Describe(b);
            return detail::MakeRecordOps(
                "record", std::move(b.fields),
                [](const void* s, void* d) { *static_cast<V*>(d) = *static_cast<const V*>(s); },
                std::is_trivially_copyable_v<V> ? sizeof(V) : 0);
        }();
        return ops;
    } else {
        static_assert(sizeof(V) == 0, "field type not supported; add ENGINE_ENUM, a Describe or a Reflect");
    }
}

// --- Messages -----------------------------------------------------------------------------------

using MessageArg = std::variant<std::monostate, int, float, std::string, Object*>;

struct MessageInfo {
    std::string name;
    enum class Param { None, Int, Float, String, Object } param = Param::None;
    std::function<void(Component*, const MessageArg&)> call;
};

// --- Types --------------------------------------------------------------------------------------

namespace detail {
struct CopyPlan;  // GameObject.cpp
}

class ComponentType {
public:
    const std::string& Name() const { return mName; }
    const ComponentType* Base() const { return mBase; }
    // This type or one of its bases: one look into the chain at the other's depth.
    bool IsA(const ComponentType& other) const {
        if (other.mDepth > mDepth) return false;
        if (other.mDepth < kChain) return mChain[other.mDepth] == &other;
        return DeepIsA(other);
    }
    bool CanCreate() const { return bool(mFactory); }
    std::unique_ptr<Component> Create() const;
    bool IsTransform() const { return mIsTransform; }

    int ExecutionOrder() const { return mOrder; }
    void SetExecutionOrder(int order) { mOrder = order; }

    // Own fields first looked up, then the base's; ForEachField visits bases first.
    const FieldInfo* FindField(std::string_view name) const;
    void ForEachField(const std::function<void(const FieldInfo&)>& fn) const;
    // Own messages first, then the base's.
    const MessageInfo* FindMessage(std::string_view name) const;
    void AddMessage(MessageInfo message);
    // Counts the messages added to any type: a MessageInfo* found stays valid while it is unchanged.
    static uint64_t MessageAdds() { return sMessageAdds; }

    bool hasUpdate = false, hasLateUpdate = false, hasFixedUpdate = false;
    // False when the hook is the empty default. Without a Start a component counts as started once
    // enabled; a type with no hook of its own at all only has its flags set by the engine.
    bool hasStart = true, hasAwake = true, hasOnEnable = true, hasOnDisable = true, hasOnDestroy = true;
    // The hooks as bits, kept by each component so the engine can pass over the empty ones.
    enum HookBit : uint8_t { kAwakeOrEnable = 1, kStartOrUpdate = 2, kOnDisable = 4, kOnDestroy = 8 };
    uint8_t HookMask() const {
        return uint8_t((hasAwake || hasOnEnable ? kAwakeOrEnable : 0) |
                       (hasStart || hasUpdate || hasLateUpdate || hasFixedUpdate ? kStartOrUpdate : 0) |
                       (hasOnDisable ? kOnDisable : 0) | (hasOnDestroy ? kOnDestroy : 0));
    }

    // Built by ENGINE_COMPONENT; not for direct use.
    using Factory = std::unique_ptr<Component> (*)();
    ComponentType(std::string name, const ComponentType* base, Factory factory, bool isTransform);
    std::vector<FieldInfo> fields;
    std::vector<MessageInfo> messages;  // added through AddMessage
    // What Instantiate copies of this type's fields (bases first), made on the type's first copy.
    mutable const detail::CopyPlan* copyPlan = nullptr;

private:
    static constexpr int kChain = 8;
    bool DeepIsA(const ComponentType& other) const;
    static inline uint64_t sMessageAdds = 1;
    mutable uint64_t mNoMessagesAt = 0;  // MessageAdds() when this type and its bases had none
    std::string mName;
    const ComponentType* mBase;
    int mDepth = 0;                            // 0 for a type right under Component
    const ComponentType* mChain[kChain] = {};  // the types from depth 0 down to this one
    Factory mFactory;
    bool mIsTransform;
    int mOrder = 0;
};

class ComponentRegistry {
public:
    template <class T>
    static const ComponentType& Register() {
        const ComponentType& t = T::StaticType();
        Add(t);
        return t;
    }
    static void Add(const ComponentType& type);
    static const ComponentType* Find(std::string_view name);
    // Sets the order of a registered type; lower runs earlier (creation, start, frame hooks).
    static bool SetExecutionOrder(std::string_view name, int order);
    static std::vector<const ComponentType*> All();
};

// The field table of a record: filled by the record's Reflect (r.Field) or by its member list
// (Describe, see platform/nrbf/Archive.h: v.Member, and v.List for a vector kept as a List`1 in
// save files, which the loader reads as the vector it is).
template <class R>
class RecordBuilder {
public:
    template <class V>
    RecordBuilder& Field(std::string name, V R::*member) {
        fields.push_back({std::move(name), &OpsOf<V>(),
                          [member](void* p) -> void* { return &(static_cast<R*>(p)->*member); }});
        return *this;
    }
    template <class V>
    void Member(std::string_view name, V R::*member) {
        Field(std::string(name), member);
    }
    template <class V>
    void List(std::string_view name, std::vector<V> R::*member) {
        Field(std::string(name), member);
    }
    std::vector<FieldInfo> fields;
};

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(ComponentType& type) : mType(type) {}

    template <class B, class V>
    TypeBuilder& Field(std::string name, V B::*member) {
        static_assert(std::is_base_of_v<B, T>);
        mType.fields.push_back(
            {std::move(name), &OpsOf<V>(), [member](void* p) -> void* {
                 return &(static_cast<B*>(static_cast<T*>(static_cast<Component*>(p)))->*member);
             }});
        return *this;
    }

    // A field reached through `at`, for an owner that must hear of accesses by address (a write
    // may follow).
    template <class V>
    TypeBuilder& FieldAt(std::string name, V* (*at)(T&)) {
        mType.fields.push_back({std::move(name), &OpsOf<V>(), [at](void* p) -> void* {
                                    return at(*static_cast<T*>(static_cast<Component*>(p)));
                                }});
        return *this;
    }

    template <class B>
    TypeBuilder& Message(std::string name, void (B::*fn)()) {
        return Add(std::move(name), MessageInfo::Param::None,
                   [fn](Component* c, const MessageArg&) { (Self(c)->*fn)(); });
    }
    template <class B>
    TypeBuilder& Message(std::string name, void (B::*fn)(int)) {
        return Add(std::move(name), MessageInfo::Param::Int,
                   [fn](Component* c, const MessageArg& a) { (Self(c)->*fn)(std::get<int>(a)); });
    }
    template <class B>
    TypeBuilder& Message(std::string name, void (B::*fn)(float)) {
        return Add(std::move(name), MessageInfo::Param::Float,
                   [fn](Component* c, const MessageArg& a) { (Self(c)->*fn)(std::get<float>(a)); });
    }
    template <class B>
    TypeBuilder& Message(std::string name, void (B::*fn)(const std::string&)) {
        return Add(std::move(name), MessageInfo::Param::String,
                   [fn](Component* c, const MessageArg& a) { (Self(c)->*fn)(std::get<std::string>(a)); });
    }
    template <class B>
    TypeBuilder& Message(std::string name, void (B::*fn)(std::string)) {
        return Add(std::move(name), MessageInfo::Param::String,
                   [fn](Component* c, const MessageArg& a) { (Self(c)->*fn)(std::get<std::string>(a)); });
    }
    template <class B, class O>
    requires std::is_base_of_v<Object, O> TypeBuilder& Message(std::string name, void (B::*fn)(O*)) {
        return Add(std::move(name), MessageInfo::Param::Object, [fn](Component* c, const MessageArg& a) {
            (Self(c)->*fn)(detail::CachedCast<O>(std::get<Object*>(a)));
        });
    }

    TypeBuilder& Order(int executionOrder) {
        mType.SetExecutionOrder(executionOrder);
        return *this;
    }

private:
    static T* Self(Component* c) { return static_cast<T*>(c); }
    TypeBuilder& Add(std::string name, MessageInfo::Param p,
                     std::function<void(Component*, const MessageArg&)> f) {
        mType.AddMessage({std::move(name), p, std::move(f)});
        return *this;
    }
    ComponentType& mType;
};

namespace detail {
template <class U>
constexpr bool Overrides(void (U::*)()) {
    return !std::is_same_v<U, Component>;
}
// Which hooks a type overrides (read in the class body, where every hook is accessible).
struct Hooks {
    bool awake, onEnable, start, update, lateUpdate, fixedUpdate, onDisable, onDestroy;
};
template <class T>
concept HasReflect = requires(TypeBuilder<T>& b) {
    T::Reflect(b);
};

template <class T, class Base>
const ComponentType& BuildType(const char* name, Hooks hooks) {
    static_assert(std::is_base_of_v<Base, T>, "ENGINE_COMPONENT names a base the type does not have");
    const ComponentType* base = nullptr;
    if constexpr (!std::is_same_v<Base, Component>) base = &Base::StaticType();
    ComponentType::Factory factory = nullptr;
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        factory = [] { return std::unique_ptr<Component>(new T()); };
    bool isTransform = false;
    if constexpr (requires { T::kIsTransformKind; }) isTransform = true;
    auto* type = new ComponentType(name, base, factory, isTransform);  // lives for the program
    type->hasAwake = hooks.awake;
    type->hasOnEnable = hooks.onEnable;
    type->hasStart = hooks.start;
    type->hasUpdate = hooks.update;
    type->hasLateUpdate = hooks.lateUpdate;
    type->hasFixedUpdate = hooks.fixedUpdate;
    type->hasOnDisable = hooks.onDisable;
    type->hasOnDestroy = hooks.onDestroy;
    if (base) type->SetExecutionOrder(base->ExecutionOrder());
    if constexpr (HasReflect<T>) {
        TypeBuilder<T> b(*type);
        T::Reflect(b);
    }
    ComponentRegistry::Add(*type);
    return *type;
}
}  // namespace detail

}  // namespace engine

// In the class body of every component type. Leaves the access at `public:`.
#define ENGINE_COMPONENT(T, BaseT)                                                                           \
public:                                                                                                      \
    using Super = BaseT;                                                                                     \
    using EngineSelf = T; /* a subclass without its own ENGINE_COMPONENT inherits another's */               \
    static const ::engine::ComponentType& StaticType() {                                                     \
        using ::engine::detail::Overrides;                                                                   \
        static const ::engine::ComponentType& type = ::engine::detail::BuildType<T, BaseT>(                  \
            #T, {Overrides(&T::Awake), Overrides(&T::OnEnable), Overrides(&T::Start), Overrides(&T::Update), \
                 Overrides(&T::LateUpdate), Overrides(&T::FixedUpdate), Overrides(&T::OnDisable),            \
                 Overrides(&T::OnDestroy)});                                                                 \
        return type;                                                                                         \
    }                                                                                                        \
    const ::engine::ComponentType& GetType() const override {                                                \
        return StaticType();                                                                                 \
    }                                                                                                        \
                                                                                                             \
public:
