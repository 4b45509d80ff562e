/*
 * Gives a test a folder of its own and an engine that keeps its data there. EngineTest builds that
 * engine in SetUp; makeEngine() replaces it, so a reference taken earlier from engine() is dead
 * afterwards.
 */
#pragma once
// Small helpers of the framework tests: a temporary data folder, environment overrides and a
// fresh engine per test.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "framework/norrik_plugin_config.h"
#include "tests/support/scoped_env.h"

namespace tk_test {

class TempDir {
  public:
    TempDir() {
        // mkdtemp overwrites the X characters in place, so the pattern must be a writable array
        // and not a pointer to a literal. If it fails, path_ stays empty.
        char pattern[] = "/tmp/tk-framework-XXXXXX";
        if (::mkdtemp(pattern) != nullptr) path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code overload reports a failed removal without throwing, which matters in a
        // destructor.
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

inline void writeFile(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

inline std::string readFile(const std::filesystem::path& p) {
    // A file that can't be opened reads as an empty string, the same as an empty file.
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A fresh engine on a temporary data folder, with the compiled-in framework settings.
class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        NorrikPlugin::NorrikPluginConfig::overrideForTests(
            NorrikPlugin::NorrikPluginConfig::defaults());
        makeEngine();
    }
    void TearDown() override { engine_.reset(); }

    void makeEngine(bool developmentBuild = false, std::filesystem::path contentDir = {}) {
        // The old engine is destroyed before the new one is built; assigning from make_unique
        // alone would briefly leave two engines on one data folder.
        engine_.reset();
        engine_ = std::make_unique<engine::Engine>(engine::EngineConfig{
            .developmentBuild = developmentBuild,
            .contentDir = std::move(contentDir),
            .dataDir = dir_.path(),
        });
    }
    engine::Engine& engine() { return *engine_; }
    std::filesystem::path eventLog() const { return dir_.path() / "analytics-events.jsonl"; }

    int objectsNamed(const std::string& name) const {
        int n = 0;
        for (const engine::GameObject* o : engine_->objects()) {
            n += (o->name() == name && !o->destroyed()) ? 1 : 0;
        }
        return n;
    }

    TempDir dir_;
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace tk_test
