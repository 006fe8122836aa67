// DeadTime: schedules its object's removal when it is created.
#include "ambient/dead_time.h"

#include "common/scene.h"

namespace wh {

WH_REGISTER_COMPONENT(DeadTime);
void DeadTime::Describe(ClassBuilder& d) {
    d.Field("deadTime", &DeadTime::deadTime);
}

void DeadTime::Awake() {
    scene().Destroy(gameObject(), deadTime);
}

}  // namespace wh
