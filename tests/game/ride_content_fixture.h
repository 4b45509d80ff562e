#pragma once
// Tiny ride content written to a temporary folder: segment and element templates, clips and
// one scene "Ride" made of the objects a test gives. Placed copies are recorded in order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "tests/support/temp_dir.h"

namespace tk_test {

struct Placed {
    std::string name;
    float x = 0.f;
    float y = 0.f;
};

class RideContentFixture : public ::testing::Test {
  protected:
    using json = nlohmann::json;

    RideContentFixture();
    ~RideContentFixture() override;

    // A template whose root has a BoxCollider2D of the given length (0: no collider) plus the
    // listed components (each {"type": ...}).
    void segment(const std::string& name, float length, json components = json::array());
    // A small element template (sprite and trigger).
    void element(const std::string& name);
    void clip(const std::string& name, float length);
    // A sprite of that name (a 100 x 100 picture).
    void sprite(const std::string& name);
    // A template file written as given.
    void writeTemplate(const json& root);

    // Writes the scene and the content folder, starts an engine with `seed` and loads the
    // scene. False when the scene is rejected; loadError() then holds the logged error.
    bool load(const json& objects, std::uint64_t seed = 1);
    // Writes the same files and reads the content folder alone: the error that stops it (a
    // template's mistake), or "" when it reads.
    std::string contentError(const json& objects);
    const std::string& loadError() const { return loadError_; }

    static json templateRef(const std::string& name) { return {{"template", name}}; }
    static json templateRefs(const std::vector<std::string>& names);
    // The main camera (moved by hand) and a train body far behind.
    static json cameraAndBody();

    void setCameraX(float x);
    int count(const std::string& name) const;
    // Copies placed since load(), in order.
    const std::vector<Placed>& placed() const { return placed_; }
    std::vector<Placed> placedNamed(const std::string& name) const;

    TempDir dir_{"ride-content"};
    std::unique_ptr<engine::Engine> engine_;

  private:
    void writeFiles(const json& objects);
    engine::EngineConfig config(std::uint64_t seed);

    json clips_ = json::object();
    json sprites_ = json::object();
    std::vector<Placed> placed_;
    std::string loadError_;
};

}  // namespace tk_test
