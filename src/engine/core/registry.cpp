// The component and record registries, reading and writing described fields,
// and the field traits of the basic value types.
#include "common/registry.h"

#include <cfloat>
#include <climits>
#include <cstdio>

#include "common/log.h"
#include "common/scene.h"

namespace wh {

// A static local is built on first use, so registrations made by static objects in other source
// files work whatever order those files are initialized in.
ComponentRegistry& ComponentRegistry::Get() {
    static ComponentRegistry r;
    return r;
}

RecordRegistry& RecordRegistry::Get() {
    static RecordRegistry r;
    return r;
}

const RecordDesc* RecordRegistry::Find(const std::string& name) const {
    for (const RecordDesc* d : records_)
        if (d->name == name) return d;
    return nullptr;
}

// ---- described fields ---------------------------------------------------------

const FieldDesc* FindField(const std::vector<FieldDesc>& fields, const std::string& name) {
    for (auto& f : fields)
        if (f.name == name) return &f;
    return nullptr;
}

// Reads the keys that are present; fields without a key keep the value they had. The special
// handler sees each key first and, by returning true, takes it over entirely. An unknown key or a
// bad value does not stop the loop, so one pass reports the errors of all keys, and fields that
// read well are stored even when the result is false.
bool ReadFields(const std::vector<FieldDesc>& fields, const Json& j, void* owner, LoadContext& ctx,
                const std::string& ownerName,
                const std::function<bool(const std::string& key, const Json& value)>& special) {
    if (!j.is_object()) {
        ctx.Error("expected an object of " + ownerName + " fields, got " + j.type_name());
        return false;
    }
    bool ok = true;
    for (auto& [key, value] : j.items()) {
        LoadContext::Part part(ctx, key);
        if (special && special(key, value)) continue;
        const FieldDesc* f = FindField(fields, key);
        if (!f) {
            ctx.Error("unknown field of " + ownerName);
            ok = false;
            continue;
        }
        if (!f->Read(value, f->at(owner), ctx)) ok = false;
    }
    return ok;
}

Json WriteFields(const std::vector<FieldDesc>& fields, const void* owner) {
    Json j = Json::object();
    // at() takes a mutable pointer because reading and remapping share it, hence the cast.
    for (const FieldDesc& f : fields) j[f.name] = f.write(f.at(const_cast<void*>(owner)));
    return j;
}

bool ReadRecord(const RecordDesc& d, const Json& j, void* record, LoadContext& ctx) {
    return ReadFields(d.fields, j, record, ctx, d.name);
}

void RemapRecord(const RecordDesc& d, void* record, const RemapTable& t) {
    // holdsReferences spares records without references the walk over their fields, so it must be
    // set wherever a field has a remap that has to run.
    if (!d.holdsReferences) return;
    for (const FieldDesc& f : d.fields)
        if (f.remap) f.remap(f.at(record), t);
}

namespace {
// Whole numbers as such, others with the digits a float needs.
std::string NumberText(double v) {
    char buf[64];
    // Below 1e15 a double holds whole numbers exactly, so "%.0f" prints 100 as "100". Nine
    // significant digits tell any two floats apart: the float nearest 0.1 shows as 0.100000001,
    // and FLT_MAX as 3.40282347e+38.
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15)
        std::snprintf(buf, sizeof buf, "%.0f", v);
    else
        std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}
}  // namespace

namespace detail {
bool InLimits(double v, const Limits& l, LoadContext& ctx) {
    // Both ends are included. The test is written so that NaN, which fails every comparison, ends
    // in the error.
    if (v >= l.min && v <= l.max) return true;
    ctx.Error(NumberText(v) + " is outside the limits " + NumberText(l.min) + " to " + NumberText(l.max));
    return false;
}

void OutOfRange(const Json& j, const char* what, double lo, double hi, LoadContext& ctx) {
    ctx.Error(j.dump() + " is out of range for " + what + " (" + NumberText(lo) + " to " + NumberText(hi) +
              ")");
}
}  // namespace detail

