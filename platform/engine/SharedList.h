// SharedList<T>: a list whose copies share one set of items until one of them writes (copy on
// write). Reads go through the const side (get(), size(), [] on a const list, range-for); edit()
// or [] on a non-const list first gives this list items of its own. A list that handed out a
// mutable reference is never shared again: the reference may still write, so every later copy
// takes items of its own. As a component field, Instantiate shares the source's items, so a
// template's read-only table is held once for all its copies; items that hold references are
// always copied item by item (references into the copied hierarchy are remapped).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/ComponentType.h"

namespace engine {

template <class T>
class SharedList {
public:
    SharedList() = default;
    SharedList(std::vector<T> items) : mItems(Make(std::move(items))) {}  // NOLINT: like a vector
    SharedList(const SharedList& other) : mItems(other.Shareable()) {}
    SharedList(SharedList&&) noexcept = default;
    SharedList& operator=(const SharedList& other) {
        if (this != &other) {
            mItems = other.Shareable();
            mEdited = false;
        }
        return *this;
    }
    SharedList& operator=(SharedList&&) noexcept = default;
    SharedList& operator=(std::vector<T> items) {
        mItems = Make(std::move(items));
        mEdited = false;
        return *this;
    }

    const std::vector<T>& get() const { return mItems ? *mItems : Empty(); }
    operator const std::vector<T>&() const { return get(); }  // NOLINT: reads as the vector
    std::size_t size() const { return get().size(); }
    bool empty() const { return get().empty(); }
    const T& operator[](std::size_t i) const { return get()[i]; }
    auto begin() const { return get().begin(); }
    auto end() const { return get().end(); }

    // This list's own items, to change.
    std::vector<T>& edit() {
        if (!mItems)
            mItems = std::make_shared<std::vector<T>>();
        else if (mItems.use_count() > 1)
            mItems = std::make_shared<std::vector<T>>(*mItems);
        mEdited = true;
        return *mItems;
    }
    T& operator[](std::size_t i) { return edit()[i]; }

    // True when both read the same items (nothing copied).
    bool SharesItemsWith(const SharedList& other) const { return mItems && mItems == other.mItems; }

    // The field operations (ComponentType.h's OpsOf): read as the plain list; copy shares.
    static const ValueOps& FieldOps();

private:
    static std::shared_ptr<std::vector<T>> Make(std::vector<T> items) {
        return std::make_shared<std::vector<T>>(std::move(items));
    }
    static const std::vector<T>& Empty() {
        static const std::vector<T> none;
        return none;
    }
    std::shared_ptr<std::vector<T>> Shareable() const {
        if (!mEdited || !mItems) return mItems;
        return Make(*mItems);
    }

    std::shared_ptr<std::vector<T>> mItems;  // null: no items
    bool mEdited = false;                    // a mutable reference went out: copies take their own
};

template <class T>
const ValueOps& SharedList<T>::FieldOps() {
    static const ValueOps* ops = [] {
        const ValueOps& list = OpsOf<std::vector<T>>();
        auto* o = new ValueOps;  // lives for the program, as every field's operations
        o->typeName = list.typeName;
        // The same rules as the plain list (including what a failed read leaves); item addresses
        // stay put when the read items move in, so references bound later still land.
        o->read = [&list](const nlohmann::json& j, void* dst, ReadContext& ctx, std::string& err) {
            auto& self = *static_cast<SharedList*>(dst);
            std::vector<T> items = self.get();
            const bool ok = list.read(j, &items, ctx, err);
            self = std::move(items);
            return ok;
        };
        o->hasRefs = list.hasRefs;
        if (!list.hasRefs) {
            o->copy = [](const void* s, void* d, const CopyContext&) {
                *static_cast<SharedList*>(d) = *static_cast<const SharedList*>(s);
            };
        } else {
            o->copy = [&list](const void* s, void* d, const CopyContext& ctx) {
                std::vector<T> items;
                list.copy(&static_cast<const SharedList*>(s)->get(), &items, ctx);
                *static_cast<SharedList*>(d) = std::move(items);
            };
        }
        return o;
    }();
    return *ops;
}

}  // namespace engine
