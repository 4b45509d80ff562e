/*
 * Turns JSON text into scene and template data in two passes: readObject builds the structure,
 * then a Validator checks the collected objects and templates together. A scene goes through both
 * passes in one call, since its own templates come from the same file. A shared template is split:
 * readTemplate builds it, and validateTemplate must follow before its values count as checked.
 * Parsing, reading and validating stop at a first failure and hand it back as false or null with a
 * message in error.
 */
#include "engine/content/loader.h"

#include <fstream>
#include <sstream>

#include "engine/content/field_codec.h"
#include "engine/content/object_parser.h"
#include "engine/content/registry.h"
#include "engine/content/scene_data.h"
#include "engine/content/template.h"
#include "engine/content/validator.h"
#include "engine/json_depth.h"

namespace engine::content {
namespace {

// nlohmann's messages start with "[json.exception.parse_error.101] parse error at line 3, ...".
std::string parseMessage(const std::string& what) {
    std::string text = what;
    // Both tests must hold, so a text without the library's prefix is returned whole even if it
    // contains "] " further on. Adding 2 to the position skips the bracket and the space.
    if (auto close = text.find("] ");
        text.rfind("[json.exception", 0) == 0 && close != std::string::npos) {
        text = text.substr(close + 2);
    }
    return text;
}

}  // namespace

bool ContentLoader::parseJson(std::string_view text, const std::string& file, nlohmann::json& out,
                              std::string& error) {
    // Measured on the raw text before a document is built, so readObject, which calls itself for
    // children, cannot be driven deeper than the limit. A text nested exactly kMaxJsonDepth levels
    // still passes.
    if (jsonNestingDepth(text) > kMaxJsonDepth) {
        error = file + ": invalid JSON: nested deeper than " + std::to_string(kMaxJsonDepth) +
                " levels";
        return false;
    }
    try {
        out = nlohmann::json::parse(text.begin(), text.end());
        return true;
    } catch (const nlohmann::json::exception& e) {
        error = file + ": invalid JSON: " + parseMessage(e.what());
        return false;
    }
}

bool ContentLoader::readText(const std::filesystem::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    // For an empty file this inserts nothing and sets the fail bit on buffer, not on in, so the
    // read still succeeds with an empty text.
    buffer << in.rdbuf();
    text = buffer.str();
    return !in.bad();
}

std::unique_ptr<SceneData> ContentLoader::readScene(const nlohmann::json& j, std::string name,
                                                    std::string file, const ContentLibrary* library,
                                                    std::string& error) {
    const ComponentRegistry& registry = ComponentRegistry::global();
    if (!j.is_object()) {
        error =
            file + ": expected {\"objects\": [...], \"templates\": [...]}, got " + describeJson(j);
        return nullptr;
    }
    auto scene = std::make_unique<SceneData>();
    scene->name = std::move(name);
    // Copied rather than moved, because the error messages below still need file.
    scene->file = file;
    scene->library = library;
    // Checks both keys before using either, so the loops below can index them as arrays. Both are
    // optional: {} gives a scene without objects or templates, which still goes through the
    // validator.
    for (const auto& [key, value] : j.items()) {
        if (key != "objects" && key != "templates") {
            error = file + ": unknown key " + quoted(key) + " (keys: objects, templates)";
            return nullptr;
        }
        if (!value.is_array()) {
            error = file + ": \"" + key + "\" must be an array, got " + describeJson(value);
            return nullptr;
        }
    }
    if (auto it = j.find("objects"); it != j.end()) {
        scene->objects.resize(it->size());
        for (std::size_t i = 0; i < it->size(); ++i) {
            if (!readObject((*it)[i], "", i, registry, scene->objects[i], error)) {
                error = file + ": " + error;
                return nullptr;
            }
        }
    }
    Validator validator(file, scene.get(), library);
    validator.addSceneObjects(scene->objects);
    if (auto it = j.find("templates"); it != j.end()) {
        for (std::size_t i = 0; i < it->size(); ++i) {
            const nlohmann::json& t = (*it)[i];
            // Worked out before t is known to be an object, so that even a malformed entry can be
            // named. The third entry without a usable name becomes "template [2] ", whose trailing
            // space joins it to the message.
            const bool named = t.is_object() && t.contains("name") && t["name"].is_string();
            const std::string label = named
                                          ? "template " + quoted(t["name"].get<std::string>()) + " "
                                          : "template [" + std::to_string(i) + "] ";
            ObjectData root;
            if (!readObject(t, "", i, registry, root, error)) {
                error = file + ": " + label + error;
                return nullptr;
            }
            // readObject insists on a text name but accepts an empty one, which could not serve as
            // a key here.
            if (root.name.empty()) {
                error = file + ": " + label + "needs a name";
                return nullptr;
            }
            // A copy, since root is moved into the Template before the name is used as the key.
            const std::string templateName = root.name;
            if (scene->templates.count(templateName) != 0) {
                error = file + ": " + label + "is defined twice";
                return nullptr;
            }
            auto tmpl = std::make_unique<Template>(std::move(root), file, TemplateScope::Scene);
            // This pointer stays good after the return: only the unique_ptr moves, while the
            // SceneData keeps its address.
            tmpl->scene_ = scene.get();
            tmpl->library_ = library;
            validator.addTemplate(*tmpl, label);
            scene->templates.emplace(templateName, std::move(tmpl));
        }
    }
    // Runs after the last template is stored, so nothing is checked against a half-filled template
    // table.
    if (!validator.run(error)) return nullptr;
    return scene;
}

std::unique_ptr<Template> ContentLoader::readTemplate(const nlohmann::json& j, std::string file,
                                                      std::string& error) {
    ObjectData root;
    if (!readObject(j, "", 0, ComponentRegistry::global(), root, error)) {
        error = file + ": " + error;
        return nullptr;
    }
    if (root.name.empty()) {
        error = file + ": the template's root object needs a name (the template's name)";
        return nullptr;
    }
    return std::make_unique<Template>(std::move(root), std::move(file), TemplateScope::Shared);
}

// Sets library_ first, and leaves it set if validation fails. The null scene means there are no
// scene-local templates to consult.
bool ContentLoader::validateTemplate(Template& tmpl, const ContentLibrary* library,
                                     std::string& error) {
    tmpl.library_ = library;
    Validator validator(tmpl.file(), nullptr, library);
    validator.addTemplate(tmpl, "");
    return validator.run(error);
}

}  // namespace engine::content
