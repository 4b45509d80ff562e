#pragma once
// Where the front-end finds the picture files that content names.
#include "frontend/texture_cache.h"

namespace engine {
class Engine;
}

namespace frontend {

// Resolves sprite "file" entries of the engine's content (relative to its content folder).
TextureCache::Resolver contentFileResolver(const engine::Engine& engine);

}  // namespace frontend
