// The one description of every component class and of every value record:
// their fields (code name, type, default) and the operations scene data may
// bind. The scene loader, the state dump, the reference remap of copies and UI
// button bindings all work from it.
//
// In a component's .cpp:
//   WH_REGISTER_COMPONENT(CharacterStatus);
//   void CharacterStatus::Describe(ClassBuilder& d) {
//       d.Field("HP", &CharacterStatus::HP).Op("Heal", &CharacterStatus::Heal);
//   }
// A value record (a plain struct that components hold alone, in a list or
// inside another record) is described the same way:
//   struct ItemSlot {
//       WH_RECORD(ItemSlot)
//       std::string item;
//       int count = 0;
//   };
//   // in its .cpp:
//   WH_REGISTER_RECORD(ItemSlot);
//   void ItemSlot::Describe(Builder& d) {
//       d.Field("item", &ItemSlot::item).Field("count", &ItemSlot::count);
//   }
// after which ItemSlot, std::vector<ItemSlot> and records holding an ItemSlot
// are fields like any other. In scene data a record is an object of its
// fields; the keys it leaves out keep their values.
//
// Number fields that size memory (grid resolutions, segment and particle
// counts) carry inclusive limits, checked when scene data are read (for a
// list of numbers, on every element):
//   d.Field("resolution", &Terrain::resolution, Limits{2, 2049});
//
// A field's type needs a FieldTraits specialization (basic types, Vec/Quat/
// Color/Rect, enums, Ref<T>, std::vector<T>, records and OpBinding come with
// this header; asset types bring their own next to their declaration).
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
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
    // Records an error at the current file, object path and field path.
    virtual void Error(const std::string& message) = 0;
    // Resolves `path` once every object of the file exists. `bind` returns false
    // when the object lacks what the field needs (then it is a broken reference).
    virtual void DeferRef(const std::string& path, std::function<bool(SceneObject*)> bind,
                          const std::string& what) = 0;
    // Loads (once per scene) the template of that name; nullptr after an error.
    virtual SceneObject* Template(const std::string& name) = 0;
    virtual Engine* engine() = 0;
    virtual const std::string& contentDir() = 0;

    // Where in the current field a read is, for errors: "QuestList[2].count".
    const std::string& fieldPath() const { return fieldPath_; }
    // Extends fieldPath() while it lives: by a member name (after a '.' unless
    // the path is empty) or by a list index ("[2]").
    class Part {
      public:
        Part(LoadContext& ctx, const std::string& member) : ctx_(ctx), length_(ctx.fieldPath_.size()) {
            if (length_ > 0) ctx.fieldPath_ += '.';
            ctx.fieldPath_ += member;
        }
        Part(LoadContext& ctx, size_t index) : ctx_(ctx), length_(ctx.fieldPath_.size()) {
            ctx.fieldPath_ += "[" + std::to_string(index) + "]";
        }
        ~Part() { ctx_.fieldPath_.resize(length_); }
        Part(const Part&) = delete;
        Part& operator=(const Part&) = delete;

      private:
        LoadContext& ctx_;
        size_t length_;
    };

  protected:
    std::string fieldPath_;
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
struct FieldTraits;  // specialize: Name, Read, Write, optional Remap

// An argument of a bound operation.
using OpArg = std::variant<std::monostate, bool, int, float, std::string>;

// Inclusive bounds of a number field (of every element of a list of numbers).
struct Limits {
    double min;
    double max;
};

struct RecordDesc;

struct FieldDesc {
    std::string name;
    std::string type;
    // The member in its owner: the record, or the component passed as its Component*.
    std::function<void*(void*)> at;
    bool (*read)(const Json&, void*, LoadContext&) = nullptr;
    Json (*write)(const void*) = nullptr;
    void (*copy)(void* dst, const void* src, const RemapTable&) = nullptr;
    void (*remap)(void*, const RemapTable&) = nullptr;  // null: the type holds no references
    std::optional<Limits> limits;
    bool (*checkLimits)(const void*, const Limits&, LoadContext&) = nullptr;
    // The record type of the field or, for a list, of its elements; null for other types.
    const RecordDesc& (*record)() = nullptr;
    bool list = false;

    void* address(Component* c) const { return at(c); }
    // Reads scene data into the member, then checks its limits.
    bool Read(const Json& j, void* member, LoadContext& ctx) const {
        if (!read(j, member, ctx)) return false;
        return !limits || checkLimits(member, *limits, ctx);
    }
};

// Reads the keys of a JSON object into the described fields of `owner` (a
// record, or a component passed as its Component*); a key that no field has
// is an error naming `ownerName`. `special` may take a key first (a
// component's "type" and "enabled") and returns true when it did. False
// after any error; the other keys are still read.
bool ReadFields(const std::vector<FieldDesc>& fields, const Json& j, void* owner, LoadContext& ctx,
                const std::string& ownerName,
                const std::function<bool(const std::string& key, const Json& value)>& special = {});
