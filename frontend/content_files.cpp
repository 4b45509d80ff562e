/*
 * Ties a resolver to one engine by address, so each file name is looked up when the resolver is
 * called.
 */
#include "frontend/content_files.h"

#include "engine/asset_files.h"
#include "engine/engine.h"

namespace frontend {

TextureCache::Resolver contentFileResolver(const engine::Engine& engine) {
    const engine::Engine* e = &engine;
    return [e](const std::string& file) { return engine::resolveContentFile(*e, file); };
}

}  // namespace frontend
