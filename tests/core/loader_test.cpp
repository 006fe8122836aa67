// Scene data: fields, references, templates, bindings and the errors that
// stop a scene from loading.
#include <gtest/gtest.h>

#include "common/log.h"
#include "core/scene_text_fixture.h"
#include "core/test_components.h"

namespace wh::test {
namespace {

// Loads scenes from JSON text and checks the object tree, fields and references that come out, or
// the error text when a load must fail. A test first writes its template files through content,
// because a scene copies templates by name while it loads, then hands the scene text to Load and
// looks the result up by path in engine.scene(). LoaderErrors runs one bad scene per parameter on
// top of a good one that has to survive. The last test leaves Load aside and goes through a scene
// list file and the frame loop, where a switch waits for the end of a frame.
class LoaderTest : public SceneTextTest {};

TEST_F(LoaderTest, ReadsObjectsFieldsReferencesAndTemplates) {
    // The root's reference is a path relative to the root itself, so it still resolves when the
    // scene below names its copy Player instead of Fox.
    content.Write("templates/Fox.json", R"({
        "name": "Fox", "tag": "Player",
        "components": [ { "type": "Linker", "target": { "ref": "Body/Head" }, "text": "in template" } ],
        "children": [ { "name": "Body", "children": [ { "name": "Head", "position": [0, 0.5, 0.6],
                        "components": [ { "type": "Derived", "HP": 7 } ] } ] } ] })");
    // References are spelled in several ways here: a bare path string, an object with "ref", with
    // or without a leading slash, and null for an empty slot. Enemy is inactive, yet references
    // and path lookups must still find it.
    ASSERT_TRUE(Load(R"({
      "name": "T",
      "objects": [
        { "name": "Sun", "euler": [50, 170, 0] },
        { "name": "Enemy", "tag": "Enemy", "active": false, "components": [ { "type": "Derived", "HP": 30, "speed": 2 } ] },
        { "template": "Fox", "name": "Player", "position": [1, 2, 3] },
        { "name": "Hub", "scale": 2, "components": [ {
            "type": "Linker", "target": "/Sun", "base": { "ref": "Enemy" }, "prefab": { "template": "Fox" },
            "list": [ "/Sun", null, { "ref": "/Player/Body" } ], "numbers": [4, 5], "flag": true,
            "offset": [1, 2, 3], "tint": "#ff800080",
            "onPress": [ { "target": "/Hub", "component": "Linker", "op": "AddAmount", "arg": 3 } ] } ] }
      ] })"));
    Scene& s = *engine.scene();
    EXPECT_EQ(s.name(), "T");
    SceneObject* player = s.FindByPath("Player");
    ASSERT_NE(player, nullptr);
    // Keys written next to "template" win over the file's: the name Fox becomes Player and the
    // position is the scene's. The scene gives no tag, so this one comes from the template.
    EXPECT_EQ(player->tag(), "Player");
    EXPECT_FLOAT_EQ(player->position().y, 2.0f);
    SceneObject* head = s.FindByPath("Player/Body/Head");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->GetComponent<Derived>()->HP, 7);
    EXPECT_EQ(player->GetComponent<Linker>()->target.get(), head)
        << "a template's references point into its copy";

    auto* hub = s.FindByPath("Hub")->GetComponent<Linker>();
    EXPECT_EQ(hub->target.get(), s.FindByPath("Sun"));
    EXPECT_EQ(hub->base.get(), s.FindByPath("Enemy")->GetComponent<Base>()) << "subclass satisfies the field";
    // Stops the test on null, since the lines below dereference the prefab.
    ASSERT_NE(hub->prefab.get(), nullptr);
    EXPECT_TRUE(hub->prefab->isTemplate());
    ASSERT_EQ(hub->list.size(), 3u);
    EXPECT_EQ(hub->list[1].get(), nullptr);
    EXPECT_EQ(hub->list[2].get(), s.FindByPath("Player/Body"));
    EXPECT_EQ(hub->numbers, (std::vector<int>{4, 5}));
    EXPECT_TRUE(hub->flag);
    // The second pair of hex digits in "#ff800080" is green: 0x80 is 128, so the channel is
    // 128/255, about 0.502.
    EXPECT_FLOAT_EQ(hub->tint.g, 128 / 255.0f);
    // The scene gives "scale" as the single number 2, which has to reach z too and not just the
    // first axis.
    EXPECT_FLOAT_EQ(s.FindByPath("Hub")->localScale().z, 2.0f);
    EXPECT_FALSE(s.FindByPath("Enemy")->activeSelf());
    ASSERT_EQ(hub->onPress.size(), 1u);
    // The binding targets /Hub, the object that holds it, so Invoke runs AddAmount with 3 on this
    // same Linker and the effect can be read from hub->pressed.
    EXPECT_TRUE(hub->onPress[0].Invoke());
    EXPECT_EQ(hub->pressed, 3);
    // A copy of the template object made at run time is live, the template is not.
    SceneObject* spawned = s.Instantiate(hub->prefab.get());
    EXPECT_TRUE(spawned->activeInHierarchy());
    EXPECT_FALSE(hub->prefab->activeInHierarchy());
    // A third Head exists by now, beside the template's and the one under Player. The new copy's
    // reference must have been remapped to its own.
    EXPECT_EQ(spawned->GetComponent<Linker>()->target.get(), spawned->Find("Body/Head"));
}