// Walks from this class up through its bases, so a class counts as itself and as each of its
// ancestors.
bool ClassDesc::IsA(const std::string& n) const {
    for (const ClassDesc* d = this; d; d = d->base)
        if (d->name == n) return true;
    return false;
}

const OpDesc* ClassDesc::FindOp(const std::string& n) const {
    for (auto& o : ops)
        if (o.name == n) return &o;
    return nullptr;
}

// Fits an argument to the type an operation declares. Only conversions without surprises are made:
// bool and int into each other (any nonzero int is true), and int to float. A float is refused for
// an int, so 2.0 does not become 2. On false, out is left untouched.
bool ConvertOpArg(const OpArg& in, const std::string& type, OpArg& out) {
    if (type.empty()) {
        // An operation without an argument type accepts any argument and receives none.
        out = std::monostate{};
        return true;
    }
    if (type == "bool") {
        if (auto* b = std::get_if<bool>(&in)) return out = *b, true;
        if (auto* i = std::get_if<int>(&in)) return out = (*i != 0), true;
        return false;
    }
    if (type == "int") {
        if (auto* i = std::get_if<int>(&in)) return out = *i, true;
        if (auto* b = std::get_if<bool>(&in)) return out = *b ? 1 : 0, true;
        return false;
    }
    if (type == "float") {
        if (auto* f = std::get_if<float>(&in)) return out = *f, true;
        if (auto* i = std::get_if<int>(&in)) return out = static_cast<float>(*i), true;
        return false;
    }
    // Any type name other than the ones above is treated as a string.
    if (auto* s = std::get_if<std::string>(&in)) return out = *s, true;
    return false;
}

Json OpArgToJson(const OpArg& a) {
    return std::visit(
        [](auto&& v) -> Json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return nullptr;
            else
                return v;
        },
        a);
}

bool OpArgFromJson(const Json& j, OpArg& out) {
    if (j.is_null()) {
        out = std::monostate{};
    } else if (j.is_boolean()) {
        out = j.get<bool>();
    } else if (j.is_number_unsigned()) {
        if (j.get<uint64_t>() > static_cast<uint64_t>(INT_MAX)) return false;
        out = static_cast<int>(j.get<uint64_t>());
    } else if (j.is_number_integer()) {
        int64_t i = j.get<int64_t>();
        if (i < INT_MIN || i > INT_MAX) return false;
        out = static_cast<int>(i);
    } else if (j.is_number()) {
        double d = j.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return false;
        out = static_cast<float>(d);
    } else if (j.is_string()) {
        out = j.get<std::string>();
    } else {
        return false;
    }
    return true;
}

static bool CallOp(Component* c, const OpDesc& op, const OpArg& arg) {
    OpArg converted;
    if (!ConvertOpArg(arg, op.argType, converted)) {
        Log::Warn(Str("operation ", c->typeName(), ".", op.name, " takes ", op.argType));
        return false;
    }
    op.call(c, converted);
    return true;
}

// Calls the named operation on each component of the object that has it, and returns how many
// calls were made. Components without the operation are passed over silently; one that has it but
// cannot take the argument logs a warning and is not counted.
int SendMessage(SceneObject* obj, const std::string& opName, const OpArg& arg) {
    if (!obj) return 0;
    int n = 0;
    Ref<SceneObject> alive(obj);
    // An operation may add or remove components or destroy the object, so the loop runs over a
    // list of references taken beforehand and checks both before each call. Components added
    // during the message are not called.
    std::vector<Ref<Component>> comps;
    for (auto& c : obj->components()) comps.emplace_back(c.get());
    for (auto& r : comps) {
        Component* c = r.get();
        if (!c || !alive) continue;
        if (const OpDesc* op = c->desc().FindOp(opName))
            if (CallOp(c, *op, arg)) ++n;
    }
    return n;
}

