#include "core/test_components.h"

namespace wh::test {

std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

WH_REGISTER_COMPONENT(Recorder);
void Recorder::Describe(ClassBuilder& d) { d.Field("label", &Recorder::label).Field("updates", &Recorder::updates); }

WH_REGISTER_COMPONENT(Base);
void Base::Describe(ClassBuilder& d) { d.Field("HP", &Base::HP); }

WH_REGISTER_COMPONENT(Derived);
void Derived::Describe(ClassBuilder& d) { d.Field("speed", &Derived::speed); }

WH_REGISTER_COMPONENT(Linker);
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

WH_REGISTER_COMPONENT(Wanderer);
void Wanderer::Describe(ClassBuilder& d) { d.Field("speed", &Wanderer::speed).Field("turns", &Wanderer::turns); }

}  // namespace wh::test
