// Randomrotation: a random starting orientation.
#include "ambient/randomrotation.h"

#include "common/random.h"

namespace wh {

// Scrambles an orientation with three draws on the cosmetic stream, selected while looks is in
// scope; w is kept, so the starting orientation still influences the result.
void ScrambleRotation(SceneObject& obj) {
    Random::Cosmetic looks;
    Quat q = obj.rotation();
    q.x = Random::Rotation().x;
    q.y = Random::Rotation().y;
    q.z = Random::Rotation().z;
    obj.SetRotation(q);
}

WH_REGISTER_COMPONENT(Randomrotation);
void Randomrotation::Describe(ClassBuilder&) {}

void Randomrotation::Start() {
    ScrambleRotation(object());
}

}  // namespace wh
