// ItemSlot: the inventory entry's field description.
#include "items/item_slot.h"

namespace wh {

WH_REGISTER_RECORD(ItemSlot);
void ItemSlot::Describe(Builder& d) {
    d.Field("Index", &ItemSlot::Index).Field("Num", &ItemSlot::Num).Field("Active", &ItemSlot::Active);
}

}  // namespace wh
