#pragma once
// Reads content files into validated scene and template data. Used by ContentLibrary.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine::content {

class ContentLibrary;
class Template;
struct SceneData;

class ContentLoader {
  public:
    // Parses JSON text; errors read "<file>: invalid JSON: ... at line L, column C".
    static bool parseJson(std::string_view text, const std::string& file, nlohmann::json& out,
                          std::string& error);
    static bool readText(const std::filesystem::path& path, std::string& text);

    // A whole scene file, validated: objects, scene-local templates and every field value.
    static std::unique_ptr<SceneData> readScene(const nlohmann::json& j, std::string name,
                                                std::string file, const ContentLibrary* library,
                                                std::string& error);

    // A shared template's structure; validateTemplate() reads its values once every shared
    // template is known (templates refer to one another).
    static std::unique_ptr<Template> readTemplate(const nlohmann::json& j, std::string file,
                                                  std::string& error);
    static bool validateTemplate(Template& tmpl, const ContentLibrary* library, std::string& error);
};

}  // namespace engine::content