// Every described field of `owner` as a JSON object (the state dump's form).
Json WriteFields(const std::vector<FieldDesc>& fields, const void* owner);
const FieldDesc* FindField(const std::vector<FieldDesc>& fields, const std::string& name);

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
    const FieldDesc* FindField(const std::string& n) const { return wh::FindField(fields, n); }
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

// A value record's description.
struct RecordDesc {
    std::string name;
    std::function<std::shared_ptr<void>()> create;  // a default-made record
    std::vector<FieldDesc> fields;
    bool holdsReferences = false;  // some field needs the remap of copies

    const FieldDesc* FindField(const std::string& n) const { return wh::FindField(fields, n); }
};

// Every record described so far, in the order they were first described.
class RecordRegistry {
  public:
    static RecordRegistry& Get();
    void Add(const RecordDesc* d) { records_.push_back(d); }
    const RecordDesc* Find(const std::string& name) const;
    const std::vector<const RecordDesc*>& all() const { return records_; }

  private:
    std::vector<const RecordDesc*> records_;
};

// A record in scene data: an object of its fields, read into `record` (the
// keys it leaves out keep their values).
bool ReadRecord(const RecordDesc& d, const Json& j, void* record, LoadContext& ctx);
// Points the references inside a copied record at the copies.
void RemapRecord(const RecordDesc& d, void* record, const RemapTable& t);

// Converts an argument to the type an operation takes.
bool ConvertOpArg(const OpArg& in, const std::string& type, OpArg& out);
Json OpArgToJson(const OpArg& a);
// False for arrays and objects, and for numbers out of the range of int or float.
bool OpArgFromJson(const Json& j, OpArg& out);

namespace detail {
template <typename T>
constexpr const char* ArgTypeName() {
    using D = std::decay_t<T>;
    if constexpr (std::is_same_v<D, bool>)
        return "bool";
    else if constexpr (std::is_same_v<D, int>)
        return "int";
    else if constexpr (std::is_same_v<D, float>)
        return "float";
    else
        return "string";
}
template <typename T>
decltype(auto) ArgGet(const OpArg& a) {
    using D = std::decay_t<T>;
    if constexpr (std::is_same_v<D, std::string>)
        return std::get<std::string>(a);
    else
        return std::get<D>(a);
}

template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {
    using Element = T;
};
template <typename M>
constexpr bool IsNumber() {
    return std::is_arithmetic_v<M> && !std::is_same_v<M, bool>;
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
template <typename M>
void RemapField(void* p, const RemapTable& t) {
    FieldTraits<M>::Remap(*static_cast<M*>(p), t);
}

// True when v lies within the limits; an error naming the value otherwise.
bool InLimits(double v, const Limits& l, LoadContext& ctx);
template <typename M>
bool CheckLimits(const void* p, const Limits& l, LoadContext& ctx) {
    const M& v = *static_cast<const M*>(p);
    if constexpr (IsNumber<M>()) {
        return InLimits(static_cast<double>(v), l, ctx);
    } else {
        for (size_t i = 0; i < v.size(); ++i) {
            LoadContext::Part part(ctx, i);
            if (!InLimits(static_cast<double>(v[i]), l, ctx)) return false;
        }
        return true;
    }
}

// Everything of a field but where its member is.
template <typename M>
FieldDesc MakeField(const std::string& name) {
    FieldDesc f;
    f.name = name;
    f.type = FieldTraits<M>::Name();
    f.read = &ReadField<M>;
    f.write = &WriteField<M>;
    f.copy = &CopyField<M>;
    if constexpr (requires(M & m, const RemapTable& t) { FieldTraits<M>::Remap(m, t); })
        f.remap = &RemapField<M>;
    if constexpr (requires { FieldTraits<M>::Desc(); }) {
        f.record = &FieldTraits<M>::Desc;
    } else if constexpr (IsVector<M>::value) {
        using E = typename IsVector<M>::Element;
        if constexpr (requires { FieldTraits<E>::Desc(); }) f.record = &FieldTraits<E>::Desc;
        f.list = true;
    }
    return f;
}
template <typename M>
FieldDesc MakeField(const std::string& name, Limits limits) {
    if constexpr (IsVector<M>::value)
        static_assert(IsNumber<typename IsVector<M>::Element>(),
                      "limits are for numbers and lists of numbers");
    else
        static_assert(IsNumber<M>(), "limits are for numbers and lists of numbers");
    FieldDesc f = MakeField<M>(name);
    f.limits = limits;
    f.checkLimits = &CheckLimits<M>;
    return f;
}

// Adds a field or operation, or replaces the one of that name (a subclass
// may describe a base class's field again).
template <typename V, typename E>
void PutByName(V& list, E&& e) {
    for (auto& x : list)
        if (x.name == e.name) {
            x = std::forward<E>(e);
            return;
        }
    list.push_back(std::forward<E>(e));
}
}  // namespace detail

class ClassBuilder {
  public:
    explicit ClassBuilder(ClassDesc& d) : d_(d) {}

