#pragma once
// Where the files named by content live (clip and sprite "file" entries, video sources).
//
// A relative name is looked up in the content folder first, then in the generated-content
// folder: what the build makes (the synthesised sounds, the splash video) goes there, never into
// the source tree. That folder is $TK_GENERATED_CONTENT_DIR when set, else the "content" folder
// beside the running binary (build/<preset>/content). A path inside either folder that does not
// exist there is also tried at the same place in the other one, so a path built from
// streamingAssetsPath() finds packaged files of both.
#include <filesystem>
#include <string>

namespace engine {

class Engine;

std::filesystem::path generatedContentDir();

// The existing file `name` refers to; when there is none, the path under the content folder
// (so a log line can name it).
std::filesystem::path resolveContentFile(const std::filesystem::path& contentDir,
                                         const std::string& name);
// The same with the engine's content folder.
std::filesystem::path resolveContentFile(const Engine& engine, const std::string& name);

// The packaged-files folder: "StreamingAssets" in the generated-content folder when that exists,
// else in `contentDir`.
std::filesystem::path streamingAssetsFolder(const std::filesystem::path& contentDir);
// The engine's packaged-files folder, as its device facts report it.
std::filesystem::path streamingAssetsPath(const Engine& engine);

}  // namespace engine
