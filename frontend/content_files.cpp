#include "frontend/content_files.h"

#include "engine/engine.h"

namespace frontend {

TextureCache::Resolver contentFileResolver(const engine::Engine& engine) {
    const std::filesystem::path dir = engine.config().contentDir;
    return [dir](const std::string& file) {
        const std::filesystem::path p(file);
        return p.is_absolute() || dir.empty() ? p : dir / p;
    };
}

}  // namespace frontend
