// ItemSlot: one inventory entry (an item index, a count, an active flag) and
// the shared handle the inventory keeps entries in. An equipment position
// holds the very list entry that was equipped from the list, so clearing its
// Active flag on un-equip clears it in the list too; entries are therefore
// held by shared pointer.
//
// In scene data and the dump a held entry is an object of its fields
// ({"Index": 3, "Num": 1, "Active": true}) or null. A copy of an object gets
// entries of its own: entries are never shared between two objects.
#pragma once

#include <memory>

#include "common/registry.h"

namespace wh {

struct ItemSlot {
    WH_RECORD(ItemSlot)
    int Index = 0;  // item index in the catalogue
    int Num = 0;    // count
    bool Active = false;
};

using ItemSlotPtr = std::shared_ptr<ItemSlot>;

template <>
struct FieldTraits<ItemSlotPtr> {
    static const char* Name() { return ItemSlot::StaticTypeName(); }
    static const RecordDesc& Desc() { return RecordDescOf<ItemSlot>(); }
    static bool Read(const Json& j, ItemSlotPtr& v, LoadContext& ctx) {
        if (j.is_null()) {
            v.reset();
            return true;
        }
        v = std::make_shared<ItemSlot>();
        return ReadRecord(Desc(), j, v.get(), ctx);
    }
    static Json Write(const ItemSlotPtr& v) {
        if (!v) return nullptr;
        return WriteFields(Desc().fields, v.get());
    }
    // Runs on every copy of the owning object, after the field was copied:
    // the copy takes a record of its own instead of sharing the original's.
    static void Remap(ItemSlotPtr& v, const RemapTable&) {
        if (v) v = std::make_shared<ItemSlot>(*v);
    }
};

}  // namespace wh