// The first component that is of the bound class, or derives from it, decides the outcome: if it
// lacks the operation the search ends with a warning, even if a later component would match.
bool OpBinding::Invoke() const {
    SceneObject* o = target.get();
    if (!o) {
        Log::Warn(Str("binding ", component, ".", op, ": its object is gone"));
        return false;
    }
    for (auto& c : o->components()) {
        if (!c->desc().IsA(component)) continue;
        const OpDesc* d = c->desc().FindOp(op);
        if (!d) break;
        // Returning straight from the call matters, because the operation may change the component
        // list this loop is iterating over.
        return CallOp(c.get(), *d, arg);
    }
    Log::Warn(Str("binding: no ", component, ".", op, " on ", o->Path()));
    return false;
}

// Checks the binding against the registered classes while loading, so a wrong name or argument
// type is reported with the content rather than when the binding fires. The class has to be
// registered by then. Parts of v are stored as they are checked, so after a false result it may be
// half filled.
bool FieldTraits<OpBinding>::Read(const Json& j, OpBinding& v, LoadContext& ctx) {
    if (!j.is_object()) {
        ctx.Error(std::string("expected a binding {target, component, op}, got ") + j.type_name());
        return false;
    }
    for (auto& [k, val] : j.items())
        if (k != "target" && k != "component" && k != "op" && k != "arg") {
            ctx.Error("unknown key '" + k + "' in a binding");
            return false;
        }
    if (!j.contains("component") || !j["component"].is_string() || !j.contains("op") ||
        !j["op"].is_string()) {
        ctx.Error("a binding needs \"component\" and \"op\" strings");
        return false;
    }
    v.component = j["component"].get<std::string>();
    v.op = j["op"].get<std::string>();
    const ClassDesc* cls = ComponentRegistry::Get().Find(v.component);
    if (!cls) {
        ctx.Error("binding names an unknown component type '" + v.component + "'");
        return false;
    }
    const OpDesc* op = cls->FindOp(v.op);
    if (!op) {
        ctx.Error("binding names an unknown operation '" + v.component + "." + v.op + "'");
        return false;
    }
    if (j.contains("arg") && !OpArgFromJson(j["arg"], v.arg)) {
        ctx.Error(j["arg"].is_number()
                      ? "a binding's arg " + j["arg"].dump() + " is out of range for an int or float"
                      : std::string("a binding's arg must be a bool, number or string"));
        return false;
    }
    // A trial conversion whose result is thrown away: v keeps the argument as written, and CallOp
    // converts it again at each call.
    OpArg tmp;
    if (!ConvertOpArg(v.arg, op->argType, tmp)) {
        ctx.Error("operation '" + v.component + "." + v.op + "' takes " +
                  (op->argType.empty() ? std::string("no argument") : op->argType));
        return false;
    }
    if (!j.contains("target")) {
        ctx.Error("a binding needs a \"target\" object");
        return false;
    }
    if (!FieldTraits<Ref<SceneObject>>::Read(j["target"], v.target, ctx)) return false;
    return true;
}

Json FieldTraits<OpBinding>::Write(const OpBinding& v) {
    Json j;
    j["target"] = FieldTraits<Ref<SceneObject>>::Write(v.target);
    j["component"] = v.component;
    j["op"] = v.op;
    // A missing argument is left out instead of being written as null.
    if (!std::holds_alternative<std::monostate>(v.arg)) j["arg"] = OpArgToJson(v.arg);
    return j;
}

bool FieldTraits<bool>::Read(const Json& j, bool& v, LoadContext& ctx) {
    if (!j.is_boolean()) {
        ctx.Error(std::string("expected true or false, got ") + j.type_name());
        return false;
    }
    v = j.get<bool>();
    return true;
}

