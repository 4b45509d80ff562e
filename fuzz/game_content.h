#pragma once
// The shipped content folder read with every game component registered: the shared templates,
// clips and sprites that fuzzed scene and template files may name.
namespace engine::content {
class ContentLibrary;
}

namespace fuzz {

const engine::content::ContentLibrary& gameContent();

}  // namespace fuzz
