#pragma once
// Walks a content folder and names every clip, sprite, video, template and animation file that
// a scene, template or animation refers to but that the game would not find: not in the asset
// table, or its file in neither the content folder nor the generated-content folder.
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace tk_test {

// One line per problem: "<file>: <kind> \"<name>\" <what is wrong>". Empty when all is there.
std::vector<std::string> missingContent(engine::Engine& engine);

}  // namespace tk_test
