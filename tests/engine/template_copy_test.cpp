// Placed copies of templates are cloned from the template's validated components: plain values
// copied, references to the template's objects turned to the copy's own, references to scene
// objects kept, edits of the template carried over.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/content/library.h"
#include "engine/content/registry.h"
#include "engine/content/scene_data.h"
#include "engine/content/template.h"
#include "engine/engine.h"
#include "engine/scene_manager.h"

namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::ObjectRef;
using engine::content::Fields;

struct TcMark : engine::Component {
    int value = 0;
    static void reflect(Fields<TcMark>& f) { f.field("value", &TcMark::value); }
};

// A plain record, not a component. It has its own reflect so that references nested in a record,
// and in a list of records, are exercised as well as direct ones.
struct TcLink {
    ObjectRef to;
    // Shows up where the JSON leaves the weight out: the first entry of "links" gives only "to"
    // and must come out as 1.
    int weight = 1;
    static void reflect(Fields<TcLink>& f) {
        f.field("to", &TcLink::to);
        f.field("weight", &TcLink::weight);
    }
};

// Every shape a reference can take in a field.
struct TcLinker : engine::Component {
    ObjectRef target;
    // Authored by naming an object, yet it resolves to that object's TcMark: {"object": "wheel"}
    // becomes the mark on the wheel.
    engine::ComponentRef<TcMark> mark;
    std::vector<ObjectRef> targets;
    TcLink link;
    std::vector<TcLink> links;
    std::vector<int> numbers;
    engine::RecycledList<ObjectRef> route;  // a list field in recycled storage
    std::string label;
    // Left out of reflect on purpose of the check: no content fills it, so whatever it holds was
    // put there by awake.
    ObjectRef targetAtAwake;

    static void reflect(Fields<TcLinker>& f) {
        f.field("target", &TcLinker::target);
        f.field("mark", &TcLinker::mark);
        f.field("targets", &TcLinker::targets);
        f.field("link", &TcLinker::link);
        f.field("links", &TcLinker::links);
        f.field("numbers", &TcLinker::numbers);
        f.field("route", &TcLinker::route);
        f.field("label", &TcLinker::label);
    }
    // Records the target as awake sees it. Were references turned only after awake, this would not
    // equal the copy's car.
    void awake() override { targetAtAwake = target; }
};

// Names the scene-local template, as a scene's spawner would.
struct TcSpawner : engine::Component {
    // A plain pointer, not owned here. The scene-local test goes on using it after another scene
    // is loaded.
    const engine::content::Template* spawn = nullptr;
    static void reflect(Fields<TcSpawner>& f) { f.field("spawn", &TcSpawner::spawn); }
};

void registerTestComponents() {
    auto& registry = engine::content::ComponentRegistry::global();
    // The registry is global and this runs before every fixture test, so later calls must add
    // nothing. The three are added together, so finding one stands for all.
    if (registry.find("TcLinker") != nullptr) return;
    registry.add<TcLinker>("TcLinker");
    registry.add<TcMark>("TcMark");
    registry.add<TcSpawner>("TcSpawner");
}

// A train of three objects whose components point at one another in every way, and at "anchor"
// when the template is authored in a scene.
std::string trainTemplate(const std::string& name, bool withScene) {
    // Carries its own leading comma, so the "targets" array is valid JSON both ways: three entries
    // without the anchor, four with it.
    const std::string anchor = withScene ? R"(, {"object": "anchor"})" : "";
    // References go by "id", not by "name". The order of "children" matters: Copy takes the car as
    // child 0, the front as child 1 and the wheel as the car's child 0, so reordering them here
    // breaks every test that places a train.
    return R"({"name": ")" + name + R"(", "components": [
        {"type": "TcMark", "value": 1},
        {"type": "TcLinker", "target": {"object": "car"}, "mark": {"object": "wheel"},
         "targets": [{"object": "car"}, null, {"object": "wheel"})" +
           anchor + R"(],
         "link": {"to": {"object": "wheel"}, "weight": 3},
         "links": [{"to": {"object": "car"}}, {"to": )" +
           (withScene ? R"({"object": "anchor"})" : "null") + R"(, "weight": 5}],
         "numbers": [4, 5, 6], "route": [{"object": "wheel"}, {"object": "car"}],
         "label": "engine"}],
      "children": [
        {"id": "car", "name": "Car", "components": [
          {"type": "TcLinker", "target": {"object": "front"}, "mark": {"object": "front"},
           "label": "car"}],
          "children": [
            {"id": "wheel", "name": "Wheel", "components": [{"type": "TcMark", "value": 2}]}]},
        {"id": "front", "name": "Front", "components": [
          {"type": "TcMark", "value": 3}, {"type": "TcLinker", "enabled": false}]}
      ]})";
}

class TemplateCopyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        registerTestComponents();
        // With the process id this keeps directories apart, both between test processes running
        // side by side and between tests of one process: the second fixture in a process ends in
        // "-2".
        static int counter = 0;
        dir_ = fs::temp_directory_path() /
               ("tk-template-copy-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        // Made before the first write, because opening an output stream does not create missing
        // directories.
        fs::create_directories(dir_ / "scenes");
        fs::create_directories(dir_ / "templates");
        write("build.json", R"({"scenes": ["Main", "Other"]})");
        write("assets.json", R"({})");
        write("templates/Train.json", trainTemplate("Train", false));
        write("scenes/Main.json", R"({"objects": [
            {"id": "anchor", "name": "Anchor", "components": [{"type": "TcMark", "value": 9}]},
            {"name": "Spawner", "components": [
              {"type": "TcSpawner", "spawn": {"template": "LocalTrain"}}]}],
          "templates": [)" + trainTemplate("LocalTrain", true) +
                                      "]}");
        write("scenes/Other.json", R"({"objects": []})");
        engine::EngineConfig c;
        c.contentDir = dir_;
        c.dataDir = dir_ / "data";
        // Built last, once every file is on disk, as its content is checked straight afterwards.
        e = std::make_unique<engine::Engine>(c);
        ASSERT_TRUE(e->content()->ok()) << e->content()->error();
    }
    void TearDown() override {
        // The engine goes before its directory, so it never runs on with its files removed. The
        // error_code overload below does not throw, so a failed clean-up does not fail the test.
        e.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    void write(const std::string& relative, const std::string& text) const {
        // The temporary stream is closed at the end of the statement, so the text is written out
        // before the next step.
        std::ofstream(dir_ / relative) << text;
    }

    fs::path dir_;
    std::unique_ptr<engine::Engine> e;
};

// The objects of one placed copy of the train.
struct Copy {
    GameObject* root;
    GameObject* car;
    GameObject* wheel;
    GameObject* front;

    // Members are initialised in declaration order, so car is set before wheel reads it. A copy
    // with too few children makes at() throw rather than give a bad pointer. The pointers are not
    // owned and hold only while the objects live.
    explicit Copy(GameObject& r)
        : root(&r),
          car(r.children().at(0)),
          wheel(car->children().at(0)),
          front(r.children().at(1)) {}
    const TcLinker& linker() const { return *root->getComponent<TcLinker>(); }
};

