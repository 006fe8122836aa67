// The redraw schedule of render-texture cameras (see render_texture_schedule.h).
#include "engine/render/render_texture_schedule.h"

#include <algorithm>
#include <cmath>

#include "common/render.h"

namespace wh {

bool RenderTextureSchedule::Due(const Camera& cam, double now, bool shown) {
    const SceneObject& o = cam.object();
    const Vec3 p = o.position();
    const Quat q = o.rotation();
    const float size = cam.orthographic ? cam.orthographicSize : cam.fieldOfView;
    auto record = [&] {
        last_[cam.targetTexture] = {p, q, size, now};
        ++redraws_;
        return true;
    };
    if (cam.refreshInterval <= 0) return record();
    auto it = last_.find(cam.targetTexture);
    if (it == last_.end()) return record();
    if (!shown) return false;
    const Last& l = it->second;
    // Half a texel of the picture, in world units (orthographic), or a
    // hundredth of a unit for a perspective camera.
    const float texel = cam.orthographic
                            ? cam.orthographicSize * 2 / static_cast<float>(std::max(1, cam.textureHeight))
                            : 0.02f;
    const float dot =
        std::fabs(l.rotation.x * q.x + l.rotation.y * q.y + l.rotation.z * q.z + l.rotation.w * q.w);
    const float turned = 2 * std::acos(std::min(1.0f, dot)) * kRad2Deg;
    if ((p - l.position).Length() >= texel * 0.5f || turned >= 0.25f || std::fabs(size - l.size) > 1e-4f ||
        now - l.time >= cam.refreshInterval)
        return record();
    return false;
}

}  // namespace wh
