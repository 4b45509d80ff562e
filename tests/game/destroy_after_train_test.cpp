// Elements behind the train: removed only once passed and then more than 40 units away.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/train_world.h"
#include "train/destroy_after_train.h"

namespace tk_test {
namespace {

class DestroyAfterTrainTest : public TrainWorld {};

struct PathCase {
    const char* what;
    // Distances count from the element, which stands at the origin: at (1, 39) the train is about
    // 39.01 away and the element stays, at (1, 41) about 41.01 and it goes.
    std::vector<engine::Vec2> path;  // the train's position, one frame each
    std::vector<bool> alive;         // the element after each frame
};

// Exactly 40 units still keeps the element, so the limit is strict: the train at 40 leaves it and
// at 40.5 removes it.
TEST_F(DestroyAfterTrainTest, RemovesOnlyPassedElementsFarBehind) {
    const std::vector<PathCase> cases = {
        {"never passed, however far", {{-100.f, 0.f}, {-1000.f, 0.f}}, {true, true}},
        {"passed near, then beyond 40",
         {{10.f, 0.f}, {39.f, 0.f}, {40.f, 0.f}, {40.5f, 0.f}},
         {true, true, true, false}},
        {"2D distance counts", {{1.f, 39.f}, {1.f, 41.f}}, {true, false}},
        {"level with it is not passed", {{0.f, 50.f}, {-60.f, 0.f}}, {true, true}},
        {"passed stays passed when the train backs up", {{5.f, 0.f}, {-41.f, 0.f}}, {true, false}},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.what);
        engine::GameObject& train = object("body", {-5.f, 0.f}, "body");
        engine::GameObject& element = object("Fruit(Clone)");
        element.addComponent<DestroyAfterTrain>();
        // A weak reference turns false once the element is gone, where a plain C++ reference would
        // dangle.
        const engine::ObjectRef ref = element.ref();
        for (std::size_t k = 0; k < c.path.size(); ++k) {
            moveTo(train, c.path[k]);
            e.step(kDt);
            EXPECT_EQ(static_cast<bool>(ref), c.alive[k]) << "after frame " << k;
        }
        // The cases share one engine, so the train and a surviving element must go before the next
        // case creates objects with the same names.
        if (engine::GameObject* left = ref.get()) e.destroy(*left);
        e.destroy(train);
        e.step(kDt);
    }
}

TEST_F(DestroyAfterTrainTest, WithoutATrainNothingHappens) {
    engine::GameObject& element = object("Fruit(Clone)", {-100.f, 0.f});
    element.addComponent<DestroyAfterTrain>();
    runFor(1.f);
    EXPECT_NE(e.find("Fruit(Clone)"), nullptr);
}

}  // namespace
}  // namespace tk_test
