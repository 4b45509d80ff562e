#pragma once
// Where the SDL back-ends find the picture files that content names.
#include <filesystem>

#include "platform/sdl/texture_cache.h"

namespace frontend {

// Resolves sprite "file" entries like the engine's other content files (see asset_files.h),
// under `contentDir` first.
TextureCache::Resolver contentFileResolver(std::filesystem::path contentDir);

}  // namespace frontend
