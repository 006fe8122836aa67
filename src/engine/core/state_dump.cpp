// The state dump: every object in scene order with its path, activity and
// transform, and every described field of its components, as JSON.
#include "engine/core/state_dump.h"

#include <map>

#include "common/ads.h"
#include "common/engine.h"

namespace wh {

Json DumpFields(const Component& c) {
    return WriteFields(c.desc().fields, static_cast<const Component*>(&c));
}

std::map<const SceneObject*, std::string> ObjectPaths(const Scene& scene) {
    // Paths are names joined by '/'; a sibling that repeats a name gets "#n".
    std::map<const SceneObject*, std::string> paths;
    scene.ForEachObject([&](SceneObject* o) {
        std::string base = o->parent() ? paths[o->parent()] + "/" : "";
        const auto& sibs = o->parent() ? o->parent()->children() : scene.roots();
        int index = 0, same = 0;
        for (SceneObject* s : sibs) {
            if (s == o) index = same;
            if (s->name() == o->name()) ++same;
        }
        paths[o] = base + o->name() + (same > 1 ? "#" + std::to_string(index) : "");
    });
    return paths;
}

Json DumpScene(const Scene& scene) {
    Json objects = Json::array();
    const std::map<const SceneObject*, std::string> paths = ObjectPaths(scene);
    scene.ForEachObject([&](SceneObject* o) {
        const std::string& p = paths.at(o);
        Json jo;
        jo["path"] = p;
        jo["tag"] = o->tag();
        jo["active"] = o->activeSelf();
        jo["activeInHierarchy"] = o->activeInHierarchy();
        jo["position"] = FieldTraits<Vec3>::Write(o->position());
        jo["rotation"] = FieldTraits<Quat>::Write(o->rotation());
        jo["scale"] = FieldTraits<Vec3>::Write(o->lossyScale());
        jo["localScale"] = FieldTraits<Vec3>::Write(o->localScale());
        Json comps = Json::array();
        for (auto& c : o->components()) {
            Json jc;
            jc["type"] = c->typeName();
            jc["enabled"] = c->enabled();
            jc["fields"] = DumpFields(*c);
            comps.push_back(std::move(jc));
        }
        jo["components"] = std::move(comps);
        objects.push_back(std::move(jo));
    });
    Json j;
    j["scene"] = scene.name();
    j["frame"] = scene.engine().clock().frameCount();
    j["time"] = scene.engine().clock().time();
    // Pauses and adverts can be checked from outside: the time scale, and
    // every advert request by placement, game time and frame (not real time,
    // so a replay dumps the same).
    j["timeScale"] = scene.engine().clock().timeScale();
    Json adverts = Json::array();
    for (const AdvertRequest& r : Adverts::Requests(scene.engine()))
        adverts.push_back({{"placement", r.placement}, {"time", r.time}, {"frame", r.frame}});
    j["adverts"] = std::move(adverts);
    j["objects"] = std::move(objects);
    return j;
}

std::string DumpSceneText(const Scene& scene) {
    return DumpScene(scene).dump(1) + "\n";
}

}  // namespace wh