// A null anchor means the standalone train: three targets and an empty second link. Otherwise four
// targets are expected and both anchor references must be that very object. A failed ASSERT here
// ends this helper only; the calling test goes on.
void expectPointsIntoItself(const Copy& c, GameObject* anchor) {
    const TcLinker& l = c.linker();
    EXPECT_EQ(l.target.get(), c.car);
    // Compares addresses, not values, so a mark with the same value in another copy or in the
    // template would not pass.
    EXPECT_EQ(l.mark.get(), c.wheel->getComponent<TcMark>());
    ASSERT_EQ(l.targets.size(), anchor != nullptr ? 4u : 3u);
    EXPECT_EQ(l.targets[0].get(), c.car);
    EXPECT_TRUE(l.targets[1].empty());  // authored null stays empty
    EXPECT_EQ(l.targets[2].get(), c.wheel);
    if (anchor != nullptr) {
        EXPECT_EQ(l.targets[3].get(), anchor);
    }
    EXPECT_EQ(l.link.to.get(), c.wheel);
    ASSERT_EQ(l.links.size(), 2u);
    EXPECT_EQ(l.links[0].to.get(), c.car);
    EXPECT_EQ(l.links[0].weight, 1);  // not authored: the record's own default
    // Covers both trains: the scene's own gives the anchor, the standalone one an authored null,
    // for which get() is null too.
    EXPECT_EQ(l.links[1].to.get(), anchor);
    ASSERT_EQ(l.route.size(), 2u);
    EXPECT_EQ(l.route[0].get(), c.wheel);
    EXPECT_EQ(l.route[1].get(), c.car);
    EXPECT_EQ(l.targetAtAwake.get(), c.car);  // filled in before awake
    const TcLinker& car = *c.car->getComponent<TcLinker>();
    EXPECT_EQ(car.target.get(), c.front);  // a child pointing at its sibling
    EXPECT_EQ(car.mark.get(), c.front->getComponent<TcMark>());
    EXPECT_EQ(car.label, "car");
    EXPECT_FALSE(c.front->getComponent<TcLinker>()->enabled());
    EXPECT_EQ(c.wheel->getComponent<TcMark>()->value, 2);
}

// Both copies are placed before either is checked, so a second copy that redirected the first
// one's references, or shared its objects, would show.
TEST_F(TemplateCopyTest, EachCopysReferencesPointIntoThatCopy) {
    const auto& train = *e->content()->findTemplate("Train");
    const Copy a(e->instantiate(train, {0.f, 0.f, 0.f}));
    const Copy b(e->instantiate(train, {10.f, 0.f, 0.f}));
    {
        SCOPED_TRACE("first copy");
        expectPointsIntoItself(a, nullptr);
    }
    {
        SCOPED_TRACE("second copy");
        expectPointsIntoItself(b, nullptr);
    }
    EXPECT_NE(a.car, b.car);
    EXPECT_EQ(a.linker().link.weight, 3);
    EXPECT_EQ(a.linker().numbers, (std::vector<int>{4, 5, 6}));
    // The template's own components keep their stand-ins, which count as empty.
    const auto* authored = train.rootComponent<TcLinker>();
    ASSERT_NE(authored, nullptr);
    EXPECT_TRUE(authored->target.empty());
    EXPECT_EQ(authored->target.get(), nullptr);
    EXPECT_EQ(authored->mark.get(), nullptr);
}

TEST_F(TemplateCopyTest, SceneLocalCopiesKeepSceneReferencesWhileTheirSceneIsLoaded) {
    ASSERT_TRUE(e->scenes().loadSceneNow("Main"));
    GameObject* anchor = e->find("Anchor");
    ASSERT_NE(anchor, nullptr);
    // Read while Main is loaded and used again after the change to Other below.
    const auto* local = e->find("Spawner")->getComponent<TcSpawner>()->spawn;
    ASSERT_NE(local, nullptr);
    const Copy c(e->instantiate(*local, {0.f, 0.f, 0.f}));
    expectPointsIntoItself(c, anchor);

    // Placed once another scene is loaded, the scene's objects are gone: empty references.
    ASSERT_TRUE(e->scenes().loadSceneNow("Other"));
    const Copy late(e->instantiate(*local, {0.f, 0.f, 0.f}));
    // Only the references to the scene go empty; those into the copy itself still resolve.
    EXPECT_EQ(late.linker().target.get(), late.car);
    EXPECT_TRUE(late.linker().targets.at(3).empty());
    EXPECT_TRUE(late.linker().links.at(1).to.empty());
}

