// Hostile numbers in scene data: sizes that would exhaust memory, integers
// that do not fit their field, fractions for whole numbers and floats beyond
// the float range. Each is one change to one small fixture; each must be a
// load error naming the file, object and field, leave the running scene in
// place and crash nothing.
#include <gtest/gtest.h>

#include "common/log.h"
#include "core/temp_content.h"
#include "core/test_components.h"

namespace wh::test {
namespace {

// A terrain, round meshes, rain, a render-texture camera and the test
// components' numbers, all with ordinary values.
const char* kFixture = R"({ "name": "Fixture", "objects": [
  { "name": "Ground", "components": [
      { "type": "TerrainCollider", "width": 17, "depth": 9, "size": [16, 8], "hillsAmplitude": 1 },
      { "type": "Terrain", "resolution": 17 },
      { "type": "MeshRenderer", "mesh": "sphere", "segments": 8 } ] },
  { "name": "Sky", "scale": 1, "components": [
      { "type": "ParticleEmitter", "maxParticles": 100 },
      { "type": "Light", "kind": "point" },
      { "type": "Camera", "targetTexture": "map", "textureWidth": 64, "textureHeight": 64 } ] },
  { "name": "Stats", "components": [
      { "type": "Derived", "HP": 5, "speed": 2 },
      { "type": "Linker", "numbers": [1, 2, 3], "offset": [0, 1, 0],
        "onPress": [ { "target": "/Stats", "component": "Linker", "op": "AddAmount", "arg": 1 } ] },
      { "type": "Keeper", "slots": [ { "count": 1 }, { "count": 2 } ], "bag": { "slots": [ { "count": 3 } ] } } ] }
] })";

// One row of the table. `value` stays as JSON text because some rows hold numbers that fit no
// built-in integer, such as 18446744073709551616, and others hold whole lists. `expect` is matched
// as a prefix, so a row may stop before the limits are spelled out.
struct Hostile {
    const char* label;
    const char* pointer;  // where in the fixture
    const char* value;    // JSON text put there
    const char* expect;   // the start of the error
};

// Each row gets its own engine and content directory, because gtest builds a new fixture object
// per parameter. `content` must stay declared before `engine`: members are built in declaration
// order, and the engine's initializer calls Config(), which reads `content`.
class HostileValues : public ::testing::TestWithParam<Hostile> {
  protected:
    HostileValues() : engine(Config()) {}
    // Runs while the object is still being constructed, so it may use `content` but not `engine`.
    EngineConfig Config() {
        EngineConfig c;
        c.contentDir = content.dir();
        return c;
    }
    // The capture lives until the return and so spans the whole load. The path goes in beside the
    // text, with no file written there, and is what the expected errors begin with.
    bool Load(const std::string& json, std::vector<std::string>* errors) {
        LogCapture quiet;
        return engine.LoadSceneFromText(json, "scenes/fixture.json", errors);
    }
    TempContent content;
    Engine engine;
};

// Loads the ordinary fixture, then the same fixture with one value replaced. A frame runs before
// and after the failed load, so the kept scene is shown to be still working and not merely still
// present.
TEST_P(HostileValues, AreLoadErrorsNamingFileObjectAndField) {
    std::vector<std::string> errors;
    // The unchanged fixture has to load first, or a mistake in it could pass for the error a row
    // expects.
    ASSERT_TRUE(Load(kFixture, &errors)) << (errors.empty() ? "" : errors[0]);
    engine.Start();
    engine.Frame(0.02f);
    Scene* before = engine.scene();

    Json j = Json::parse(kFixture);
    // Indexing with a JSON pointer creates a missing key. The "object position" row relies on
    // this, as Sky has no position in the fixture.
    j[Json::json_pointer(GetParam().pointer)] = Json::parse(GetParam().value);
    errors.clear();
    // The number is parsed and written out again before the loader sees it, so errors show the
    // rewritten form: 1e10 is reported as 10000000000.0.
    EXPECT_FALSE(Load(j.dump(), &errors));
    // One change must give one error, with no follow-on messages. The assert also stops the test
    // before errors[0] is read from an empty list.
    ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors[0]);
    // rfind with start position 0 can match only at the beginning, which makes it a prefix test.
    EXPECT_EQ(errors[0].rfind(GetParam().expect, 0), 0u) << errors[0];
    // Compares addresses, so rebuilding an identical scene would fail here.
    EXPECT_EQ(engine.scene(), before);
    engine.Frame(0.02f);
    EXPECT_NE(engine.scene()->FindByPath("Ground"), nullptr);
}

