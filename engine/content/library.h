#pragma once
// The game's content folder:
//
//   build.json             {"scenes": ["Splash", "Home", ...]}   the build list, in order
//   assets.json            audio clips and sprites by name
//   templates/<name>.json  one shared template per file (its root object's name is its name)
//   scenes/<Name>.json     {"objects": [...], "templates": [...]}, read when first asked for
//
// Every file is validated as a whole before anything of it is used; an error names the file,
// the object, the component and the field.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets.h"

namespace engine::content {

class Template;
struct SceneData;

class ContentLibrary {
  public:
    // Reads the build list, the asset table and the shared templates. Register every component
    // type first: files naming unknown types are errors.
    explicit ContentLibrary(std::filesystem::path dir);
    ~ContentLibrary();
    ContentLibrary(const ContentLibrary&) = delete;
    ContentLibrary& operator=(const ContentLibrary&) = delete;

    // False when the build list, the asset table or a shared template is bad; error() says why
    // (the first problem; each one is also logged).
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    const std::filesystem::path& dir() const { return dir_; }

    const std::vector<std::string>& buildList() const { return buildList_; }
    // Position in the build list, -1 when the scene is not listed.
    int buildIndex(std::string_view scene) const;

    // The validated scene, read on first use and kept. nullptr with one error message (naming
    // the file, object, component and field) when the scene is missing or bad.
    const SceneData* scene(std::string_view name, std::string* error);

    // Scene-local templates of `scope` first, then the shared ones.
    const Template* findTemplate(std::string_view name, const SceneData* scope = nullptr) const;
    const AudioClip* findClip(std::string_view name) const;
    const Sprite* findSprite(std::string_view name) const;
    std::vector<std::string> templateNames() const;

    // Single files outside a content folder (tests, tools). `library` answers shared templates,
    // clips and sprites; without one only scene-local templates are known.
    static std::unique_ptr<SceneData> parseScene(std::string_view json, std::string name,
                                                 std::string file, std::string* error,
                                                 const ContentLibrary* library = nullptr);
    // The same, shared: for holders outside the engine, which see SceneData only by name (a
    // content bundle's scenes, loaded with SceneManager::loadSceneAsync).
    static std::shared_ptr<const SceneData> parseSharedScene(std::string_view json,
                                                             std::string name, std::string file,
                                                             std::string* error,
                                                             const ContentLibrary* library);
    static std::unique_ptr<SceneData> loadSceneFile(const std::filesystem::path& path,
                                                    std::string* error,
                                                    const ContentLibrary* library = nullptr);
    static std::unique_ptr<Template> parseTemplate(std::string_view json, std::string file,
                                                   std::string* error,
                                                   const ContentLibrary* library = nullptr);
    static std::unique_ptr<Template> loadTemplateFile(const std::filesystem::path& path,
                                                      std::string* error,
                                                      const ContentLibrary* library = nullptr);

    // An asset table ("clips" and "sprites" by name) given as text, added to the maps; false
    // with one error message naming `file` when it is bad.
    static bool parseAssetTable(std::string_view text, const std::string& file,
                                std::map<std::string, AudioClip, std::less<>>& clips,
                                std::map<std::string, Sprite, std::less<>>& sprites,
                                std::string& error);

  private:
    void fail(std::string message);
    void readBuildList();
    void readAssets();
    void readTemplates();
    // "<content folder name>/<relative>", as files are named in messages.
    std::string label(const std::string& relative) const;

    std::filesystem::path dir_;
    std::string dirLabel_;
    std::string error_;
    std::vector<std::string> buildList_;
    std::map<std::string, AudioClip, std::less<>> clips_;
    std::map<std::string, Sprite, std::less<>> sprites_;
    std::map<std::string, std::unique_ptr<Template>, std::less<>> templates_;
    std::map<std::string, std::unique_ptr<SceneData>, std::less<>> scenes_;
};

}  // namespace engine::content
