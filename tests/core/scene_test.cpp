// Copies with reference remap, finds, the tag index, paths and the clock.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/test_components.h"
#include "engine/core/scene_runtime.h"

namespace wh::test {
namespace {

// Builds small scenes in code and checks what the runtime promises about them: copies, handles,
// finds, tags, paths, transforms and time. The usual course is to create objects, start the
// engine, change something, and run a frame where the change takes effect at its end, as removals
// do. Finds and tag queries are then compared with exact lists, because their order matters as
// much as their contents. The last test keeps a static handle across two scenes to show that it
// empties when its scene is replaced.
class SceneTest : public ::testing::Test {
  protected:
    Engine engine;
};

TEST_F(SceneTest, CopiesRemapInternalReferencesAndKeepExternalOnes) {
    Scene& s = engine.NewScene("T");
    SceneObject* outside = s.CreateObject("outside");
    Base* outsideBase = outside->AddComponent<Base>();
    SceneObject* orig = s.CreateObject("orig");
    SceneObject* head = s.CreateObject("head", orig);
    Base* headBase = head->AddComponent<Derived>();
    auto* link = orig->AddComponent<Linker>();
    link->target = head;
    link->base = headBase;
    // One list mixes the three cases: an object inside the copied tree, one outside it, and the
    // root of the tree itself.
    link->list = {head, outside, orig};
    link->numbers = {1, 2, 3};
    link->text = "fox";
    auto* extLink = orig->AddComponent<Linker>();
    extLink->base = outsideBase;
    headBase->HP = 42;
    engine.Start();

    SceneObject* copy = s.Instantiate(orig, {5, 0, 0}, Quat::Identity());
    ASSERT_NE(copy, orig);
    SceneObject* copyHead = copy->Find("head");
    ASSERT_NE(copyHead, nullptr);
    ASSERT_NE(copyHead, head);
    auto links = copy->GetComponents<Linker>();
    // Components keep the order in which they were added, so links[0] is the copy of link and
    // links[1] that of extLink.
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0]->target.get(), copyHead);
    EXPECT_EQ(links[0]->base.get(), copyHead->GetComponent<Base>());
    EXPECT_EQ(links[0]->list[0].get(), copyHead);
    EXPECT_EQ(links[0]->list[1].get(), outside) << "outside the copied tree: kept";
    EXPECT_EQ(links[0]->list[2].get(), copy);
    EXPECT_EQ(links[0]->numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(links[0]->text, "fox");
    EXPECT_EQ(links[1]->base.get(), outsideBase);
    EXPECT_EQ(copyHead->GetComponent<Derived>()->HP, 42) << "base-class fields copy too";
    EXPECT_FLOAT_EQ(copy->position().x, 5.0f);
    EXPECT_EQ(link->target.get(), head) << "the original is untouched";
}

TEST_F(SceneTest, HandlesReadAsNoneAfterRemoval) {
    Scene& s = engine.NewScene("T");
    SceneObject* o = s.CreateObject("o");
    Base* b = o->AddComponent<Base>();
    Ref<SceneObject> ho(o);
    Ref<Base> hb(b);
    // A handle typed as the base class must expire together with the one typed as Base, though
    // both were made from the same pointer.
    Ref<Component> hc(b);
    engine.Start();
    auto* link = s.CreateObject("l")->AddComponent<Linker>();
    link->target = o;
    s.Destroy(o);
    // Destroy only marks the object; it stays alive until the frame runs, so handles remain valid
    // for the rest of the current step.
    EXPECT_TRUE(ho);
    engine.Frame(0.1f);
    EXPECT_FALSE(ho);
    EXPECT_FALSE(hb);
    EXPECT_FALSE(hc);
    EXPECT_EQ(link->target.get(), nullptr) << "a destroyed target reads as no target";
}

TEST_F(SceneTest, FindFirstMatchesSubclassesInSceneOrder) {
    Scene& s = engine.NewScene("T");
    SceneObject* a = s.CreateObject("a");
    SceneObject* hidden = s.CreateObject("hidden", a);
    hidden->AddComponent<Derived>()->HP = 1;
    hidden->SetActive(false);
    SceneObject* b = s.CreateObject("b");
    b->AddComponent<Derived>()->HP = 2;
    s.CreateObject("c")->AddComponent<Base>()->HP = 3;
    engine.Start();
    ASSERT_NE(s.FindFirst<Base>(), nullptr);
    EXPECT_EQ(s.FindFirst<Base>()->HP, 2) << "skips the hidden one, matches the subclass";
    EXPECT_EQ(s.FindFirst<Base>(true)->HP, 1) << "with inactive ones, scene order";
    // The inactive Derived is left out, which leaves the components on b and c.
    EXPECT_EQ(s.FindAll<Base>().size(), 2u);
    EXPECT_EQ(s.FindFirst<Derived>()->HP, 2);
    // The search starts at a, which is active, but its one match sits on an inactive child.
    EXPECT_EQ(a->GetComponentInChildren<Base>(), nullptr);
    EXPECT_EQ(a->GetComponentInChildren<Base>(true)->HP, 1);
}

TEST_F(SceneTest, FindsFollowRemovalsAndCopies) {
    Scene& s = engine.NewScene("T");
    SceneObject* a = s.CreateObject("a");
    a->AddComponent<Base>()->HP = 1;
    SceneObject* b = s.CreateObject("b");
    b->AddComponent<Derived>()->HP = 2;
    engine.Start();
    SceneObject* copy = s.Instantiate(a);
    // The copy starts with the original's HP of 1; a new value makes it distinguishable in the
    // lists below.
    copy->GetComponent<Base>()->HP = 3;
    auto hps = [&] {
        std::vector<int> out;
        for (Base* x : s.FindAll<Base>()) out.push_back(x->HP);
        return out;
    };
    EXPECT_EQ(hps(), (std::vector<int>{1, 2, 3}));
    s.Destroy(a);
    engine.Frame(0.1f);
    EXPECT_EQ(hps(), (std::vector<int>{2, 3}));
    EXPECT_EQ(s.FindFirst<Base>()->HP, 2);
    // Removes the component and leaves its object in the scene, so finds must follow component
    // removal as well.
    s.Destroy(b->GetComponent<Derived>());
    engine.Frame(0.1f);
    EXPECT_EQ(s.FindFirst<Derived>(), nullptr);
    EXPECT_EQ(s.FindFirst<Base>()->HP, 3);
    EXPECT_EQ(s.FindFirst<Recorder>(), nullptr);
}

TEST_F(SceneTest, TagIndexFollowsTagAndActiveChanges) {
    Scene& s = engine.NewScene("T");
    SceneObject* e1 = s.CreateObject("e1");
    SceneObject* group = s.CreateObject("group");
    SceneObject* e2 = s.CreateObject("e2", group);
    SceneObject* e3 = s.CreateObject("e3");
    e1->SetTag("Enemy");
    e2->SetTag("Enemy");
    e3->SetTag("Player");
    engine.Start();
    EXPECT_EQ(s.FindObjectsWithTag("Enemy"), (std::vector<SceneObject*>{e1, e2}));
    // e2 keeps its own flag and tag, yet it drops out because its parent is inactive.
    group->SetActive(false);
    EXPECT_EQ(s.FindObjectsWithTag("Enemy"), (std::vector<SceneObject*>{e1}));
    e3->SetTag("Enemy");
    EXPECT_EQ(s.FindObjectsWithTag("Enemy"), (std::vector<SceneObject*>{e1, e3}));
    EXPECT_TRUE(s.FindObjectsWithTag("Player").empty());
    group->SetActive(true);
    // e2 returns to its place between the others and is not appended, although it became active
    // last.
    EXPECT_EQ(s.FindObjectsWithTag("Enemy"), (std::vector<SceneObject*>{e1, e2, e3})) << "creation order";
    EXPECT_TRUE(s.FindObjectsWithTag("enemy").empty()) << "tags compare case-sensitively";
    s.Destroy(e1);
    engine.Frame(0.1f);
    EXPECT_EQ(s.FindObjectsWithTag("Enemy"), (std::vector<SceneObject*>{e2, e3}));
    EXPECT_EQ(s.FindWithTag("Enemy"), e2);
}

TEST_F(SceneTest, PathsFindObjectsActiveOrNot) {
    Scene& s = engine.NewScene("T");
    SceneObject* canvas = s.CreateObject("Canvas");
    SceneObject* panel = s.CreateObject("CharacterStatus", canvas);
    SceneObject* name = s.CreateObject("Name", panel);
    // Path lookups must still pass through this inactive panel, unlike the finds by type.
    panel->SetActive(false);
    EXPECT_EQ(s.FindByPath("Canvas/CharacterStatus/Name"), name);
    EXPECT_EQ(s.FindByPath("/Canvas/CharacterStatus/Name"), name);
    EXPECT_EQ(s.FindByPath("Canvas/Nope"), nullptr);
    EXPECT_EQ(s.FindByPath(""), nullptr);
    EXPECT_EQ(canvas->Find("CharacterStatus/Name"), name);
    // Path() gives no leading slash, while FindByPath accepts its argument with or without one.
    EXPECT_EQ(name->Path(), "Canvas/CharacterStatus/Name");
}

TEST_F(SceneTest, TransformsComposeThroughTheHierarchy) {
    Scene& s = engine.NewScene("T");
    SceneObject* p = s.CreateObject("p");
    SceneObject* c = s.CreateObject("c", p);
    p->SetPosition({1, 0, 0});
    p->SetRotation(Quat::Euler(0, 90, 0));
    p->SetLocalScale({2, 2, 2});
    c->SetLocalPosition({0, 0, 1});
    Vec3 w = c->position();
    EXPECT_NEAR(w.x, 3, 1e-5);  // +z turned by 90 about y is +x, doubled
    EXPECT_NEAR(w.z, 0, 1e-5);
    c->SetPosition({1, 5, 0});
    // The parent sits at y 0 with scale 2, so a world y of 5 is stored as 5 / 2 = 2.5.
    EXPECT_NEAR(c->localPosition().y, 2.5f, 1e-5);
    // Reparenting keeps the world pose.
    c->SetParent(nullptr);
    EXPECT_NEAR(c->position().y, 5, 1e-4);
    // The child's own scale was 1 under a parent of 2; without the parent it must hold the 2
    // itself.
    EXPECT_NEAR(c->lossyScale().x, 2, 1e-5);
}

TEST_F(SceneTest, TimeScaleZeroFreezesScaledTimeNotRealTime) {
    Scene& s = engine.NewScene("T");
    auto* r = s.CreateObject("o")->AddComponent<Recorder>();
    engine.Start();
    // The call log is shared, so entries made up to and including Start are dropped before
    // counting.
    Calls().clear();
    engine.RunFrames(5, 0.1f);
    const FrameClock& c = engine.clock();
    EXPECT_NEAR(c.time(), 0.5f, 1e-5);
    int fixedBefore = static_cast<int>(std::count(Calls().begin(), Calls().end(), "r.FixedUpdate"));
    // 0.5 s of scaled time yields 25 fixed updates, that is one for each 0.02 s.
    EXPECT_EQ(fixedBefore, 25);
    engine.clock().SetTimeScale(0);
    engine.RunFrames(5, 0.1f);
    EXPECT_NEAR(c.time(), 0.5f, 1e-5);
    EXPECT_FLOAT_EQ(c.deltaTime(), 0.0f);
    EXPECT_NEAR(c.realtime(), 1.0, 1e-5);
    EXPECT_EQ(static_cast<int>(std::count(Calls().begin(), Calls().end(), "r.FixedUpdate")), fixedBefore);
    EXPECT_EQ(r->updates, 10) << "frames still run while paused";
    EXPECT_EQ(c.frameCount(), 10);
}

TEST_F(SceneTest, DeltaTimeIsCappedThenScaled) {
    engine.NewScene("T");
    engine.Start();
    engine.clock().SetTimeScale(0.5f);
    engine.Frame(2.0f);
    // The order shows in the numbers: capping first gives 2.0 to 0.333 to 0.1665, whereas scaling
    // first would give 1.0 and then 0.333.
    EXPECT_NEAR(engine.clock().deltaTime(), 0.333f * 0.5f, 1e-6);
    EXPECT_NEAR(engine.clock().time(), 0.333f * 0.5f, 1e-6) << "the first frame counts its own delta";
    EXPECT_NEAR(engine.clock().realtime(), 2.0, 1e-6);
}

}  // namespace
}  // namespace wh::test

