// Slash: grows a swipe trail's scale.
#include "ambient/slash.h"

#include "common/clock.h"

namespace wh {

WH_REGISTER_COMPONENT(Slash);
void Slash::Describe(ClassBuilder& d) {
    d.Field("speed", &Slash::speed);
}

void Slash::Update() {
    const float dt = clock().deltaTime();
    Vec3 s = object().localScale();
    s.x += speed.x * dt;
    s.y += speed.y * dt;
    if (s.y < 0) s.y = 0;
    object().SetLocalScale(s);
}

}  // namespace wh