// A shared template wired per scene: "override" reaches objects inside the
// copy by path and reads its references in the scene, while the template's
// own inner references still point into the copy.
TEST_F(LoaderTest, OverridesReachInsideACopyAndReadReferencesInTheScene) {
    // The Button carries two components. Its Linker has a text and a list for the override to keep
    // or replace, and its Derived is never mentioned by the override, so HP 3 must come through.
    content.Write("templates/Hud.json", R"({
        "name": "Hud", "components": [ { "type": "Linker", "target": { "ref": "Panel/Button" } } ],
        "children": [ { "name": "Panel", "children": [ { "name": "Button", "components": [
            { "type": "Linker", "text": "shared", "numbers": [1, 2] }, { "type": "Derived", "HP": 3 } ] } ] } ] })");
    // The key "Panel/Button" is a path from the copy's root, without the root's name. Plain copies
    // the same template with no override and serves as the control.
    ASSERT_TRUE(Load(R"({ "objects": [
        { "name": "Player" },
        { "template": "Hud", "name": "Canvas", "override": {
            "Panel/Button": { "active": false, "position": [0, 4, 0],
                              "components": [ { "type": "Linker", "target": "Player", "numbers": [7] } ],
                              "children": [ { "name": "Label" } ] } } },
        { "template": "Hud", "name": "Plain" } ] })"));
    Scene& s = *engine.scene();
    SceneObject* button = s.FindByPath("Canvas/Panel/Button");
    ASSERT_NE(button, nullptr);
    auto* link = button->GetComponent<Linker>();
    EXPECT_EQ(link->target.get(), s.FindByPath("Player")) << "a scene path, read in the scene";
    // A list given by an override replaces the template's list whole: [1, 2] becomes [7], not [7,
    // 2] or [1, 2, 7].
    EXPECT_EQ(link->numbers, std::vector<int>{7});
    EXPECT_EQ(link->text, "shared") << "fields the override leaves out keep the template's values";
    EXPECT_EQ(button->GetComponents<Linker>().size(), 1u) << "the override sets fields, it adds no component";
    EXPECT_EQ(button->GetComponent<Derived>()->HP, 3);
    EXPECT_FALSE(button->activeSelf());
    EXPECT_FLOAT_EQ(button->localPosition().y, 4.0f);
    // "children" in an override adds new objects below the one it reaches; the template's Button
    // had none.
    EXPECT_NE(s.FindByPath("Canvas/Panel/Button/Label"), nullptr);
    // The root's own reference was not overridden, so it leads to the Button inside this copy, the
    // same object the override changed.
    EXPECT_EQ(s.FindByPath("Canvas")->GetComponent<Linker>()->target.get(), button);
    // The other copy, and the template itself, are untouched.
    auto* plain = s.FindByPath("Plain/Panel/Button")->GetComponent<Linker>();
    EXPECT_EQ(plain->target.get(), nullptr);
    // Plain stands after Canvas in the scene, so an override written into the shared template
    // instead of the copy would show up here as [7].
    EXPECT_EQ(plain->numbers, (std::vector<int>{1, 2}));
    EXPECT_EQ(s.FindByPath("Plain/Panel/Button/Label"), nullptr);
}