namespace wh::test {
namespace {

// The one-per-scene pattern the game's managers use.
class Manager : public Component {
    WH_COMPONENT(Manager, Component)
  public:
    // Static, so it outlives each scene and engine. Being a handle and not a raw pointer, it reads
    // as none once its component is gone, and that lets a later scene register.
    static Ref<Manager> instance;
    int id = 0;
    void Awake() override {
        // The first to wake claims the slot; later ones in the same scene find it taken and leave
        // it alone.
        if (!instance) instance = this;
    }
};
Ref<Manager> Manager::instance;
WH_REGISTER_COMPONENT(Manager);
void Manager::Describe(ClassBuilder& d) {
    d.Field("id", &Manager::id);
}

TEST(InstanceTest, FirstCreatedRegistersAndTheNextSceneRegistersItsOwn) {
    Engine engine;
    {
        Scene& s = engine.NewScene("One");
        // Both managers are added and given their ids while this object lives. The block ends the
        // hold before Start, and it also ends the use of s before the scene is replaced.
        SceneRuntime::SuspendActivation hold(s);
        s.CreateObject("a")->AddComponent<Manager>()->id = 1;
        s.CreateObject("b")->AddComponent<Manager>()->id = 2;
    }
    engine.Start();
    ASSERT_TRUE(Manager::instance);
    EXPECT_EQ(Manager::instance->id, 1);
    Scene& two = engine.NewScene("Two");  // the old scene goes
    EXPECT_FALSE(Manager::instance) << "reads as none once its scene is gone";
    // The slot is empty again at this point, so the new manager can claim it although id 1 held it
    // before.
    two.CreateObject("c")->AddComponent<Manager>()->id = 3;
    engine.Start();
    ASSERT_TRUE(Manager::instance);
    EXPECT_EQ(Manager::instance->id, 3);
}

}  // namespace
}  // namespace wh::test
