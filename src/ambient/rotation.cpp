// Rotation and WheelRotate: steady spins about an object's own axes.
#include "ambient/rotation.h"

#include "common/clock.h"

namespace wh {

WH_REGISTER_COMPONENT(Rotation);
void Rotation::Describe(ClassBuilder& d) {
    d.Field("RotationAxis", &Rotation::RotationAxis);
}

void Rotation::Update() {
    object().Rotate(RotationAxis * clock().deltaTime());
}

WH_REGISTER_COMPONENT(WheelRotate);
void WheelRotate::Describe(ClassBuilder& d) {
    d.Field("speed", &WheelRotate::speed);
}

void WheelRotate::Update() {
    object().Rotate({clock().deltaTime() * speed, 0, 0});
}

}  // namespace wh
