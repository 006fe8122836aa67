// AnimationClip: keyframe tracks, events, the JSON form and the process-wide
// clip library (clips built in code, clips loaded from content/anim/).
#include <algorithm>
#include <memory>

#include "common/animation.h"
#include "common/log.h"
#include "engine/anim/json_asset_library.h"

namespace wh {

using Prop = AnimationTrack::Property;

namespace {

// Gives the index of the first key strictly later than t, which is also the number of keys at or
// before t. With times {0, 1, 2}, t = 1 gives 2, t = -0.5 gives 0 and t = 5 gives 3. The times
// must be in ascending order, which InsertKey() maintains.
int KeyAfter(const std::vector<float>& times, float t) {
    return static_cast<int>(std::upper_bound(times.begin(), times.end(), t) - times.begin());
}

// Changes times and values at the same index, so the two lists stay parallel and sorted. With
// times {0, 1}, adding 0.5 finds i = 1 and inserts between them, while adding 1 finds i = 2 and
// overwrites values[1]. The match is exact float equality, so two almost equal times remain
// separate keys.
template <typename V>
void InsertKey(AnimationTrack& tr, std::vector<V>& values, float time, V v) {
    int i = KeyAfter(tr.times, time);
    if (i > 0 && tr.times[i - 1] == time) {
        values[i - 1] = v;  // same time: replace
        return;
    }
    tr.times.insert(tr.times.begin() + i, time);
    values.insert(values.begin() + i, v);
}

const char* PropName(Prop p) {
    switch (p) {
        case Prop::Position:
            return "position";
        case Prop::Rotation:
            return "rotation";
        case Prop::Scale:
            return "scale";
    }
    return "position";
}

// The length is checked first, so a[from + i] stays in range. When a later element is not a
// number, the earlier ones are already in `out`, so the buffer is meaningful only after a true
// result.
bool ReadFloats(const Json& a, size_t from, size_t count, float* out) {
    if (!a.is_array() || a.size() < from + count) return false;
    for (size_t i = 0; i < count; ++i) {
        if (!a[from + i].is_number()) return false;
        out[i] = a[from + i].get<float>();
    }
    return true;
}

// Create() and Find() share this one instance. As a function-local static it is built on the first
// call, so it is ready even when a static initialiser in another file asks for a clip.
JsonAssetLibrary<AnimationClip>& Library() {
    static JsonAssetLibrary<AnimationClip> lib("animation clip", ".json");
    return lib;
}

}  // namespace

// Holds the first value before the first key and the last value from the last key on, and
// interpolates linearly in between. With keys at 1 and 3, t = 1.5 gives i = 1 and f = 0.5 / 2 =
// 0.25, a quarter of the way from vectors[0] to vectors[1].
Vec3 AnimationTrack::SampleVector(float t) const {
    const int n = keyCount();
    // A value list shorter than the time list would be read past its end below, so such a track
    // samples like an empty one.
    if (n == 0 || vectors.size() < times.size()) return Vec3::Zero();
    int i = KeyAfter(times, t);
    if (i == 0) return vectors[0];
    if (i >= n) return vectors[n - 1];
    float t0 = times[i - 1], t1 = times[i];
    float f = t1 > t0 ? (t - t0) / (t1 - t0) : 0;
    return Vec3::LerpUnclamped(vectors[i - 1], vectors[i], f);
}

// Uses the same key search and end holding as SampleVector(), but blends along the arc with Slerp
// and falls back to the identity.
Quat AnimationTrack::SampleRotation(float t) const {
    const int n = keyCount();
    if (n == 0 || rotations.size() < times.size()) return Quat::Identity();
    int i = KeyAfter(times, t);
    if (i == 0) return rotations[0];
    if (i >= n) return rotations[n - 1];
    float t0 = times[i - 1], t1 = times[i];
    float f = t1 > t0 ? (t - t0) / (t1 - t0) : 0;
    return Quat::Slerp(rotations[i - 1], rotations[i], f);
}

// Finds the track for this path and property or appends an empty one, so each pair made through
// here has a single track. Appending can move the whole vector: use the returned reference before
// the next call that may add a track.
AnimationTrack& AnimationClip::Track(std::string_view path, Prop property) {
    for (AnimationTrack& t : tracks)
        if (t.property == property && t.path == path) return t;
    AnimationTrack t;
    t.path = std::string(path);
    t.property = property;
    tracks.push_back(std::move(t));
    return tracks.back();
}

void AnimationClip::AddPositionKey(std::string_view path, float time, Vec3 value) {
    AnimationTrack& t = Track(path, Prop::Position);
    InsertKey(t, t.vectors, time, value);
}

// The value is normalized on the way in, so stored rotation keys are unit quaternions when
// SampleRotation() passes them to Slerp.
void AnimationClip::AddRotationKey(std::string_view path, float time, Quat value) {
    AnimationTrack& t = Track(path, Prop::Rotation);
    InsertKey(t, t.rotations, time, value.Normalized());
}

void AnimationClip::AddScaleKey(std::string_view path, float time, Vec3 value) {
    AnimationTrack& t = Track(path, Prop::Scale);
    InsertKey(t, t.vectors, time, value);
}

void AnimationClip::AddEvent(float time, std::string function, OpArg arg) {
    AnimationEvent e{time, std::move(function), std::move(arg)};
    // upper_bound lands behind events with an equal time, so events at the same moment keep the
    // order in which they were added.
    auto it = std::upper_bound(events.begin(), events.end(), time,
                               [](float t, const AnimationEvent& ev) { return t < ev.time; });
    events.insert(it, std::move(e));
}

// Reads length and wrap mode first, then tracks, then events, and stops at the first problem with
// a message that names the element, such as tracks[0].keys[2]. A null `error` is allowed.
bool AnimationClip::FromJson(const Json& j, std::string* error) {
    auto fail = [&](const std::string& m) {
        if (error) *error = m;
        return false;
    };
    if (!j.is_object()) return fail("a clip is a JSON object");
    // Old content goes before the new is checked, so after a failure the clip holds only what was
    // read up to that point.
    tracks.clear();
    events.clear();
    if (j.contains("length")) {
        if (!j["length"].is_number() || j["length"].get<float>() < 0)
            return fail("length: expected seconds >= 0");
        length = j["length"].get<float>();
    }
    if (j.contains("wrapMode")) {
        const auto& names = EnumNames<WrapMode>::Get();
        auto it = j["wrapMode"].is_string()
                      ? std::find(names.begin(), names.end(), j["wrapMode"].get<std::string>())
                      : names.end();
        if (it == names.end()) return fail("wrapMode: expected Once, Loop, Clamp or PingPong");
        // The position of the name becomes the enum value, so the order of the name table has to
        // match the order of WrapMode.
        wrapMode = static_cast<WrapMode>(it - names.begin());
    }
    float lastKey = 0;
    if (j.contains("tracks")) {
        if (!j["tracks"].is_array()) return fail("tracks: expected a list");
        for (size_t ti = 0; ti < j["tracks"].size(); ++ti) {
            const Json& t = j["tracks"][ti];
            std::string where = "tracks[" + std::to_string(ti) + "]";
            if (!t.is_object()) return fail(where + ": expected an object");
            std::string path = t.value("path", std::string());
            std::string prop = t.value("property", std::string());
            Prop p;
            if (prop == "position")
                p = Prop::Position;
            else if (prop == "rotation")
                p = Prop::Rotation;
            else if (prop == "scale")
                p = Prop::Scale;
            else
                return fail(where + ".property: expected position, rotation or scale");
            if (!t.contains("keys") || !t["keys"].is_array() || t["keys"].empty())
                return fail(where + ".keys: expected a non-empty list");
            Track(path, p);  // present even if every key replaces another
            for (size_t ki = 0; ki < t["keys"].size(); ++ki) {
                const Json& k = t["keys"][ki];
                std::string kw = where + ".keys[" + std::to_string(ki) + "]";
                // [t, x, y, z] (rotation: Euler degrees) or [t, x, y, z, w] (quaternion)
                float v[5];
                // The size test comes before ReadFloats() and admits at most five numbers, which
                // is what v can hold. Five are accepted for rotations only.
                if (!k.is_array() || (k.size() != 4 && !(p == Prop::Rotation && k.size() == 5)) ||
                    !ReadFloats(k, 0, k.size(), v))
                    return fail(
                        kw + ": expected [time, x, y, z]" +
                        (p == Prop::Rotation ? std::string(" (Euler degrees) or [time, x, y, z, w]") : ""));
                if (v[0] < 0) return fail(kw + ": negative time");
                // Tracks the latest key over all tracks, not just the current one, for the default
                // length below.
                lastKey = std::max(lastKey, v[0]);
                if (p == Prop::Position)
                    AddPositionKey(path, v[0], {v[1], v[2], v[3]});
                else if (p == Prop::Scale)
                    AddScaleKey(path, v[0], {v[1], v[2], v[3]});
                else if (k.size() == 4)
                    AddEulerKey(path, v[0], {v[1], v[2], v[3]});
                else
                    AddRotationKey(path, v[0], Quat(v[1], v[2], v[3], v[4]));
            }
        }
    }
    // An explicit length wins even if keys lie beyond it. Otherwise the clip ends at its latest
    // key: tracks ending at 1.5 and 2 give a length of 2, and no tracks at all give 0.
    if (!j.contains("length")) length = lastKey;
    if (j.contains("events")) {
        if (!j["events"].is_array()) return fail("events: expected a list");
        for (size_t ei = 0; ei < j["events"].size(); ++ei) {
            const Json& e = j["events"][ei];
            std::string where = "events[" + std::to_string(ei) + "]";
            if (!e.is_object() || !e.contains("time") || !e["time"].is_number() || !e.contains("function") ||
                !e["function"].is_string())
                return fail(where + ": expected {\"time\": seconds, \"function\": name, \"arg\": value}");
            OpArg arg;
            if (e.contains("arg") && !OpArgFromJson(e["arg"], arg))
                return fail(where + ".arg: unsupported value");
            AddEvent(e["time"].get<float>(), e["function"].get<std::string>(), arg);
        }
    }
    return true;
}

// Writes a form that FromJson() can read back, with length and wrap mode always spelled out.
Json AnimationClip::ToJson() const {
    Json j;
    j["name"] = name_;
    j["length"] = length;
    j["wrapMode"] = EnumNames<WrapMode>::Get()[static_cast<int>(wrapMode)];
    Json tr = Json::array();
    for (const AnimationTrack& t : tracks) {
        Json keys = Json::array();
        for (int i = 0; i < t.keyCount(); ++i) {
            // Rotations go out as five numbers, the quaternion form, so reading them back needs no
            // conversion through Euler angles.
            if (t.property == Prop::Rotation) {
                Quat q = t.rotations[i];
                keys.push_back({t.times[i], q.x, q.y, q.z, q.w});
            } else {
                Vec3 v = t.vectors[i];
                keys.push_back({t.times[i], v.x, v.y, v.z});
            }
        }
        tr.push_back({{"path", t.path}, {"property", PropName(t.property)}, {"keys", keys}});
    }
    j["tracks"] = tr;
    Json ev = Json::array();
    for (const AnimationEvent& e : events) {
        Json x = {{"time", e.time}, {"function", e.function}};
        // An event without an argument gets no "arg" entry, which the reader accepts as absent.
        if (!std::holds_alternative<std::monostate>(e.arg)) x["arg"] = OpArgToJson(e.arg);
        ev.push_back(x);
    }
    j["events"] = ev;
    return j;
}

AnimationClip& AnimationClip::Create(const std::string& name) {
    return Library().Create(name);
}

// Hands the library a callback that fills a clip from parsed JSON. The callback ignores its string
// argument because a clip, unlike an animator graph, refers to no other asset.
AnimationClip* AnimationClip::Find(const std::string& name, const std::string& contentDir) {
    return Library().Find(name, contentDir,
                          [](AnimationClip& clip, const Json& j, const std::string&, std::string* error) {
                              return clip.FromJson(j, error);
                          });
}

bool FieldTraits<Ref<AnimationClip>>::Read(const Json& j, Ref<AnimationClip>& v, LoadContext& ctx) {
    return ReadAssetRef(j, v, ctx, "clip");
}

Json FieldTraits<Ref<AnimationClip>>::Write(const Ref<AnimationClip>& v) {
    return WriteAssetRef(v);
}

}  // namespace wh