// Objects nested `depth` levels deep ("L" inside "L" ...), innermost `inner`.
std::string Nested(int depth, const std::string& inner = R"({ "name": "L" })") {
    std::string s;
    // Both loops start at 1 because inner is itself the last level. A depth of 3 opens two
    // wrappers, adds inner and closes two; a depth of 1 returns inner alone.
    for (int i = 1; i < depth; ++i) s += R"({ "name": "L", "children": [ )";
    s += inner;
    for (int i = 1; i < depth; ++i) s += " ] }";
    return s;
}

// A file nested thousands of levels deep would take the loader (and every
// walk of the tree after it) past the end of the stack: it is an error
// naming the file, whether the depth is the scene's own or comes with the
// templates it copies.
TEST_F(LoaderTest, ObjectsNestedTooDeepAreAnErrorNotACrash) {
    // Tower brings 100 levels of its own, which count on top of the levels around the place where
    // it is copied.
    content.Write("templates/Tower.json", Nested(100));
    // The rows sit on both sides of the limit of 128. A depth of 28 around Tower means 27 wrappers
    // plus 100 levels, 127 in all, and loads. A depth of 40 means 39 plus 100, 139 in all; level
    // 129 is then the 90th level of Tower, so the error names the template file and not the scene.
    struct Case {
        int depth;
        std::string inner;
        bool loads;
        const char* where;  // the start of the error: the file where the depth ran out
    } cases[] = {
        // clang-format off
        {128,    R"({ "name": "L" })",         true,  ""},
        {129,    R"({ "name": "L" })",         false, "scenes/t.json: L/L/L"},
        {100000, R"({ "name": "L" })",         false, "scenes/t.json: L/L/L"},
        {28,     R"({ "template": "Tower" })", true,  ""},
        {40,     R"({ "template": "Tower" })", false, "templates/Tower.json: L/L/L"},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.depth << " levels around " << c.inner);
        std::vector<std::string> errors;
        EXPECT_EQ(Load(R"({ "objects": [ )" + Nested(c.depth, c.inner) + " ] }", &errors), c.loads);
        if (c.loads) continue;
        ASSERT_FALSE(errors.empty());
        // rfind with position 0 matches only at the very start, so the file name must open the
        // message. The printed part is cut because the object path in it can run to more than a
        // hundred levels.
        EXPECT_EQ(errors[0].rfind(c.where, 0), 0u) << errors[0].substr(0, 200);
        EXPECT_NE(errors[0].find("objects nest more than 128 levels deep"), std::string::npos);
    }
}

struct BadCase {
    // Used twice: in the failure message and, with its punctuation replaced, as the name of the
    // generated test.
    const char* label;
    const char* json;
    const char* expect;  // fragment of the error
};

// GoogleTest builds a new fixture object for each BadCase, so the cases do not depend on their
// order.
class LoaderErrors : public LoaderTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(LoaderErrors, NameFileObjectAndFieldAndLoadNothing) {
    // All four templates are written for every case, though a case copies at most one of them.
    // Loop contains a copy of itself and Numbered has a name that is no string, yet lying unused
    // in the content they must not disturb the good scene loaded next.
    content.Write("templates/Loop.json", R"({ "name": "Loop", "children": [ { "template": "Loop" } ] })");
    content.Write("templates/Numbered.json", R"({ "name": 5 })");
    content.Write("templates/Hub.json", R"({ "name": "Hub", "components": [ { "type": "Linker" } ] })");
    content.Write(
        "templates/Inner.json",
        R"({ "name": "Inner", "children": [ { "name": "Part", "components": [ { "type": "Base" } ] } ] })");
    // A good scene first: a bad one must leave it in place.
    ASSERT_TRUE(Load(R"({ "objects": [ { "name": "Keep" } ] })"));
    // Kept to compare after the failed load. The pointer shows that the scene was not swapped, and
    // looking up Keep shows that it was not emptied in place either, as would happen if the loader
    // cleared the old scene before it had checked the new text.
    Scene* before = engine.scene();
    std::vector<std::string> errors;
    EXPECT_FALSE(Load(GetParam().json, &errors));
    ASSERT_FALSE(errors.empty());
    bool found = false;
    // One bad scene may report several errors, so the fragment may be in any of them, not only the
    // first.
    for (auto& e : errors) found |= e.find(GetParam().expect) != std::string::npos;
    EXPECT_TRUE(found) << GetParam().label << ": first error: " << errors[0];
    EXPECT_EQ(engine.scene(), before);
    EXPECT_NE(engine.scene()->FindByPath("Keep"), nullptr);
}