    template <typename C, typename M>
    ClassBuilder& Field(const std::string& name, M C::*member) {
        return Add(detail::MakeField<M>(name), member);
    }
    template <typename C, typename M>
    ClassBuilder& Field(const std::string& name, M C::*member, Limits limits) {
        return Add(detail::MakeField<M>(name, limits), member);
    }

    template <typename C>
    ClassBuilder& Op(const std::string& name, void (C::*fn)()) {
        OpDesc o{name, "", [fn](Component* c, const OpArg&) { (static_cast<C*>(c)->*fn)(); }};
        detail::PutByName(d_.ops, std::move(o));
        return *this;
    }
    template <typename C, typename A>
    ClassBuilder& Op(const std::string& name, void (C::*fn)(A)) {
        OpDesc o{name, detail::ArgTypeName<A>(),
                 [fn](Component* c, const OpArg& a) { (static_cast<C*>(c)->*fn)(detail::ArgGet<A>(a)); }};
        detail::PutByName(d_.ops, std::move(o));
        return *this;
    }

  private:
    template <typename C, typename M>
    ClassBuilder& Add(FieldDesc f, M C::*member) {
        f.at = [member](void* owner) -> void* {
            return &(static_cast<C*>(static_cast<Component*>(owner))->*member);
        };
        detail::PutByName(d_.fields, std::move(f));
        return *this;
    }
    ClassDesc& d_;
};

// Describes the record T; members of a base struct of T may be fields too.
template <typename T>
class RecordBuilder {
  public:
    explicit RecordBuilder(RecordDesc& d) : d_(d) {}

    template <typename C, typename M>
    RecordBuilder& Field(const std::string& name, M C::*member) {
        return Add(detail::MakeField<M>(name), member);
    }
    template <typename C, typename M>
    RecordBuilder& Field(const std::string& name, M C::*member, Limits limits) {
        return Add(detail::MakeField<M>(name, limits), member);
    }