TEST_F(TemplateCopyTest, EditsOfTheTemplateCarryOverToLaterCopiesOnly) {
    const auto& train = *e->content()->findTemplate("Train");
    const Copy before(e->instantiate(train, {0.f, 0.f, 0.f}));
    // Gives write access to the template's own component, even through a const reference. The copy
    // above was placed first and must keep the old values.
    auto* authored = train.editRootComponent<TcLinker>();
    ASSERT_NE(authored, nullptr);
    authored->label = "edited";
    authored->numbers.push_back(7);
    authored->link.weight = 8;
    // The enabled flag is an edit like any field and must reach the next copy as well.
    train.editRootComponent<TcMark>()->setEnabled(false);
    const Copy after(e->instantiate(train, {0.f, 0.f, 0.f}));

    EXPECT_EQ(before.linker().label, "engine");
    EXPECT_EQ(before.linker().numbers, (std::vector<int>{4, 5, 6}));
    EXPECT_TRUE(before.root->getComponent<TcMark>()->enabled());
    EXPECT_EQ(after.linker().label, "edited");
    EXPECT_EQ(after.linker().numbers, (std::vector<int>{4, 5, 6, 7}));
    EXPECT_EQ(after.linker().link.weight, 8);
    EXPECT_FALSE(after.root->getComponent<TcMark>()->enabled());
    expectPointsIntoItself(after, nullptr);  // references still the copy's own

    // A copy's values are its own: changing one changes neither the template nor later copies.
    after.root->getComponent<TcLinker>()->numbers.clear();
    // The authored 4, 5, 6 plus the 7 added above: clearing the copy's list left all four in
    // place.
    EXPECT_EQ(authored->numbers.size(), 4u);
    const Copy third(e->instantiate(train, {0.f, 0.f, 0.f}));
    EXPECT_EQ(third.linker().numbers.size(), 4u);
}

// Removed objects are reused for later copies: a copy placed on their storage is as fresh as the
// first, whatever the last one went through.
TEST_F(TemplateCopyTest, CopyOnTheStorageOfARemovedOneCarriesNothingOver) {
    const auto& train = *e->content()->findTemplate("Train");
    const Copy used(e->instantiate(train, {5.f, 1.f, 0.f}));
    e->step();
    // Wears the copy out in as many ways as the checks further down look for: name, tag, scale,
    // position, extra component, active flag, extra child, persistence, field values and enabled
    // flag.
    used.root->setName("Renamed");
    used.root->setTag("body");
    used.root->transform().setLocalScale({2.f, 2.f, 2.f});
    used.car->transform().setLocalPosition({7.f, 7.f, 0.f});
    // The car is authored with its linker alone, so this makes two components; the fresh car must
    // be back to one.
    used.car->addComponent<TcMark>().value = 42;
    used.front->setActive(false);
    GameObject& stray = e->createObject("Stray");
    stray.setParent(used.wheel);
    e->dontDestroyOnLoad(*used.root);
    auto& linker = *used.root->getComponent<TcLinker>();
    linker.label = "worn";
    // Far longer than the three authored numbers, so leftover elements would show in the fresh
    // copy's list.
    linker.numbers.assign(100, 1);
    linker.route.assign(50, stray.ref());
    used.wheel->getComponent<TcMark>()->setEnabled(false);
    // Kept for their addresses only; after the destroy below they are compared, never followed.
    const std::vector<GameObject*> old{used.root, used.car, used.wheel, used.front, &stray};
    const ObjectRef oldRoot = used.root->ref();
    e->destroy(*used.root);
    e->step();  // removed at the frame's end; their storage waits for reuse
    ASSERT_EQ(oldRoot.get(), nullptr);

    const Copy fresh(e->instantiate(train, {0.f, 0.f, 0.f}));
    // Four new objects are looked up among five old addresses. Which one lands where is left open,
    // since the stray's storage may be used too.
    for (GameObject* o : {fresh.root, fresh.car, fresh.wheel, fresh.front}) {
        // Otherwise this test would not look at reused storage at all.
        ASSERT_NE(std::find(old.begin(), old.end(), o), old.end()) << o->name();
    }
    EXPECT_EQ(fresh.root->name(), "Train(Clone)");
    EXPECT_EQ(fresh.car->name(), "Car");
    EXPECT_EQ(fresh.wheel->name(), "Wheel");
    EXPECT_EQ(fresh.front->name(), "Front");
    for (GameObject* o : {fresh.root, fresh.car, fresh.wheel, fresh.front}) {
        SCOPED_TRACE(o->name());
        EXPECT_EQ(o->tag(), "Untagged");
        EXPECT_TRUE(o->activeInHierarchy());
        EXPECT_FALSE(o->persistent());
        EXPECT_FALSE(o->pendingDestroy());
        EXPECT_FALSE(o->destroyed());
        EXPECT_EQ(o->transform().localScale(), engine::Vec3(1.f));
    }
    EXPECT_EQ(fresh.root->parent(), nullptr);
    EXPECT_EQ(fresh.root->children().size(), 2u);
    EXPECT_EQ(fresh.car->children().size(), 1u);
    EXPECT_TRUE(fresh.wheel->children().empty());
    // The template authors no position, so the 7, 7 given to the old car must have gone back to
    // zero.
    EXPECT_EQ(fresh.car->transform().localPosition(), engine::Vec3(0.f));
    EXPECT_EQ(fresh.car->components().size(), 1u);
    EXPECT_EQ(fresh.linker().label, "engine");
    EXPECT_EQ(fresh.linker().numbers, (std::vector<int>{4, 5, 6}));
    EXPECT_TRUE(fresh.wheel->getComponent<TcMark>()->enabled());
    expectPointsIntoItself(fresh, nullptr);
    EXPECT_EQ(oldRoot.get(), nullptr);  // the old handle stays dead on the reused storage
    EXPECT_EQ(e->find("Stray"), nullptr);
}

