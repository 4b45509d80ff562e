#pragma once
// Where the front-end finds the picture files that content names.
#include "frontend/texture_cache.h"

namespace engine {
class Engine;
}

namespace frontend {

// Resolves sprite "file" entries like the engine's other content files (see asset_files.h).
// The engine must outlive the resolver.
TextureCache::Resolver contentFileResolver(const engine::Engine& engine);

}  // namespace frontend
