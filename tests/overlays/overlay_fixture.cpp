// The probe component of the overlay tests.
#include "overlays/overlay_fixture.h"

namespace wh::test {

WH_REGISTER_COMPONENT(OverlayGuiProbe);
void OverlayGuiProbe::Describe(ClassBuilder&) {}

}  // namespace wh::test