bool FieldTraits<std::string>::Read(const Json& j, std::string& v, LoadContext& ctx) {
    if (!j.is_string()) {
        ctx.Error(std::string("expected a string, got ") + j.type_name());
        return false;
    }
    v = j.get<std::string>();
    return true;
}

// A finite number within the float range, or an error naming the value.
static bool FloatOf(const Json& j, float& out, LoadContext& ctx) {
    double d = j.get<double>();
    // A value such as 1e300 is finite as a double but has no float counterpart, so both tests are
    // needed.
    if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) {
        detail::OutOfRange(j, "a float", -FLT_MAX, FLT_MAX, ctx);
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

// Reads n floats from an array of exactly n numbers, or from an object keyed by the letters in
// names, which must hold at least n. An object may be partial: {"y": 5} changes only out[1], and
// keys not in names are ignored. A failure can leave out partly written, so callers pass a local
// copy and store it only on success.
static bool ReadFloats(const Json& j, float* out, int n, const char* names, LoadContext& ctx,
                       const char* what) {
    if (j.is_array()) {
        if (static_cast<int>(j.size()) != n) {
            ctx.Error(Str("expected ", what, " as ", n, " numbers"));
            return false;
        }
        for (int i = 0; i < n; ++i) {
            if (!j[i].is_number()) {
                ctx.Error(Str("expected ", what, " as ", n, " numbers"));
                return false;
            }
            if (!FloatOf(j[i], out[i], ctx)) return false;
        }
        return true;
    }
    if (j.is_object()) {
        for (int i = 0; i < n; ++i) {
            std::string k(1, names[i]);
            if (j.contains(k)) {
                if (!j[k].is_number()) {
                    ctx.Error(Str("expected a number for ", what, ".", k));
                    return false;
                }
                if (!FloatOf(j[k], out[i], ctx)) return false;
            }
        }
        return true;
    }
    ctx.Error(Str("expected ", what, " as ", n, " numbers, got ", j.type_name()));
    return false;
}

bool FieldTraits<Vec2>::Read(const Json& j, Vec2& v, LoadContext& ctx) {
    // Starting from the present value is what lets a partial object keep the components it does
    // not name.
    float f[2] = {v.x, v.y};
    if (!ReadFloats(j, f, 2, "xy", ctx, "Vec2")) return false;
    v = {f[0], f[1]};
    return true;
}
Json FieldTraits<Vec2>::Write(const Vec2& v) {
    return Json::array({v.x, v.y});
}

bool FieldTraits<Vec3>::Read(const Json& j, Vec3& v, LoadContext& ctx) {
    float f[3] = {v.x, v.y, v.z};
    if (!ReadFloats(j, f, 3, "xyz", ctx, "Vec3")) return false;
    v = {f[0], f[1], f[2]};
    return true;
}
Json FieldTraits<Vec3>::Write(const Vec3& v) {
    return Json::array({v.x, v.y, v.z});
}

bool FieldTraits<Quat>::Read(const Json& j, Quat& v, LoadContext& ctx) {
    // Three numbers are Euler degrees, four are x, y, z, w.
    if (j.is_array() && j.size() == 3) {
        float f[3];
        if (!ReadFloats(j, f, 3, "xyz", ctx, "Euler angles")) return false;
        v = Quat::Euler(f[0], f[1], f[2]);
        return true;
    }
    float f[4] = {v.x, v.y, v.z, v.w};
    if (!ReadFloats(j, f, 4, "xyzw", ctx, "Quat")) return false;
    // Hand-written numbers are rarely of unit length, and rotating with them as they stand would
    // also scale.
    v = Quat{f[0], f[1], f[2], f[3]}.Normalized();
    return true;
}
Json FieldTraits<Quat>::Write(const Quat& v) {
    return Json::array({v.x, v.y, v.z, v.w});
}

bool FieldTraits<Color>::Read(const Json& j, Color& v, LoadContext& ctx) {
    if (j.is_string()) {
        // "#rrggbb" or "#rrggbbaa"
        std::string s = j.get<std::string>();
        // The length and digit tests come first because stoi throws on text that is not a number.
        // "#ff8000" gives 1, 128/255 = about 0.502 and 0, with alpha 1 as there is no fourth pair.
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
            s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
            auto byte = [&](int i) { return std::stoi(s.substr(1 + 2 * i, 2), nullptr, 16) / 255.0f; };
            v = {byte(0), byte(1), byte(2), s.size() == 9 ? byte(3) : 1.0f};
            return true;
        }
        ctx.Error("expected a colour as \"#rrggbb\", \"#rrggbbaa\" or 3-4 numbers");
        return false;
    }
    if (j.is_array() && j.size() == 3) {
        float f[3];
        if (!ReadFloats(j, f, 3, "rgb", ctx, "Color")) return false;
        // Three channels mean an opaque colour, whatever alpha v had before.
        v = {f[0], f[1], f[2], 1};
        return true;
    }
    float f[4] = {v.r, v.g, v.b, v.a};
    if (!ReadFloats(j, f, 4, "rgba", ctx, "Color")) return false;
    v = {f[0], f[1], f[2], f[3]};
    return true;
}
Json FieldTraits<Color>::Write(const Color& v) {
    return Json::array({v.r, v.g, v.b, v.a});
}

