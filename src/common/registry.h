// The one description of every component class: its fields (code name, type,
// default) and the operations scene data may bind. The scene loader, the
// state dump, the reference remap of copies and UI button bindings all work
// from it.
//
// In a component's .cpp:
//   WH_REGISTER_COMPONENT(CharacterStatus);
//   void CharacterStatus::Describe(ClassBuilder& d) {
//       d.Field("HP", &CharacterStatus::HP).Op("Heal", &CharacterStatus::Heal);
//   }
// A field's type needs a FieldTraits specialization (basic types, Vec/Quat/
// Color/Rect, enums, Ref<T>, std::vector<T> and OpBinding come with this
// header; asset types bring their own next to their declaration).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

#include "common/object.h"

namespace wh {

using Json = nlohmann::json;

// Services the loader gives a field while it reads scene data.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    // Records an error at the current file, object path and field.
    virtual void Error(const std::string& message) = 0;
    // Resolves `path` once every object of the file exists. `bind` returns false
    // when the object lacks what the field needs (then it is a broken reference).
    virtual void DeferRef(const std::string& path, std::function<bool(SceneObject*)> bind,
                          const std::string& what) = 0;
    // Loads (once per scene) the template of that name; nullptr after an error.
    virtual SceneObject* Template(const std::string& name) = 0;
    virtual Engine* engine() = 0;
    virtual const std::string& contentDir() = 0;
};

// Maps originals to their copies while a tree is copied.
class RemapTable {
public:
    void Add(const Object* from, Object* to) { map_[from] = to; }
    Object* Find(const Object* from) const {
        auto it = map_.find(from);
        return it == map_.end() ? nullptr : it->second;
    }
    template <typename T>
    void Remap(Ref<T>& r) const {
        if (T* p = r.get())
            if (Object* to = Find(static_cast<const Object*>(p))) r = Ref<T>(static_cast<T*>(to));
    }

private:
    std::unordered_map<const Object*, Object*> map_;
};

template <typename T, typename = void>
struct FieldTraits;  // specialize: kName, Read, Write, optional Remap

// An argument of a bound operation.
using OpArg = std::variant<std::monostate, bool, int, float, std::string>;

struct FieldDesc {
    std::string name;
    std::string type;
    std::function<void*(Component*)> address;
    bool (*read)(const Json&, void*, LoadContext&) = nullptr;
    Json (*write)(const void*) = nullptr;
    void (*copy)(void* dst, const void* src, const RemapTable&) = nullptr;
};

struct OpDesc {
    std::string name;
    std::string argType;  // "", "bool", "int", "float" or "string"
    std::function<void(Component*, const OpArg&)> call;
};

struct ClassDesc {
    std::string name;
    const ClassDesc* base = nullptr;
    std::function<std::unique_ptr<Component>()> create;  // empty for abstract classes
    std::vector<FieldDesc> fields;
    std::vector<OpDesc> ops;

    bool IsA(const std::string& className) const;
    const FieldDesc* FindField(const std::string& n) const;
    const OpDesc* FindOp(const std::string& n) const;
};

class ComponentRegistry {
public:
    static ComponentRegistry& Get();
    void Add(const ClassDesc* d) { classes_[d->name] = d; }
    const ClassDesc* Find(const std::string& name) const {
        auto it = classes_.find(name);
        return it == classes_.end() ? nullptr : it->second;
    }
    const std::map<std::string, const ClassDesc*>& all() const { return classes_; }

private:
    std::map<std::string, const ClassDesc*> classes_;
};

// Converts an argument to the type an operation takes.
bool ConvertOpArg(const OpArg& in, const std::string& type, OpArg& out);
Json OpArgToJson(const OpArg& a);
bool OpArgFromJson(const Json& j, OpArg& out);

namespace detail {
template <typename T>
constexpr const char* ArgTypeName() {
    using D = std::decay_t<T>;
    if constexpr (std::is_same_v<D, bool>) return "bool";
    else if constexpr (std::is_same_v<D, int>) return "int";
    else if constexpr (std::is_same_v<D, float>) return "float";
    else return "string";
}
template <typename T>
decltype(auto) ArgGet(const OpArg& a) {
    using D = std::decay_t<T>;
    if constexpr (std::is_same_v<D, std::string>) return std::get<std::string>(a);
    else return std::get<D>(a);
}
template <typename M>
bool ReadField(const Json& j, void* p, LoadContext& ctx) {
    return FieldTraits<M>::Read(j, *static_cast<M*>(p), ctx);
}
template <typename M>
Json WriteField(const void* p) {
    return FieldTraits<M>::Write(*static_cast<const M*>(p));
}
template <typename M>
void CopyField(void* dst, const void* src, const RemapTable& t) {
    M& d = *static_cast<M*>(dst);
    d = *static_cast<const M*>(src);
    if constexpr (requires { FieldTraits<M>::Remap(d, t); }) FieldTraits<M>::Remap(d, t);
}
}  // namespace detail

