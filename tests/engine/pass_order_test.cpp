// Which components the per-frame passes call, and in which order, when components are
// enabled, disabled, deactivated, destroyed or started between frames and in the middle of a
// pass.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"

namespace {

using engine::Engine;
using engine::GameObject;

// The probes are made by addComponent without arguments, so they find the test's log here. The
// fixture sets it for the length of one test.
std::vector<std::string>* g_log = nullptr;

// Logs its id on update; `during` runs once, inside its next update.
struct Probe : engine::Component {
    std::string id;
    std::function<void()> during;
    void update() override {
        // Logged before the action runs, so a probe that disables itself still shows up in the
        // frame where it does so.
        g_log->push_back(id);
        // exchange empties `during` before the call, so the action runs once and may set a new
        // one. The function itself lives on in `act` meanwhile.
        if (auto act = std::exchange(during, nullptr)) act();
    }
};
// A second type: passes run type by type, in the order the types first started.
struct OtherProbe : Probe {};
// All three per-frame callbacks; `during` runs inside its next fixedUpdate.
struct FullProbe : engine::Component {
    std::string id;
    std::function<void()> during;
    void fixedUpdate() override {
        g_log->push_back(id + ".fixed");
        // Only the physics callback carries an action, so what it switches off is already off when
        // the update and late update passes begin.
        if (auto act = std::exchange(during, nullptr)) act();
    }
    void update() override { g_log->push_back(id + ".update"); }
    void lateUpdate() override { g_log->push_back(id + ".late"); }
};

enum class Kind { Probe, Other, Full };

// Probes by id, each on an object of its own named after it.
struct World {
    Engine& e;
    // Plain pointers that stay in the maps after a destruction, so a case must not name an id
    // again once its object is destroyed.
    std::map<std::string, engine::Component*> probes;
    std::map<std::string, GameObject*> objects;

    void add(const std::string& id, Kind kind = Kind::Probe, const std::string& parent = {}) {
        GameObject& o = e.createObject(id);
        // `at` throws for an unknown name, so a parent has to be made with group() or add() before
        // its children.
        if (!parent.empty()) o.setParent(objects.at(parent));
        objects[id] = &o;
        switch (kind) {
            case Kind::Probe:
                // The id is set after addComponent has returned. That is early enough, as the
                // probes log only from the per-frame passes.
                probes[id] = &named(o.addComponent<Probe>(), id);
                break;
            case Kind::Other:
                probes[id] = &named(o.addComponent<OtherProbe>(), id);
                break;
            case Kind::Full:
                probes[id] = &named(o.addComponent<FullProbe>(), id);
                break;
        }
    }
    void group(const std::string& name) { objects[name] = &e.createObject(name); }
    void enable(const std::string& id, bool on) { probes.at(id)->setEnabled(on); }
    void active(const std::string& name, bool on) { objects.at(name)->setActive(on); }
    void destroyNow(const std::string& id) { e.destroyImmediate(*objects.at(id)); }
    // Runs `act` inside the probe's next update (fixedUpdate for a FullProbe).
    void during(const std::string& id, std::function<void()> act) {
        // A FullProbe is not a Probe and keeps its action in a field of its own. OtherProbe
        // derives from Probe, so the cast in the other branch fits both remaining kinds.
        if (auto* full = dynamic_cast<FullProbe*>(probes.at(id))) {
            full->during = std::move(act);
        } else {
            static_cast<Probe*>(probes.at(id))->during = std::move(act);
        }
    }

