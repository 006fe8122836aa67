// The registrations and descriptions of the core tests' components and records.
#include "core/test_components.h"

namespace wh::test {

// The list is built on first use and shared by the whole process, so entries pile up across tests
// until a caller clears the returned reference.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

WH_REGISTER_COMPONENT(Recorder);
void Recorder::Describe(ClassBuilder& d) {
    d.Field("label", &Recorder::label).Field("updates", &Recorder::updates);
}

WH_REGISTER_COMPONENT(Base);
void Base::Describe(ClassBuilder& d) {
    d.Field("HP", &Base::HP);
}

WH_REGISTER_COMPONENT(Derived);
void Derived::Describe(ClassBuilder& d) {
    // Lists only the field Derived adds; HP is described by Base.
    d.Field("speed", &Derived::speed);
}

WH_REGISTER_COMPONENT(Linker);
// Both operations change pressed by different amounts, so its value tells which ran: from 0, Press
// and then AddAmount(5) leave 6.
void Linker::Describe(ClassBuilder& d) {
    d.Field("target", &Linker::target)
        .Field("base", &Linker::base)
        .Field("prefab", &Linker::prefab)
        .Field("list", &Linker::list)
        .Field("numbers", &Linker::numbers)
        .Field("text", &Linker::text)
        .Field("flag", &Linker::flag)
        .Field("offset", &Linker::offset)
        .Field("tint", &Linker::tint)
        .Field("onPress", &Linker::onPress)
        .Field("pressed", &Linker::pressed)
        .Op("Press", &Linker::Press)
        .Op("AddAmount", &Linker::AddAmount);
}

WH_REGISTER_RECORD(TestSlot);
// owner is a reference held inside a record, so it has to be found through whatever holds the
// slot.
void TestSlot::Describe(Builder& d) {
    d.Field("item", &TestSlot::item).Field("count", &TestSlot::count).Field("owner", &TestSlot::owner);
}

WH_REGISTER_RECORD(TestBag);
// Nests TestSlot both directly and in a list, which puts owner one level deeper.
void TestBag::Describe(Builder& d) {
    d.Field("label", &TestBag::label)
        .Field("weight", &TestBag::weight)
        .Field("main", &TestBag::main)
        .Field("slots", &TestBag::slots);
}

WH_REGISTER_COMPONENT(Keeper);
// Covers each record alone and in a list; the deepest reference is bags[i].slots[j].owner.
void Keeper::Describe(ClassBuilder& d) {
    d.Field("slot", &Keeper::slot)
        .Field("slots", &Keeper::slots)
        .Field("bag", &Keeper::bag)
        .Field("bags", &Keeper::bags);
}

WH_REGISTER_COMPONENT(Wanderer);
// turns counts the updates whose draw from Range(0, 10) came out as 0.
void Wanderer::Describe(ClassBuilder& d) {
    d.Field("speed", &Wanderer::speed).Field("turns", &Wanderer::turns);
}

}  // namespace wh::test