class ClassBuilder {
public:
    explicit ClassBuilder(ClassDesc& d) : d_(d) {}

    template <typename C, typename M>
    ClassBuilder& Field(const std::string& name, M C::*member) {
        FieldDesc f;
        f.name = name;
        f.type = FieldTraits<M>::Name();
        f.address = [member](Component* c) -> void* { return &(static_cast<C*>(c)->*member); };
        f.read = &detail::ReadField<M>;
        f.write = &detail::WriteField<M>;
        f.copy = &detail::CopyField<M>;
        Put(d_.fields, std::move(f));
        return *this;
    }

    template <typename C>
    ClassBuilder& Op(const std::string& name, void (C::*fn)()) {
        OpDesc o{name, "", [fn](Component* c, const OpArg&) { (static_cast<C*>(c)->*fn)(); }};
        Put(d_.ops, std::move(o));
        return *this;
    }
    template <typename C, typename A>
    ClassBuilder& Op(const std::string& name, void (C::*fn)(A)) {
        OpDesc o{name, detail::ArgTypeName<A>(), [fn](Component* c, const OpArg& a) {
                     (static_cast<C*>(c)->*fn)(detail::ArgGet<A>(a));
                 }};
        Put(d_.ops, std::move(o));
        return *this;
    }

private:
    template <typename V, typename E>
    static void Put(V& list, E&& e) {
        for (auto& x : list)
            if (x.name == e.name) {
                x = std::forward<E>(e);
                return;
            }
        list.push_back(std::forward<E>(e));
    }
    ClassDesc& d_;
};

template <typename T>
const ClassDesc& ClassDescOf() {
    static const ClassDesc* desc = [] {
        auto* d = new ClassDesc;
        d->name = T::StaticTypeName();
        using B = typename T::BaseClass;
        if constexpr (!std::is_same_v<B, Component>) {
            const ClassDesc& b = ClassDescOf<B>();
            d->base = &b;
            d->fields = b.fields;
            d->ops = b.ops;
        }
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            d->create = [] { return std::unique_ptr<Component>(new T()); };
        ClassBuilder builder(*d);
        T::Describe(builder);
        return d;
    }();
    return *desc;
}

template <typename T>
struct ComponentRegistrar {
    ComponentRegistrar() { ComponentRegistry::Get().Add(&ClassDescOf<T>()); }
};

// Calls the named operation on every component of `obj` that has it (like an
// animation event). Returns how many were called.
int SendMessage(SceneObject* obj, const std::string& op, const OpArg& arg = {});

// A bound operation: scene data names the object, the component class and the
// operation ({"target": "/Canvas/HUD", "component": "GameUI", "op": "Drink"}).
struct OpBinding {
    Ref<SceneObject> target;
    std::string component;
    std::string op;
    OpArg arg;
    // Calls it; false (with a log line) when the target, component or
    // operation is missing.
    bool Invoke() const;
};

// ---- field traits of the basic types ----------------------------------------

template <typename T>
struct FieldTraits<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static const char* Name() { return std::is_integral_v<T> ? "int" : "float"; }
    static bool Read(const Json& j, T& v, LoadContext& ctx) {
        if (!j.is_number()) {
            ctx.Error(std::string("expected a number, got ") + j.type_name());
            return false;
        }
        if constexpr (std::is_integral_v<T>) {
            if (!j.is_number_integer()) {
                ctx.Error("expected a whole number");
                return false;
            }
        }
        v = j.get<T>();
        return true;
    }
    static Json Write(const T& v) { return v; }
};

template <>
struct FieldTraits<bool> {
    static const char* Name() { return "bool"; }
    static bool Read(const Json& j, bool& v, LoadContext& ctx);
    static Json Write(const bool& v) { return v; }
};

template <>
struct FieldTraits<std::string> {
    static const char* Name() { return "string"; }
    static bool Read(const Json& j, std::string& v, LoadContext& ctx);
    static Json Write(const std::string& v) { return v; }
};