  private:
    template <class T>
    static T& named(T& probe, const std::string& id) {
        probe.id = id;
        return probe;
    }
};

using Step = std::function<void(World&)>;
using Log = std::vector<std::string>;

// One scenario: `build` sets up the world, then before[k] runs ahead of logged frame k and
// frames[k] is the exact log expected from it. Both lists must have the same length.
struct Case {
    const char* name;
    Step build;                // before the first frame, which is not logged
    std::vector<Step> before;  // before each logged frame
    std::vector<Log> frames;   // what each logged frame called
};

// Fills the place of a frame that needs no change, so that `before` stays as long as `frames`.
const Step nothing = [](World&) {};

Step probes(std::vector<std::string> ids, Kind kind = Kind::Probe) {
    // The ids are moved into the returned function because it runs much later, when the argument
    // is gone.
    return [ids = std::move(ids), kind](World& w) {
        for (const auto& id : ids) w.add(id, kind);
    };
}

// The inner actions capture `w` by reference, which holds because the world of a case outlives all
// its frames. Within a list, ids beginning with the same letter are of one type, so an expected
// log shows both the order of types and the order inside each.
const std::vector<Case> kCases = {
    {"types in the order they first started, each in start order",
     [](World& w) {
         // b1 is added between a1 and a2 but runs last, as all of the first type run before the
         // second type.
         w.add("a1");
         w.add("b1", Kind::Other);
         w.add("a2");
     },
     {nothing},
     {{"a1", "a2", "b1"}}},
    {"a component started later goes after its type's others",
     [](World& w) {
         w.add("a1");
         w.add("a2");
         w.enable("a2", false);  // before its start: it starts when enabled
         w.add("a3");
     },
     {nothing, [](World& w) { w.enable("a2", true); }},
     {{"a1", "a3"}, {"a1", "a3", "a2"}}},
    {"a re-enabled component keeps its place",
     probes({"a1", "a2", "a3"}),
     {[](World& w) { w.enable("a1", false); }, [](World& w) { w.enable("a1", true); }},
     {{"a2", "a3"}, {"a1", "a2", "a3"}}},
    {"disabled later in the pass: skipped from then on",
     probes({"a1", "a2", "a3"}),
     {[](World& w) { w.during("a1", [&w] { w.enable("a3", false); }); }, nothing},
     {{"a1", "a2"}, {"a1", "a2"}}},
    {"enabled later in the pass: runs in that pass",
     probes({"a1", "a2", "a3"}),
     {[](World& w) {
          // a3 is off when the pass begins and is switched on by a1, before the pass reaches its
          // place, so it does not have to wait for the next frame.
          w.enable("a3", false);
          w.during("a1", [&w] { w.enable("a3", true); });
      },
      nothing},
     {{"a1", "a2", "a3"}, {"a1", "a2", "a3"}}},
    {"disabled earlier in the pass, or by itself: has run, skipped next frame",
     probes({"a1", "a2", "a3"}),
     {[](World& w) {
          // Covers both cases in one frame: a2 switches itself off while running, and a3 switches
          // off a1, which has had its turn. All three are logged, and the next frame has only a3.
          w.during("a2", [&w] { w.enable("a2", false); });
          w.during("a3", [&w] { w.enable("a1", false); });
      },
      nothing},
     {{"a1", "a2", "a3"}, {"a3"}}},
    {"disabled and enabled again within the pass: still runs",
     probes({"a1", "a2"}),
     {[](World& w) {
         // Going out and coming back before its turn must neither drop a2 nor make it run twice.
         w.during("a1", [&w] {
             w.enable("a2", false);
             w.enable("a2", true);
         });
     }},
     {{"a1", "a2"}}},
    {"a parent deactivated in the pass takes its children out; back in place when reactivated",
     [](World& w) {
         // The children are of two types, so deactivating the parent has to reach the rest of the
         // current type's run as well as the type still to come.
         w.group("p");
         w.add("a1");
         w.add("a2", Kind::Probe, "p");
         w.add("b1", Kind::Other, "p");
         w.add("a3");
     },
     {[](World& w) { w.during("a1", [&w] { w.active("p", false); }); }, nothing,
      [](World& w) { w.active("p", true); }},
     {{"a1", "a3"}, {"a1", "a3"}, {"a1", "a2", "a3", "b1"}}},
    {"enabled on an inactive object: stays out until the object is active",
     [](World& w) {
         w.group("p");
         w.add("a1", Kind::Probe, "p");
         w.add("a2");
     },
     {[](World& w) {
          // Enabling is not enough here: a component runs only while it is enabled and its object
          // is active, parents included.
          w.active("p", false);
          w.enable("a1", false);
          w.enable("a1", true);
      },
      [](World& w) { w.active("p", true); }},
     {{"a2"}, {"a1", "a2"}}},
    {"a component disabled while its object is inactive stays out when it is reactivated",
     [](World& w) {
         w.group("p");
         w.add("a1", Kind::Probe, "p");
         w.add("a2");
     },
     {[](World& w) {
          // The reverse order of switching: reactivating "p" leaves a1 out, since it is still
          // disabled. Enabling it in the third frame puts it back ahead of a2, in its old place.
          w.active("p", false);
          w.enable("a1", false);
      },
      [](World& w) { w.active("p", true); }, [](World& w) { w.enable("a1", true); }},
     {{"a2"}, {"a2"}, {"a1", "a2"}}},
    {"destroyed at once later in the pass: skipped",
     probes({"a1", "a2", "a3"}),
     {[](World& w) { w.during("a1", [&w] { w.destroyNow("a2"); }); }, nothing},
     {{"a1", "a3"}, {"a1", "a3"}}},
    {"after a destruction the others keep their order and their enabling",
     probes({"a1", "a2", "a3", "a4"}),
     {[](World& w) { w.destroyNow("a2"); }, [](World& w) { w.enable("a3", false); },
      [](World& w) {
          // a3 returns to its place after a1. a5 runs before b1 although it was added later,
          // because its type started first.
          w.enable("a3", true);
          w.add("b1", Kind::Other);
          w.add("a5");
          w.enable("a4", false);
      },
      [](World& w) {
          // a4 was off while a5 started, yet it returns between a3 and a5, so neither a later
          // start nor the removal of a1 costs it its place.
          w.destroyNow("a1");
          w.enable("a4", true);
      }},
     {{"a1", "a3", "a4"}, {"a1", "a4"}, {"a1", "a3", "a5", "b1"}, {"a3", "a4", "a5", "b1"}}},
    {"destroyed at the end of the frame: runs that frame, then never",
     probes({"a1", "a2", "a3"}),
     {[](World& w) { w.e.destroy(*w.objects.at("a1")); }, nothing},
     {{"a1", "a2", "a3"}, {"a2", "a3"}}},
    {"disabled in a physics step: misses that frame's update and late update",
     probes({"f1", "f2"}, Kind::Full),
     {[](World& w) { w.during("f1", [&w] { w.enable("f2", false); }); },
      [](World& w) { w.enable("f2", true); }},
     {{"f1.fixed", "f1.update", "f1.late"},
      {"f1.fixed", "f2.fixed", "f1.update", "f2.update", "f1.late", "f2.late"}}},
    {"deactivated in a physics step: out of every pass until reactivated",
     [](World& w) {
         w.group("p");
         w.add("f1", Kind::Full);
         w.add("f2", Kind::Full, "p");
         // Has only an update, so it shows up once, after the FullProbe type that started before
         // it. f2 misses even the physics pass in which its parent was switched off.
         w.add("a1");
     },
     {[](World& w) { w.during("f1", [&w] { w.active("p", false); }); }},
     {{"f1.fixed", "f1.update", "a1", "f1.late"}}},
};

class PassOrderTest : public ::testing::Test {
  protected:
    void SetUp() override { g_log = &log; }
    void TearDown() override { g_log = nullptr; }
    Log log;
    engine::EngineConfig config() {
        engine::EngineConfig c;
        c.dataDir = ::testing::TempDir() + "/pass-order";
        return c;
    }
};

TEST_F(PassOrderTest, PassesFollowEnablingActivationDestructionAndStartOrder) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The loop below indexes both lists with the same number. A mismatch ends the whole test
        // here, not just this case.
        ASSERT_EQ(c.before.size(), c.frames.size());
        // A new engine for every case, since the order of types depends on which of them started
        // first in that engine.
        Engine e(config());
        World w{e, {}, {}};
        c.build(w);
        // Starts the probes and fixes their order. What this frame logs is thrown away by the
        // clear in the loop.
        e.step(0.02f);  // one physics step a frame
        for (std::size_t f = 0; f < c.frames.size(); ++f) {
            // Cleared ahead of the actions, so that the comparison sees just this frame.
            log.clear();
            c.before[f](w);
            e.step(0.02f);
            EXPECT_EQ(log, c.frames[f]) << "logged frame " << f + 1;
        }
        log.clear();
    }
}

}  // namespace
