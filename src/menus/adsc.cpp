// ADSC: see the header.
#include "menus/adsc.h"

#include "common/ads.h"
#include "common/clock.h"
#include "common/registry.h"

namespace wh {

// Adds up frame time and shows an advert whenever the sum reaches advtime.
WH_REGISTER_COMPONENT(ADSC);

void ADSC::Describe(ClassBuilder& d) {
    d.Field("advtime", &ADSC::advtime).Field("timer", &ADSC::timer);
}

void ADSC::Update() {
    timer += clock().deltaTime();
    if (timer >= advtime) {
        // Any overshoot is dropped: 300.02 restarts from 0.
        timer = 0;
        Adverts::Show(engine());
    }
}

}  // namespace wh