#define WH_VALUE_TRAITS(T)                                    \
    template <>                                               \
    struct FieldTraits<T> {                                   \
        static const char* Name() { return #T; }              \
        static bool Read(const Json& j, T& v, LoadContext& ctx); \
        static Json Write(const T& v);                        \
    };
WH_VALUE_TRAITS(Vec2)
WH_VALUE_TRAITS(Vec3)
WH_VALUE_TRAITS(Quat)
WH_VALUE_TRAITS(Color)
WH_VALUE_TRAITS(Rect)
#undef WH_VALUE_TRAITS

// Enums read a whole number or, when EnumNames<E> lists them, a name.
template <typename E>
struct EnumNames {
    static const std::vector<std::string>& Get() {
        static const std::vector<std::string> none;
        return none;
    }
};
#define WH_ENUM_NAMES(E, ...)                                        \
    template <>                                                      \
    struct wh::EnumNames<E> {                                        \
        static const std::vector<std::string>& Get() {               \
            static const std::vector<std::string> n{__VA_ARGS__};    \
            return n;                                                \
        }                                                            \
    };

template <typename E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static const char* Name() { return "enum"; }
    static bool Read(const Json& j, E& v, LoadContext& ctx) {
        const auto& names = EnumNames<E>::Get();
        if (j.is_number_integer()) {
            int i = j.get<int>();
            if (!names.empty() && (i < 0 || i >= static_cast<int>(names.size()))) {
                ctx.Error("enum value out of range: " + std::to_string(i));
                return false;
            }
            v = static_cast<E>(i);
            return true;
        }
        if (j.is_string()) {
            for (size_t i = 0; i < names.size(); ++i)
                if (names[i] == j.get<std::string>()) {
                    v = static_cast<E>(i);
                    return true;
                }
            ctx.Error("unknown enum name: " + j.get<std::string>());
            return false;
        }
        ctx.Error(std::string("expected an enum name or number, got ") + j.type_name());
        return false;
    }
    static Json Write(const E& v) {
        const auto& names = EnumNames<E>::Get();
        int i = static_cast<int>(v);
        if (i >= 0 && i < static_cast<int>(names.size())) return names[i];
        return i;
    }
};

// References: {"ref": "path"} (or a bare path string), null for none. A
// Ref<SceneObject> also takes {"template": "Name"}.
std::string RefPathForDump(const SceneObject* o);
bool ReadRefJson(const Json& j, LoadContext& ctx, std::string& path, std::string& templ);

template <typename T>
struct FieldTraits<Ref<T>> {
    static const char* Name() { return "ref"; }
    static bool Read(const Json& j, Ref<T>& v, LoadContext& ctx) {
        v.reset();
        std::string path, templ;
        if (!ReadRefJson(j, ctx, path, templ)) return false;
        if (!templ.empty()) {
            SceneObject* t = ctx.Template(templ);
            if (!t) return false;
            if constexpr (std::is_same_v<T, SceneObject>) {
                v = t;
            } else {
                v = t->GetComponent<T>();
                if (!v) {
                    ctx.Error("template '" + templ + "' has no " + T::StaticTypeName());
                    return false;
                }
            }
            return true;
        }
        if (path.empty()) return true;
        Ref<T>* slot = &v;
        std::string what;
        if constexpr (std::is_same_v<T, SceneObject>) what = "object";
        else what = T::StaticTypeName();
        ctx.DeferRef(
            path,
            [slot](SceneObject* o) {
                if constexpr (std::is_same_v<T, SceneObject>) {
                    *slot = o;
                } else {
                    *slot = o->GetComponent<T>();
                }
                return static_cast<bool>(*slot);
            },
            what);
        return true;
    }
    static Json Write(const Ref<T>& v) {
        T* p = v.get();
        if (!p) return nullptr;
        if constexpr (std::is_same_v<T, SceneObject>) return RefPathForDump(p);
        else return RefPathForDump(p->gameObject()) + ":" + p->typeName();
    }
    static void Remap(Ref<T>& v, const RemapTable& t) { t.Remap(v); }
};

template <typename T>
struct FieldTraits<std::vector<T>> {
    static const char* Name() { return "list"; }
    static bool Read(const Json& j, std::vector<T>& v, LoadContext& ctx) {
        if (!j.is_array()) {
            ctx.Error(std::string("expected a list, got ") + j.type_name());
            return false;
        }
        v.clear();
        v.resize(j.size());  // sized first: deferred references keep their slots
        for (size_t i = 0; i < j.size(); ++i)
            if (!FieldTraits<T>::Read(j[i], v[i], ctx)) return false;
        return true;
    }
    static Json Write(const std::vector<T>& v) {
        Json a = Json::array();
        for (const T& e : v) a.push_back(FieldTraits<T>::Write(e));
        return a;
    }
    static void Remap(std::vector<T>& v, const RemapTable& t) {
        if constexpr (requires(T & e) { FieldTraits<T>::Remap(e, t); })
            for (T& e : v) FieldTraits<T>::Remap(e, t);
    }
};

template <>
struct FieldTraits<OpBinding> {
    static const char* Name() { return "binding"; }
    static bool Read(const Json& j, OpBinding& v, LoadContext& ctx);
    static Json Write(const OpBinding& v);
    static void Remap(OpBinding& v, const RemapTable& t) { t.Remap(v.target); }
};

}  // namespace wh

#define WH_REGISTER_COMPONENT(Class)                                                   \
    const ::wh::ClassDesc& Class::desc() const { return ::wh::ClassDescOf<Class>(); } \
    static ::wh::ComponentRegistrar<Class> wh_registrar_##Class
