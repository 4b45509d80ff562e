/*
 * Wraps the engine's file lookup in a callable that keeps its own copy of the content folder.
 */
#include "platform/sdl/content_files.h"

#include <utility>

#include "engine/asset_files.h"

namespace frontend {

TextureCache::Resolver contentFileResolver(std::filesystem::path contentDir) {
    return [dir = std::move(contentDir)](const std::string& file) {
        return engine::resolveContentFile(dir, file);
    };
}

}  // namespace frontend
