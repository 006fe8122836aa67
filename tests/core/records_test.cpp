// Value records in scene data: alone, in lists and nested in records, with
// references inside them that resolve, survive copies and reach the dump.
#include <gtest/gtest.h>

#include "common/log.h"
#include "core/scene_text_fixture.h"
#include "core/test_components.h"
#include "engine/core/state_dump.h"

namespace wh::test {
namespace {

// Loads Keeper components whose fields are records, lists of records and records within records,
// and follows the references inside them. The first test builds one scene and takes it through
// template copies, overrides, the state dump and run-time copies in turn, so its later steps use
// objects looked up earlier. The second feeds one bad field at a time and compares the whole first
// error, down to the list index and member.
class RecordsTest : public SceneTextTest {};

TEST_F(RecordsTest, LoadAloneInListsAndNestedWithTheirReferences) {
    // The owner "." means the object that holds the component, and "Strap" is its child. The entry
    // in "bags" puts a reference inside a list inside a record inside a list, the deepest nesting
    // tested here.
    content.Write("templates/Pack.json", R"({
        "name": "Pack",
        "components": [ { "type": "Keeper",
            "slot": { "item": "apple", "count": 2, "owner": "." },
            "bag": { "label": "pack", "main": { "item": "bone", "owner": "Strap" },
                     "slots": [ { "item": "a", "owner": "Strap" }, { "item": "b" } ] },
            "bags": [ { "slots": [ { "count": 9, "owner": "Strap" } ] } ] } ],
        "children": [ { "name": "Strap" } ] })");
    // The Keeper entry under Mine edits the Keeper that comes with the template; it does not add a
    // second one.
    ASSERT_TRUE(Load(R"({ "objects": [
        { "name": "Sun" },
        { "name": "Hub", "components": [ { "type": "Keeper",
            "slots": [ { "item": "stick", "count": 3, "owner": "/Sun" }, { "count": 1 } ] } ] },
        { "template": "Pack", "name": "Mine",
          "components": [ { "type": "Keeper", "slot": { "count": 5 }, "bag": { "weight": 4 } } ] } ] })"));
    Scene& s = *engine.scene();

    auto* hub = s.FindByPath("Hub")->GetComponent<Keeper>();
    ASSERT_EQ(hub->slots.size(), 2u);
    EXPECT_EQ(hub->slots[0].item, "stick");
    EXPECT_EQ(hub->slots[0].count, 3);
    EXPECT_EQ(hub->slots[0].owner.get(), s.FindByPath("Sun"));
    EXPECT_EQ(hub->slots[1].item, "") << "a key left out keeps its default";
    EXPECT_EQ(hub->bag.label, "bag");

    // The copy's references point into the copy; its overrides change only the keys they give.
    SceneObject* mine = s.FindByPath("Mine");
    SceneObject* strap = s.FindByPath("Mine/Strap");
    auto* k = mine->GetComponent<Keeper>();
    EXPECT_EQ(k->slot.item, "apple");
    // The override { "count": 5 } is merged into the record: count goes from 2 to 5 while item and
    // owner keep the template's values. In bag only weight is given, so label, main and slots
    // survive in the same way.
    EXPECT_EQ(k->slot.count, 5);
    EXPECT_EQ(k->slot.owner.get(), mine);
    EXPECT_EQ(k->bag.label, "pack");
    EXPECT_FLOAT_EQ(k->bag.weight, 4);
    EXPECT_EQ(k->bag.main.owner.get(), strap);
    ASSERT_EQ(k->bag.slots.size(), 2u);
    EXPECT_EQ(k->bag.slots[0].owner.get(), strap);
    ASSERT_EQ(k->bags.size(), 1u);
    ASSERT_EQ(k->bags[0].slots.size(), 1u);
    EXPECT_EQ(k->bags[0].slots[0].owner.get(), strap);
    // This element gives no label, so it has the record type's default and not "pack", which
    // belongs to the separate bag field.
    EXPECT_EQ(k->bags[0].label, "bag");

    // The dump writes records as objects of their fields, references as paths.
    Json dump = DumpScene(s);
    // Points into dump, so it is valid only while dump lives unchanged. It stays null if no object
    // has the path "Mine".
    const Json* fields = nullptr;
    for (auto& o : dump["objects"])
        if (o["path"] == "Mine") fields = &o["components"][0]["fields"];
    ASSERT_NE(fields, nullptr);
    // Compares the whole record, so an extra or missing key fails as well. Objects are listed by a
    // path without a leading slash, but a reference is written with one.
    EXPECT_EQ((*fields)["slot"], (Json{{"item", "apple"}, {"count", 5}, {"owner", "/Mine"}}));
    EXPECT_EQ((*fields)["bags"][0]["slots"][0]["owner"], "/Mine/Strap");
    EXPECT_EQ((*fields)["bag"]["main"]["item"], "bone");

    // A copy made at run time remaps the references inside records in lists in records.
    SceneObject* again = s.Instantiate(mine);
    auto* k2 = again->GetComponent<Keeper>();
    // The original's owner was mine, the root of the copied tree, so the root must be remapped
    // like any object below it.
    EXPECT_EQ(k2->slot.owner.get(), again);
    EXPECT_EQ(k2->bags[0].slots[0].owner.get(), again->Find("Strap"));
    EXPECT_EQ(k2->bag.slots[0].owner.get(), again->Find("Strap"));
    EXPECT_EQ(k2->bag.slots[0].item, "a");
    // One outside the copied tree stays.
    hub->slots[1].owner = mine;
    // Mine is not below Hub, so there is no counterpart to remap to: the reference must be kept as
    // it is, not cleared.
    SceneObject* hub2 = s.Instantiate(s.FindByPath("Hub"));
    EXPECT_EQ(hub2->GetComponent<Keeper>()->slots[1].owner.get(), mine);
}

TEST_F(RecordsTest, ErrorsNameTheElementAndMember) {
    struct Case {
        // Spliced into the component right after its type, so it must be complete key and value
        // pairs without outer braces.
        const char* fields;
        const char* expect;
    };
    // Indexes count from 0 and an empty record still takes one up: after two {} entries the bad
    // count is at bag.slots[2].
    const Case cases[] = {
        {R"("slots": [ { "count": 1 }, { "count": "x" } ])",
         "scenes/t.json: A:Keeper: slots[1].count: expected a number, got string"},
        {R"("slots": [ { "cout": 1 } ])",
         "scenes/t.json: A:Keeper: slots[0].cout: unknown field of TestSlot"},
        {R"("bags": [ {}, { "main": { "owner": "/Nowhere" } } ])",
         "scenes/t.json: A:Keeper: bags[1].main.owner: broken reference: no object at '/Nowhere'"},
        {R"("bag": { "slots": [ {}, {}, { "count": 1.5 } ] })",
         "scenes/t.json: A:Keeper: bag.slots[2].count: expected a whole number, got 1.5"},
        {R"("slot": 7)", "scenes/t.json: A:Keeper: slot: expected an object of TestSlot fields, got number"},
        {R"("slots": { "count": 1 })", "scenes/t.json: A:Keeper: slots: expected a list, got object"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        EXPECT_FALSE(
            Load(std::string(R"({ "objects": [ { "name": "A", "components": [ { "type": "Keeper", )") +
                     c.fields + " } ] } ] }",
                 &errors))
            << c.fields;
        ASSERT_FALSE(errors.empty()) << c.fields;
        // Equality, not a search for a fragment, so the wording and the path are both fixed.
        EXPECT_EQ(errors[0], c.expect);
    }
}

}  // namespace
}  // namespace wh::test