// Scene load readies a block for what each field's copy takes: a recycled list its elements,
// plain lists and values nothing.
TEST(CopyBlocks, OnlyRecycledListFieldsTakeABlock) {
    // There is no fixture here, and this test may run alone, so it registers the types itself.
    registerTestComponents();
    const auto* type = engine::content::ComponentRegistry::global().find("TcLinker");
    ASSERT_NE(type, nullptr);
    TcLinker l;
    // Every list gets a size of its own and the label a long text, so a field wrongly counted
    // would not give 0. Only route is expected to count: 5 elements times the size of an
    // ObjectRef.
    l.route.resize(5);
    l.targets.resize(7);
    l.numbers = {1, 2, 3};
    l.label = std::string(40, 'x');
    for (const auto& f : type->fields) {
        const std::size_t expected = f.name == "route" ? 5 * sizeof(ObjectRef) : 0;
        EXPECT_EQ(f.copyBlockBytes(type->self(l)), expected) << f.name;
    }
}

TEST(RefRemap, SwapsStandInsAndKeepsEverythingElse) {
    engine::EngineConfig c;
    c.dataDir = fs::temp_directory_path() / "tk-ref-remap";
    engine::Engine e(c);
    const ObjectRef a = e.createObject("a").ref();
    const ObjectRef b = e.createObject("b").ref();
    const std::vector<ObjectRef> targets{a, b};
    const engine::content::RefRemap remap(targets);
    struct Case {
        const char* what;
        ObjectRef in;
        ObjectRef out;
    };
    const Case cases[] = {
        {"first stand-in", ObjectRef::placeholder(0), a},
        {"second stand-in", ObjectRef::placeholder(1), b},
        {"stand-in past the table", ObjectRef::placeholder(2), ObjectRef()},
        {"live reference", b, b},
        {"empty reference", ObjectRef(), ObjectRef()},
    };
    for (const Case& k : cases) {
        // remap changes the reference in place, so it works on a copy of the const case.
        ObjectRef ref = k.in;
        remap.remap(ref);
        EXPECT_EQ(ref, k.out) << k.what;
    }
    EXPECT_TRUE(ObjectRef::placeholder(0).empty());
    EXPECT_FALSE(ObjectRef::placeholder(0));
}

}  // namespace
