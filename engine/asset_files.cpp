/*
 * Turns names from content into paths on disk by probing the content and generated-content
 * folders. Nothing is cached: each lookup works out the generated folder again and tests the disk.
 * The probes pass an error_code, so a file system error counts as "not there" instead of throwing.
 */
#include "engine/asset_files.h"

#include <cstdlib>
#include <system_error>

#include "engine/engine.h"
#include "engine/platform/device_facts.h"

namespace engine {
namespace {

bool isFile(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

bool isDir(const std::filesystem::path& p) {
    std::error_code ec;
    return !p.empty() && std::filesystem::is_directory(p, ec);
}

// `p` relative to `root` when it lies inside it; empty otherwise.
std::filesystem::path inside(const std::filesystem::path& p, const std::filesystem::path& root) {
    if (root.empty()) return {};
    const auto rel = p.lexically_normal().lexically_relative(root.lexically_normal());
    // A ".." first means `p` lies outside: with root /a/content, /a/content/../x.png normalises to
    // /a/x.png and gives ../x.png.
    if (rel.empty() || *rel.begin() == "..") return {};
    return rel;
}

}  // namespace

std::filesystem::path generatedContentDir() {
    if (const char* env = std::getenv("TK_GENERATED_CONTENT_DIR"); env != nullptr && *env != 0) {
        return env;
    }
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // An empty path means no generated folder is known; the relative lookup skips empty roots.
    if (ec) return {};
    return exe.parent_path() / "content";
}

std::filesystem::path resolveContentFile(const Engine& engine, const std::string& name) {
    return resolveContentFile(engine.config().contentDir, name);
}

std::filesystem::path resolveContentFile(const std::filesystem::path& contentDir,
                                         const std::string& name) {
    const std::filesystem::path generated = generatedContentDir();
    std::filesystem::path p = name;
    if (p.is_relative()) {
        // Order matters: a file in the content folder hides a generated one of the same name.
        for (const auto& root : {contentDir, generated}) {
            if (!root.empty() && isFile(root / p)) return root / p;
        }
        return contentDir.empty() ? p : contentDir / p;
    }
    if (isFile(p)) return p;
    // With content folder /c, a missing /c/snd/a.wav gives snd/a.wav, which is then tried under
    // the generated folder.
    if (auto rel = inside(p, contentDir); !rel.empty() && isFile(generated / rel)) {
        return generated / rel;
    }
    if (auto rel = inside(p, generated); !rel.empty() && isFile(contentDir / rel)) {
        return contentDir / rel;
    }
    return p;
}

std::filesystem::path streamingAssetsFolder(const std::filesystem::path& contentDir) {
    const auto generated = generatedContentDir() / "StreamingAssets";
    if (isDir(generated)) return generated;
    return contentDir / "StreamingAssets";
}

std::filesystem::path streamingAssetsPath(const Engine& engine) {
    return engine.platform().device->streamingAssetsPath();
}

}  // namespace engine
