#include "engine/json_depth.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(JsonDepthTest, CountsNestingOutsideStrings) {
    const struct {
        std::string text;
        std::size_t depth;
    } cases[] = {
        {"", 0},
        {"42", 0},
        {"[]", 1},
        {R"({"a": [1, {"b": []}]})", 4},
        {R"(["[[[[", "\"[[", {}])", 2},  // brackets and escaped quotes inside strings
        {"]]]][", 1},                    // stray closers do not go below zero
        {std::string(100000, '[') + std::string(100000, ']'), 100000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine::jsonNestingDepth(c.text), c.depth) << c.text.substr(0, 40);
    }
}

}  // namespace
