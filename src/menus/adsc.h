// ADSC: shows an advert (no placement) every advtime seconds of play in the
// scene that carries it. The timer counts scaled time, so a paused game
// (time scale 0) brings no advert closer; it restarts with each scene.
//
//   { "type": "ADSC", "advtime": 300 }
#pragma once

#include "common/object.h"

namespace wh {

class ADSC : public Component {
    WH_COMPONENT(ADSC, Component)
  public:
    float advtime = 0;
    float timer = 0;  // seconds since the last advert

    void Update() override;
};

}  // namespace wh