// A full error reads as file, object path with component type, field, then reason, as in
// "scenes/t.json: A/B:Base: hp: unknown field". That case also shows that field names are case
// sensitive, since Base does have HP. Fragments that begin further in leave the front of the
// message unchecked. Two Linker entries for one template copy are an error; they are neither
// merged nor applied one after the other.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoaderErrors,
    ::testing::Values(
        BadCase{"unknown type", R"({ "objects": [ { "name": "A", "components": [ { "type": "Nope" } ] } ] })",
                "scenes/t.json: A: unknown component type 'Nope'"},
        BadCase{
            "unknown field",
            R"({ "objects": [ { "name": "A", "children": [ { "name": "B", "components": [ { "type": "Base", "hp": 1 } ] } ] } ] })",
            "scenes/t.json: A/B:Base: hp: unknown field"},
        BadCase{"wrong type",
                R"({ "objects": [ { "name": "A", "components": [ { "type": "Base", "HP": "lots" } ] } ] })",
                "A:Base: HP: expected a number"},
        BadCase{"fraction for an int",
                R"({ "objects": [ { "name": "A", "components": [ { "type": "Base", "HP": 1.5 } ] } ] })",
                "HP: expected a whole number"},
        BadCase{
            "broken reference",
            R"({ "objects": [ { "name": "A", "components": [ { "type": "Linker", "target": "/Missing" } ] } ] })",
            "A:Linker: target: broken reference: no object at '/Missing'"},
        BadCase{
            "reference without the component",
            R"({ "objects": [ { "name": "B" }, { "name": "A", "components": [ { "type": "Linker", "base": "/B" } ] } ] })",
            "broken reference: '/B' has no Base"},
        BadCase{"bad JSON", R"({ "objects": [ { "name": "A", } )", "scenes/t.json: bad JSON"},
        BadCase{"unknown object key", R"({ "objects": [ { "name": "A", "positon": [0, 0, 0] } ] })",
                "A: positon: unknown object key"},
        BadCase{"missing template", R"({ "objects": [ { "template": "Ghost" } ] })", "no template 'Ghost'"},
        BadCase{"template cycle", R"({ "objects": [ { "template": "Loop" } ] })", "includes itself"},
        BadCase{"template name not a string", R"({ "objects": [ { "template": "Numbered" } ] })",
                "templates/Numbered.json: \"name\" must be a string"},
        BadCase{"template path escape", R"({ "objects": [ { "template": "../scenes/t" } ] })",
                "bad template name"},
        BadCase{
            "bad binding op",
            R"({ "objects": [ { "name": "A", "components": [ { "type": "Linker", "onPress": [ { "target": "/A", "component": "Linker", "op": "Fly" } ] } ] } ] })",
            "unknown operation 'Linker.Fly'"},
        BadCase{
            "binding arg type",
            R"({ "objects": [ { "name": "A", "components": [ { "type": "Linker", "onPress": [ { "target": "/A", "component": "Linker", "op": "AddAmount", "arg": "x" } ] } ] } ] })",
            "takes int"},
        BadCase{"no objects list", R"({ "name": "X" })", "needs an \"objects\" list"},
        BadCase{
            "override of an object the copy lacks",
            R"({ "objects": [ { "template": "Hub", "override": { "Panel/Nope": { "active": false } } } ] })",
            "Hub: override: no object 'Panel/Nope' in the copy"},
        BadCase{
            "override that leaves the copy",
            R"({ "objects": [ { "name": "Out" }, { "template": "Hub", "override": { "../Out": {} } } ] })",
            "override: no object '../Out' in the copy"},
        BadCase{
            "override on a new object",
            R"({ "objects": [ { "name": "A", "children": [ { "name": "B" } ], "override": { "B": {} } } ] })",
            "A: \"override\" is only for template copies"},
        BadCase{"override with a bad field",
                R"({ "objects": [ { "template": "Inner", "override": { "Part": { "components": [
                      { "type": "Base", "HP": "lots" } ] } } } ] })",
                "Inner/Part:Base: HP: expected a number"},
        BadCase{"override that renames",
                R"({ "objects": [ { "template": "Inner", "override": { "Part": { "name": "Other" } } } ] })",
                "override 'Part' cannot rename or replace the object"},
        BadCase{"one component overridden twice in a copy",
                R"({ "objects": [ { "name": "A" }, { "template": "Hub", "components": [
                      { "type": "Linker", "list": [ "/A" ] },
                      { "type": "Linker", "list": [ "/A", "/A", "/A", "/A", "/A", "/A", "/A", "/A" ] } ] } ] })",
                "Hub: component type 'Linker' is given twice for this copy"}),
    [](const ::testing::TestParamInfo<BadCase>& i) {
        std::string n = i.param.label;
        // GoogleTest accepts only letters, digits and underscores in a parameter name, so "bad
        // JSON" becomes bad_JSON. Labels must still differ after this replacement, because
        // duplicate names are refused. The cast is needed because isalnum is undefined for
        // negative char values.
        for (char& c : n)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

TEST_F(LoaderTest, SceneListLoadsByNumberAndNameAtTheEndOfTheFrame) {
    // The position in this list is the scene's number, counted from 0: First is 0 and Second is 1.
    content.Write("scenes.json", R"({ "scenes": [ { "name": "First", "file": "scenes/a.json" },
                                                  { "name": "Second", "file": "scenes/b.json" } ] })");
    content.Write(
        "scenes/a.json",
        R"({ "name": "First", "objects": [ { "name": "A", "components": [ { "type": "Recorder", "label": "a" } ] } ] })");
    content.Write(
        "scenes/b.json",
        R"({ "name": "Second", "objects": [ { "name": "B", "components": [ { "type": "Recorder", "label": "b" } ] } ] })");
    // The list has to be read before any scene can be asked for by number or name.
    ASSERT_TRUE(engine.LoadSceneList());
    ASSERT_TRUE(engine.LoadSceneNow(0));
    EXPECT_EQ(engine.scene()->name(), "First");
    Scene* first = engine.scene();
    Recorder* a = first->FindByPath("A")->GetComponent<Recorder>();
    bool loadingSeen = false;
    Scene* sceneInFrame = nullptr;
    // Runs inside the frame's update, so it sees the engine between the request and the switch.
    // Its results go into locals of the test, because the Recorder itself is gone once the frame
    // has ended.
    a->onUpdate = [&](Recorder& self) {
        self.engine().LoadScene("Second");
        loadingSeen = self.engine().IsLoadingScene();
        sceneInFrame = self.engine().scene();
    };
    // Drops what the first load recorded, so the order checked below comes from the one frame that
    // follows.
    Calls().clear();
    engine.Frame(0.1f);
    EXPECT_TRUE(loadingSeen);
    // The old scene is destroyed by now, so first may be compared as a pointer but not
    // dereferenced.
    EXPECT_EQ(sceneInFrame, first) << "the load waits for the end of the frame";
    EXPECT_EQ(engine.scene()->name(), "Second");
    EXPECT_FALSE(engine.IsLoadingScene());
    EXPECT_GE(std::find(Calls().begin(), Calls().end(), "a.OnDestroy") - Calls().begin(), 0);
    // If a.OnDestroy had never been recorded, find would return end(), which is before nothing,
    // and the check would fail too.
    EXPECT_LT(std::find(Calls().begin(), Calls().end(), "a.OnDestroy"),
              std::find(Calls().begin(), Calls().end(), "b.Awake"))
        << "old scene goes before the new one wakes";
    // The reload is given a frame to take place in, and must come back to the same list entry,
    // number 1.
    engine.ReloadScene();
    engine.Frame(0.1f);
    EXPECT_EQ(engine.scene()->name(), "Second");
    EXPECT_EQ(engine.scene()->number(), 1);
    engine.LoadScene(0);
    engine.Frame(0.1f);
    EXPECT_EQ(engine.scene()->name(), "First");
    LogCapture log;
    // With two scenes in the list, 7 is out of range. The request is logged and dropped, so no
    // load is left pending.
    engine.LoadScene(7);
    EXPECT_FALSE(engine.IsLoadingScene());
    EXPECT_TRUE(log.Contains("no scene number 7"));

    // At once, by name: a known name loads, an unknown one keeps the scene.
    std::vector<std::string> errors;
    EXPECT_TRUE(engine.LoadSceneNow("Second", &errors));
    EXPECT_EQ(engine.scene()->name(), "Second");
    EXPECT_FALSE(engine.LoadSceneNow("Nowhere", &errors));
    // The same vector went through the successful load just before, so exactly one entry means
    // that load left no error in it.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "no scene named 'Nowhere' in the scene list");
    EXPECT_EQ(engine.scene()->name(), "Second");
}

}  // namespace
}  // namespace wh::test
