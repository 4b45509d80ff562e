#pragma once
// A tiny pattern-table ride: segment templates of chosen names and lengths, a main camera that
// the test moves by hand, a "body" object and a GameManager.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "tests/support/temp_dir.h"

namespace tk_test {

struct SegmentSpec {
    std::string name;
    float length = 10.f;
    bool backGround = true;
};

class RideFixture : public ::testing::Test {
  protected:
    RideFixture();
    ~RideFixture() override;

    // bg_part[k] is the k-th segment given; a ride uses entries 0, 9 and 10.
    void build(const std::vector<SegmentSpec>& parts, int passLimit = 1,
               const std::string& extraSceneObjects = "");
    void setCameraX(float x);
    void setBodyPosition(float x, float y);
    int count(const std::string& name) const;
    int countSuffix(const std::string& suffix) const;
    // Analytics event names received by the client, in order.
    const std::vector<std::string>& events() const { return events_; }

    // Eleven specs: `zero` at 0, `nine` at 9, `ten` at 10, plain fillers elsewhere.
    static std::vector<SegmentSpec> ride(SegmentSpec zero, SegmentSpec nine, SegmentSpec ten);

    // The build list written by build(); its first scene is the ride.
    std::vector<std::string> buildList_{"Ride"};
    TempDir dir_{"ride"};
    std::unique_ptr<engine::Engine> engine_;
    std::vector<std::string> events_;
};

}  // namespace tk_test