  private:
    template <typename C, typename M>
    RecordBuilder& Add(FieldDesc f, M C::*member) {
        static_assert(std::is_base_of_v<C, T>, "a record's field is a member of the record");
        f.at = [member](void* owner) -> void* { return &(static_cast<T*>(owner)->*member); };
        if (f.remap) d_.holdsReferences = true;
        detail::PutByName(d_.fields, std::move(f));
        return *this;
    }
    RecordDesc& d_;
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

// The description of record T, made (and registered) on first use.
template <typename T>
const RecordDesc& RecordDescOf() {
    static const RecordDesc* desc = [] {
        auto* d = new RecordDesc;
        d->name = T::StaticTypeName();
        d->create = [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
        RecordBuilder<T> builder(*d);
        T::Describe(builder);
        RecordRegistry::Get().Add(d);
        return d;
    }();
    return *desc;
}

template <typename T>
struct RecordRegistrar {
    RecordRegistrar() { RecordDescOf<T>(); }
};

template <typename T>
concept DescribedRecord = requires(RecordBuilder<T>& b) {
    T::Describe(b);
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

namespace detail {
// "-2147483649 is out of range for an int (-2147483648 to 2147483647)"
void OutOfRange(const Json& j, const char* what, double lo, double hi, LoadContext& ctx);
}  // namespace detail

// Numbers. A whole-number field takes only whole numbers written without a
// fraction that fit its type; a float field takes finite numbers within the
// float range.
template <typename T>
struct FieldTraits<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static const char* Name() { return std::is_integral_v<T> ? "int" : "float"; }
    static bool Read(const Json& j, T& v, LoadContext& ctx) {
        if (!j.is_number()) {
            ctx.Error(std::string("expected a number, got ") + j.type_name());
            return false;
        }
        using L = std::numeric_limits<T>;
        const double lo = static_cast<double>(L::lowest()), hi = static_cast<double>(L::max());
        if constexpr (std::is_integral_v<T>) {
            const char* what = std::is_signed_v<T> ? "an int" : "a whole number of zero or more";
            if (j.is_number_float()) {
                double d = j.get<double>();
                if (std::isfinite(d) && d == std::trunc(d) && (d < lo || d > hi)) {
                    detail::OutOfRange(j, what, lo, hi, ctx);
                } else {
                    ctx.Error("expected a whole number, got " + j.dump());
                }
                return false;
            }
            if (j.is_number_unsigned()) {
                uint64_t u = j.get<uint64_t>();
                if (u > static_cast<uint64_t>(L::max())) {
                    detail::OutOfRange(j, what, lo, hi, ctx);
                    return false;
                }
                v = static_cast<T>(u);
                return true;
            }
            int64_t s = j.get<int64_t>();
            bool below = std::is_signed_v<T> ? s < static_cast<int64_t>(L::lowest()) : s < 0;
            bool above = s > 0 && static_cast<uint64_t>(s) > static_cast<uint64_t>(L::max());
            if (below || above) {
                detail::OutOfRange(j, what, lo, hi, ctx);
                return false;
            }
            v = static_cast<T>(s);
            return true;
        } else {
            double d = j.get<double>();
            if (!std::isfinite(d) || d < lo || d > hi) {
                detail::OutOfRange(j, "a float", lo, hi, ctx);
                return false;
            }
            v = static_cast<T>(d);
            return true;
        }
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

#define WH_VALUE_TRAITS(T)                                       \
    template <>                                                  \
    struct FieldTraits<T> {                                      \
        static const char* Name() { return #T; }                 \
        static bool Read(const Json& j, T& v, LoadContext& ctx); \
        static Json Write(const T& v);                           \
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
#define WH_ENUM_NAMES(E, ...)                                     \
    template <>                                                   \
    struct wh::EnumNames<E> {                                     \
        static const std::vector<std::string>& Get() {            \
            static const std::vector<std::string> n{__VA_ARGS__}; \
            return n;                                             \
        }                                                         \
    };

template <typename E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static const char* Name() { return "enum"; }
    static bool Read(const Json& j, E& v, LoadContext& ctx) {
        const auto& names = EnumNames<E>::Get();
        if (j.is_number()) {
            int i = 0;
            if (!FieldTraits<int>::Read(j, i, ctx)) return false;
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
        if constexpr (std::is_same_v<T, SceneObject>)
            what = "object";
        else
            what = T::StaticTypeName();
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
        if constexpr (std::is_same_v<T, SceneObject>)
            return RefPathForDump(p);
        else
            return RefPathForDump(p->gameObject()) + ":" + p->typeName();
    }
    static void Remap(Ref<T>& v, const RemapTable& t) { t.Remap(v); }
};

// Lists: [ ... ] of the element type; an error names the element ("list[3]").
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
        for (size_t i = 0; i < j.size(); ++i) {
            LoadContext::Part part(ctx, i);
            if (!FieldTraits<T>::Read(j[i], v[i], ctx)) return false;
        }
        return true;
    }
    static Json Write(const std::vector<T>& v) {
        Json a = Json::array();
        for (const T& e : v) a.push_back(FieldTraits<T>::Write(e));
        return a;
    }
    static void Remap(std::vector<T>& v, const RemapTable& t) requires
        requires(T& e, const RemapTable& table) {
        FieldTraits<T>::Remap(e, table);
    }
    {
        for (T& e : v) FieldTraits<T>::Remap(e, t);
    }
};

// Records (see WH_RECORD): an object of the record's fields.
template <typename T>
struct FieldTraits<T, std::enable_if_t<DescribedRecord<T>>> {
    static const char* Name() { return T::StaticTypeName(); }
    static const RecordDesc& Desc() { return RecordDescOf<T>(); }
    static bool Read(const Json& j, T& v, LoadContext& ctx) { return ReadRecord(Desc(), j, &v, ctx); }
    static Json Write(const T& v) { return WriteFields(Desc().fields, &v); }
    static void Remap(T& v, const RemapTable& t) { RemapRecord(Desc(), &v, t); }
};

template <>
struct FieldTraits<OpBinding> {
    static const char* Name() { return "binding"; }
    static bool Read(const Json& j, OpBinding& v, LoadContext& ctx);
    static Json Write(const OpBinding& v);
    static void Remap(OpBinding& v, const RemapTable& t) { t.Remap(v.target); }
};

}  // namespace wh

#define WH_REGISTER_COMPONENT(Class)             \
    const ::wh::ClassDesc& Class::desc() const { \
        return ::wh::ClassDescOf<Class>();       \
    }                                            \
    static ::wh::ComponentRegistrar<Class> wh_registrar_##Class

// In the body of a value record: its name and its Describe(Builder&).
#define WH_RECORD(Record)                        \
  public:                                        \
    using Builder = ::wh::RecordBuilder<Record>; \
    static const char* StaticTypeName() {        \
        return #Record;                          \
    }                                            \
    static void Describe(Builder& d);

// In the record's .cpp (the type may be qualified: QuestManager::Quests).
#define WH_REGISTER_RECORD(Type) \
    static ::wh::RecordRegistrar<Type> WH_RECORD_JOIN(wh_record_registrar_, __LINE__)
#define WH_RECORD_JOIN(a, b) WH_RECORD_JOIN2(a, b)
#define WH_RECORD_JOIN2(a, b) a##b