bool FieldTraits<Rect>::Read(const Json& j, Rect& v, LoadContext& ctx) {
    float f[4] = {v.x, v.y, v.width, v.height};
    // As an object, a Rect uses the full keys width and height, so it is read here and not by
    // ReadFloats, which knows one-letter keys only. Arrays go to the other branch as x, y, width,
    // height.
    if (j.is_object()) {
        const char* keys[4] = {"x", "y", "width", "height"};
        for (int i = 0; i < 4; ++i)
            if (j.contains(keys[i])) {
                if (!j[keys[i]].is_number()) {
                    ctx.Error(Str("expected a number for Rect.", keys[i]));
                    return false;
                }
                if (!FloatOf(j[keys[i]], f[i], ctx)) return false;
            }
    } else if (!ReadFloats(j, f, 4, "xywh", ctx, "Rect")) {
        return false;
    }
    v = {f[0], f[1], f[2], f[3]};
    return true;
}
Json FieldTraits<Rect>::Write(const Rect& v) {
    return Json::array({v.x, v.y, v.width, v.height});
}

// Sorts a reference into a path or a template name. At most one of the two is filled, and null
// leaves both empty, which stands for no reference. A plain string counts as a path. The object
// forms must have exactly one key, so one holding both "ref" and "template" is an error.
bool ReadRefJson(const Json& j, LoadContext& ctx, std::string& path, std::string& templ) {
    path.clear();
    templ.clear();
    if (j.is_null()) return true;
    if (j.is_string()) {
        path = j.get<std::string>();
        return true;
    }
    if (j.is_object()) {
        if (j.size() == 1 && j.contains("ref") && j["ref"].is_string()) {
            path = j["ref"].get<std::string>();
            return true;
        }
        if (j.size() == 1 && j.contains("template") && j["template"].is_string()) {
            templ = j["template"].get<std::string>();
            return true;
        }
    }
    ctx.Error("expected a reference {\"ref\": path}, {\"template\": name} or null");
    return false;
}

// Live objects are written as "/" and their path, template objects with a "template:" prefix on
// the root's name. For a child Leaf of the template Tree, Path() is "Tree/Leaf"; the part after
// the first slash is put back behind the root name, giving "template:Tree/Leaf".
std::string RefPathForDump(const SceneObject* o) {
    if (!o) return "";
    if (o->isTemplate())
        return "template:" + const_cast<SceneObject*>(o)->root()->name() +
               (o->parent() ? "/" + o->Path().substr(o->Path().find('/') + 1) : "");
    return "/" + o->Path();
}

}  // namespace wh