// Builds a pointer by turning the two indices into text and joining literals: WH_AT(0, 1,
// "resolution") becomes "/objects/0/components/1/resolution". The indices are positions in the
// fixture's lists, so reordering the fixture breaks the rows, and `field` must be a string
// literal.
#define WH_AT(object, component, field) "/objects/" #object "/components/" #component "/" field
// Several values sit just past a limit: -2147483649 and 2147483648 are one step outside int, and
// 3.5e38 is slightly above the largest float. Others would look valid if cut to 32 bits:
// 4294967297 would become 1 and -4294967296 would become 0, so the range check has to come before
// any narrowing.
INSTANTIATE_TEST_SUITE_P(
    Table, HostileValues,
    ::testing::Values(
        // Sizes that allocate.
        Hostile{
            "terrain width", WH_AT(0, 0, "width"), "2000000000",
            "scenes/fixture.json: Ground:TerrainCollider: width: 2000000000 is outside the limits 2 to 2049"},
        Hostile{
            "terrain depth", WH_AT(0, 0, "depth"), "2000000000",
            "scenes/fixture.json: Ground:TerrainCollider: depth: 2000000000 is outside the limits 2 to 2049"},
        Hostile{"terrain width too small", WH_AT(0, 0, "width"), "1",
                "scenes/fixture.json: Ground:TerrainCollider: width: 1 is outside the limits 2 to 2049"},
        Hostile{"terrain width negative", WH_AT(0, 0, "width"), "-5",
                "scenes/fixture.json: Ground:TerrainCollider: width: -5 is outside"},
        Hostile{"heightfield resolution", WH_AT(0, 1, "resolution"), "100000",
                "scenes/fixture.json: Ground:Terrain: resolution: 100000 is outside the limits 2 to 2049"},
        Hostile{
            "mesh segments", WH_AT(0, 2, "segments"), "2000000000",
            "scenes/fixture.json: Ground:MeshRenderer: segments: 2000000000 is outside the limits 3 to 64"},
        Hostile{"particle count", WH_AT(1, 0, "maxParticles"), "100000000",
                "scenes/fixture.json: Sky:ParticleEmitter: maxParticles: 100000000 is outside the limits 0 "
                "to 20000"},
        Hostile{"particle count negative", WH_AT(1, 0, "maxParticles"), "-1",
                "scenes/fixture.json: Sky:ParticleEmitter: maxParticles: -1 is outside"},
        Hostile{"render texture width", WH_AT(1, 2, "textureWidth"), "65536",
                "scenes/fixture.json: Sky:Camera: textureWidth: 65536 is outside the limits 1 to 4096"},
        Hostile{"render texture height", WH_AT(1, 2, "textureHeight"), "0",
                "scenes/fixture.json: Sky:Camera: textureHeight: 0 is outside the limits 1 to 4096"},
        // Integers that do not fit an int, and numbers that are not whole.
        Hostile{"int below range", WH_AT(2, 0, "HP"), "-2147483649",
                "scenes/fixture.json: Stats:Derived: HP: -2147483649 is out of range for an int "
                "(-2147483648 to 2147483647)"},
        Hostile{"int above range", WH_AT(2, 0, "HP"), "2147483648",
                "scenes/fixture.json: Stats:Derived: HP: 2147483648 is out of range for an int"},
        Hostile{"int beyond 64 bits", WH_AT(2, 0, "HP"), "18446744073709551616",
                "scenes/fixture.json: Stats:Derived: HP: 1.8446744073709552e+19 is out of range for an int"},
        Hostile{"int as a large float", WH_AT(2, 0, "HP"), "1e10",
                "scenes/fixture.json: Stats:Derived: HP: 10000000000.0 is out of range for an int"},
        Hostile{"fraction for an int", WH_AT(2, 0, "HP"), "2.5",
                "scenes/fixture.json: Stats:Derived: HP: expected a whole number, got 2.5"},
        Hostile{"out-of-range int in a list", WH_AT(2, 1, "numbers"), "[1, 2, 3000000000]",
                "scenes/fixture.json: Stats:Linker: numbers[2]: 3000000000 is out of range for an int"},
        Hostile{"out-of-range int in a record in a list", WH_AT(2, 2, "slots/1/count"), "-4294967296",
                "scenes/fixture.json: Stats:Keeper: slots[1].count: -4294967296 is out of range for an int"},
        Hostile{"fraction in a nested record", WH_AT(2, 2, "bag/slots/0/count"), "0.5",
                "scenes/fixture.json: Stats:Keeper: bag.slots[0].count: expected a whole number, got 0.5"},
        Hostile{"enum number that would wrap to a valid one", WH_AT(1, 1, "kind"), "4294967297",
                "scenes/fixture.json: Sky:Light: kind: 4294967297 is out of range for an int"},
        Hostile{"binding argument", WH_AT(2, 1, "onPress/0/arg"), "2147483648",
                "scenes/fixture.json: Stats:Linker: onPress[0]: a binding's arg 2147483648 is out of range"},
        // Floats beyond the float range.
        Hostile{"float field", WH_AT(2, 0, "speed"), "1e300",
                "scenes/fixture.json: Stats:Derived: speed: 1e+300 is out of range for a float"},
        Hostile{"vector element", WH_AT(2, 1, "offset"), "[0, -1e39, 0]",
                "scenes/fixture.json: Stats:Linker: offset: -1e+39 is out of range for a float"},
        Hostile{"terrain size", WH_AT(0, 0, "size"), "[1e40, 8]",
                "scenes/fixture.json: Ground:TerrainCollider: size: 1e+40 is out of range for a float"},
        Hostile{"object scale", "/objects/1/scale", "1e39",
                "scenes/fixture.json: Sky: scale: 1e+39 is out of range for a float"},
        Hostile{"object position", "/objects/1/position", "[0, 3.5e38, 0]",
                "scenes/fixture.json: Sky: position: 3.5e+38 is out of range for a float"}),
    [](const ::testing::TestParamInfo<Hostile>& i) {
        // Test names may hold only letters, digits and underscores, so "int beyond 64 bits"
        // becomes int_beyond_64_bits. Labels must still differ after this change. The cast matters
        // because isalnum is undefined for negative char values.
        std::string n = i.param.label;
        for (char& c : n)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });
#undef WH_AT

}  // namespace
}  // namespace wh::test
