// Every registered component class and every registered record, through its
// own description: dumped, loaded back into a fresh instance and dumped again
// gives the same fields, and a changed value lands in the member its field
// names. The registries are walked, so new classes and records are covered
// without being listed here.
#include <gtest/gtest.h>

#include <set>

#include "common/registry.h"
#include "core/test_components.h"
#include "engine/core/state_dump.h"

namespace wh::test {
namespace {

// Reads fields outside any scene. Default-made instances hold no references
// and no templates, so asking for either is a fault of the description.
class FieldContext : public LoadContext {
  public:
    void Error(const std::string& m) override { errors.push_back(fieldPath() + ": " + m); }
    void DeferRef(const std::string& path, std::function<bool(SceneObject*)>, const std::string&) override {
        errors.push_back(fieldPath() + ": unexpected reference to " + path);
    }
    SceneObject* Template(const std::string& name) override {
        errors.push_back(fieldPath() + ": unexpected template " + name);
        return nullptr;
    }
    Engine* engine() override { return nullptr; }
    const std::string& contentDir() override { return dir; }

    std::string Joined() const {
        std::string s;
        for (auto& e : errors) s += e + "\n";
        return s;
    }
    std::vector<std::string> errors;
    std::string dir = WH_CONTENT_DIR;
};

// A value unlike `v` that the field still accepts, and unlike the value
// given to any other field of the record (`salt` is the field's place), so
// two fields that swapped members show: numbers moved (within their limits),
// flags flipped, text extended, records changed member by member, a list of
// records given one changed element. Other types (enums, references, assets,
// lists of values) come back as they are.
Json Changed(const std::vector<FieldDesc>& fields, const Json& record);

Json ChangedNumber(const FieldDesc& f, double v, bool whole, int salt) {
    double step = (whole ? 1.0 : std::max(0.25, std::fabs(v) * 0.1)) * (salt + 1);
    double x = v + step;
    if (f.limits && x > f.limits->max) x = v - step;
    if (whole) return static_cast<int64_t>(x);
    return x;
}

Json ChangedValue(const FieldDesc& f, const Json& v, int salt) {
    if (f.record && !f.list) return Changed(f.record().fields, v);
    if (f.record && f.list) {
        const RecordDesc& r = f.record();
        std::shared_ptr<void> element = r.create();
        return Json::array({Changed(r.fields, WriteFields(r.fields, element.get()))});
    }
    if (f.type == "int") return ChangedNumber(f, v.get<double>(), true, salt);
    if (f.type == "float") return ChangedNumber(f, v.get<double>(), false, salt);
    if (f.type == "bool") return !v.get<bool>();
    if (f.type == "string") return v.get<std::string>() + "~" + std::to_string(salt);
    if (f.type == "Quat") return Json::array({0, 0.6, 0, 0.8});
    if (f.type == "Vec2" || f.type == "Vec3" || f.type == "Rect" || f.type == "Color") {
        Json a = Json::array();
        for (auto& e : v)
            a.push_back(e.get<double>() + 0.125 * (salt + 1) + 0.03125 * static_cast<double>(a.size()));
        return a;
    }
    return v;
}

Json Changed(const std::vector<FieldDesc>& fields, const Json& record) {
    Json out = record;
    int salt = 0;
    for (const FieldDesc& f : fields) out[f.name] = ChangedValue(f, record.at(f.name), salt++);
    return out;
}

// Equal, numbers to float precision (values pass through float members).
bool Close(const Json& a, const Json& b) {
    if (a.is_number() && b.is_number()) {
        double x = a.get<double>(), y = b.get<double>();
        return std::fabs(x - y) <= 1e-6 * std::max(1.0, std::fabs(x));
    }
    if (a.type() != b.type() || a.size() != b.size()) return false;
    if (a.is_array()) {
        for (size_t i = 0; i < a.size(); ++i)
            if (!Close(a[i], b[i])) return false;
        return true;
    }
    if (a.is_object()) {
        for (auto& [k, v] : a.items())
            if (!b.contains(k) || !Close(v, b[k])) return false;
        return true;
    }
    return a == b;
}

// The checks for one description; `make` gives a default-made instance
// (as the owner its fields' `at` takes), `dump` writes one.
struct Subject {
    std::string name;
    const std::vector<FieldDesc>* fields;
    std::function<std::shared_ptr<void>()> make;
    std::function<Json(void*)> dump;
};

void CheckRoundTrip(const Subject& s) {
    SCOPED_TRACE(s.name);
    const auto& fields = *s.fields;

    // Every field names its own member.
    std::shared_ptr<void> probe = s.make();
    std::set<void*> members;
    for (const FieldDesc& f : fields)
        EXPECT_TRUE(members.insert(f.at(probe.get())).second)
            << f.name << " shares its member with another field";

    // Default, dumped, loaded into a fresh instance, dumped again.
    Json first = s.dump(probe.get());
    ASSERT_EQ(first.size(), fields.size());
    std::shared_ptr<void> fresh = s.make();
    FieldContext ctx;
    EXPECT_TRUE(ReadFields(fields, first, fresh.get(), ctx, s.name)) << ctx.Joined();
    EXPECT_EQ(s.dump(fresh.get()), first);

    // Changed values land in their own members and survive another trip.
    Json changed = Changed(fields, first);
    std::shared_ptr<void> loaded = s.make();
    FieldContext ctx2;
    ASSERT_TRUE(ReadFields(fields, changed, loaded.get(), ctx2, s.name)) << ctx2.Joined();
    Json got = s.dump(loaded.get());
    for (const FieldDesc& f : fields)
        EXPECT_TRUE(Close(got[f.name], changed[f.name]))
            << f.name << " does not read back what it was given: given " << changed[f.name] << ", dumped "
            << got[f.name];
    std::shared_ptr<void> again = s.make();
    FieldContext ctx3;
    EXPECT_TRUE(ReadFields(fields, got, again.get(), ctx3, s.name)) << ctx3.Joined();
    EXPECT_EQ(s.dump(again.get()), got);

    // A copy field by field carries every value.
    std::shared_ptr<void> copy = s.make();
    RemapTable none;
    for (const FieldDesc& f : fields) f.copy(f.at(copy.get()), f.at(loaded.get()), none);
    EXPECT_EQ(s.dump(copy.get()), got);
}

TEST(DescribedFields, EveryComponentClassRoundTripsThroughItsDescription) {
    int checked = 0;
    for (const auto& [name, desc] : ComponentRegistry::Get().all()) {
        if (!desc->create) continue;  // abstract
        const ClassDesc* d = desc;
        Subject s{name, &d->fields,
                  [d] {
                      std::shared_ptr<Component> c = d->create();
                      // The owner the fields take is the Component*.
                      return std::shared_ptr<void>(c, static_cast<Component*>(c.get()));
                  },
                  [](void* p) { return DumpFields(*static_cast<Component*>(p)); }};
        CheckRoundTrip(s);
        ++checked;
    }
    // The engine's and the game's classes are all linked in.
    EXPECT_NE(ComponentRegistry::Get().Find("CharacterSystem"), nullptr);
    EXPECT_NE(ComponentRegistry::Get().Find("MeshRenderer"), nullptr);
    EXPECT_GT(checked, 40);
}

TEST(DescribedFields, EveryRecordRoundTripsThroughItsDescription) {
    for (const RecordDesc* r : RecordRegistry::Get().all()) {
        Subject s{r->name, &r->fields, r->create, [r](void* p) { return WriteFields(r->fields, p); }};
        CheckRoundTrip(s);
    }
    for (const char* name : {"Quests", "Material", "GuiStyle", "GuiSkin", "AttackAnimation", "TestBag"})
        EXPECT_NE(RecordRegistry::Get().Find(name), nullptr) << name;
}

}  // namespace
}  // namespace wh::test
