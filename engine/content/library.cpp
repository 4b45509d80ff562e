/*
 * Loads a content folder into memory: the ordered scene list, the clip and sprite tables and the
 * shared templates come in during construction, and scenes are read on first request and then
 * kept. Text goes through ContentLoader for reading and JSON parsing. Load errors during
 * construction go to fail(), while later calls report through an optional error string and a null
 * result. Lookups return pointers to objects the library owns, or null. The parse and load
 * functions at the end work on given text or a given path and hand ownership to the caller without
 * registering anything here.
 */
#include "engine/content/library.h"

#include <algorithm>

#include "engine/content/field_codec.h"
#include "engine/content/loader.h"
#include "engine/content/object_parser.h"
#include "engine/content/scene_data.h"
#include "engine/content/template.h"
#include "engine/log.h"

namespace engine::content {
namespace {

// Scene names become file names: no folders, no hidden files.
bool isPlainName(std::string_view name) {
    // The leading-dot test covers "." and ".." as well, and both kinds of slash are refused on
    // every platform.
    return !name.empty() && name.front() != '.' && name.find('/') == std::string_view::npos &&
           name.find('\\') == std::string_view::npos;
}

// Gives the last folder name for use in messages. "data/content/" normalises to a path ending in a
// separator, which has no filename, so the parent step yields "data/content" and then "content". A
// root such as "/" still has no name, so the whole path is returned.
std::string folderLabel(const std::filesystem::path& dir) {
    std::filesystem::path p = dir.lexically_normal();
    if (!p.has_filename()) p = p.parent_path();
    const std::string name = p.filename().string();
    return name.empty() ? p.string() : name;
}

// Tests the value after conversion to float, so a positive number too small for a float becomes 0
// and is refused. On failure `out` keeps its earlier value, which lets callers preset a default.
bool readPositiveNumber(const nlohmann::json& j, float& out) {
    if (!j.is_number() || j.get<float>() <= 0.f) return false;
    out = j.get<float>();
    return true;
}

}  // namespace

// folderLabel reads dir_, so the class must declare dir_ before dirLabel_. Templates come last
// because their validation is handed this library, and the clips and sprites must already be in
// place for lookups.
ContentLibrary::ContentLibrary(std::filesystem::path dir)
    : dir_(std::move(dir)), dirLabel_(folderLabel(dir_)) {
    readBuildList();
    readAssets();
    readTemplates();
}

// Defaulted here, where template.h and scene_data.h are included, because destroying the owned
// templates and scenes needs their full types.
ContentLibrary::~ContentLibrary() = default;

std::string ContentLibrary::label(const std::string& relative) const {
    return dirLabel_ + "/" + relative;
}

// Every failure is logged, but error_ keeps only the first one. Logging comes first because the
// message may be moved from afterwards.
void ContentLibrary::fail(std::string message) {
    Log::error(message);
    if (error_.empty()) error_ = std::move(message);
}

void ContentLibrary::readBuildList() {
    const std::string file = label("build.json");
    std::string text, error;
    nlohmann::json j;
    if (!ContentLoader::readText(dir_ / "build.json", text)) {
        return fail(file + ": cannot read the build list");
    }
    if (!ContentLoader::parseJson(text, file, j, error)) return fail(error);
    const char* expected = ": expected {\"scenes\": [\"<scene name>\", ...]}";
    // The order of the tests matters: [] is only used once j is known to be an object holding
    // "scenes". The size test then refuses additional keys. An empty scene array is accepted.
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array() || j.size() != 1) {
        return fail(file + expected + ", got " + describeJson(j));
    }
    for (const auto& entry : j["scenes"]) {
        if (!entry.is_string() || !isPlainName(entry.get<std::string>())) {
            return fail(file + ": a scene name must be a plain file name, got " +
                        describeJson(entry));
        }
        const std::string name = entry.get<std::string>();
        // Searches the names accepted so far: for ["A", "B", "A"] the third entry finds index 0
        // and is refused. Entries before the bad one stay in the list. Whether the scene's file
        // exists is not checked until scene() is called.
        if (buildIndex(name) >= 0)
            return fail(file + ": scene " + quoted(name) + " is listed twice");
        buildList_.push_back(name);
    }
}

void ContentLibrary::readAssets() {
    const std::string file = label("assets.json");
    std::error_code ec;
    // With `ec` passed, a failed lookup does not throw but also counts as having no asset file.
    if (!std::filesystem::exists(dir_ / "assets.json", ec)) return;  // no assets
    std::string text, error;
    if (!ContentLoader::readText(dir_ / "assets.json", text)) {
        return fail(file + ": cannot read the asset table");
    }
    // The member maps are filled directly, so entries read before an error remain available even
    // though the library has recorded the failure.
    if (!parseAssetTable(text, file, clips_, sprites_, error)) fail(error);
}

// Checks the top-level shape completely before storing anything, then reads clips before sprites.
// Either table may be missing. The first problem ends the parse with false and a message in
// `error`; entries already stored in the caller's maps are not removed.
bool ContentLibrary::parseAssetTable(std::string_view text, const std::string& file,
                                     std::map<std::string, AudioClip, std::less<>>& clips,
                                     std::map<std::string, Sprite, std::less<>>& sprites,
                                     std::string& error) {
    nlohmann::json j;
    auto failWith = [&](std::string message) {
        error = std::move(message);
        return false;
    };
    if (!ContentLoader::parseJson(text, file, j, error)) return false;
    if (!j.is_object()) {
        return failWith(file + ": expected {\"clips\": {...}, \"sprites\": {...}}, got " +
                        describeJson(j));
    }
    for (const auto& [key, table] : j.items()) {
        if (key != "clips" && key != "sprites") {
            return failWith(file + ": unknown key " + quoted(key) + " (keys: clips, sprites)");
        }
        if (!table.is_object()) {
            return failWith(file + ": \"" + key + "\" must map names to entries, got " +
                            describeJson(table));
        }
    }
    // Shared check for one clip or sprite entry: it must be an object, with no keys beyond those
    // given. `where` names the entry in messages.
    auto entryKeys = [&](const std::string& where, const nlohmann::json& entry,
                         std::initializer_list<const char*> keys) {
        if (!entry.is_object()) {
            return failWith(file + ": " + where + ": expected an object, got " +
                            describeJson(entry));
        }
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            const std::string& key = it.key();
            if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return key == k; })) {
                return failWith(file + ": " + where + ": unknown key " + quoted(key));
            }
        }
        // Must pass before entry.value("file", ...) is called, since nlohmann's value() throws
        // when the stored type does not convert to text. A missing "file" is fine and becomes
        // empty text.
        if (entry.contains("file") && !entry["file"].is_string()) {
            return failWith(file + ": " + where + ": \"file\" must be text, got " +
                            describeJson(entry["file"]));
        }
        return true;
    };
    if (auto clipTable = j.find("clips"); clipTable != j.end()) {
        for (const auto& [name, entry] : clipTable->items()) {
            const std::string where = "clip " + quoted(name);
            if (!entryKeys(where, entry, {"file", "length"})) return false;
            AudioClip clip{name, entry.value("file", std::string()), 0.f};
            // "length" is required: 0 passes, -0.5 does not. The contains test guards the []
            // accesses, and the message falls back to a null value when the key is missing.
            if (!entry.contains("length") || !entry["length"].is_number() ||
                entry["length"].get<float>() < 0.f) {
                return failWith(file + ": " + where +
                                ": \"length\" must be seconds (a number >= 0), got " +
                                describeJson(entry.value("length", nlohmann::json())));
            }
            clip.length = entry["length"].get<float>();
            // emplace does not overwrite, so a name already in the caller's map keeps its old
            // entry.
            clips.emplace(name, std::move(clip));
        }
    }
    if (auto spriteTable = j.find("sprites"); spriteTable != j.end()) {
        for (const auto& [name, entry] : spriteTable->items()) {
            const std::string where = "sprite " + quoted(name);
            if (!entryKeys(where, entry, {"file", "size", "pixelsPerUnit", "pivot"})) return false;
            // The zero size is a placeholder that "size" must replace, while 100 pixels per unit
            // stays in force if the entry does not give its own.
            Sprite sprite{name, entry.value("file", std::string()), Vec2(0.f), 100.f};
            // A missing "size" becomes null, fails the array test and is reported like a malformed
            // one, which makes the key required.
            const nlohmann::json size = entry.value("size", nlohmann::json());
            if (!size.is_array() || size.size() != 2 ||
                !readPositiveNumber(size[0], sprite.size.x) ||
                !readPositiveNumber(size[1], sprite.size.y)) {
                return failWith(file + ": " + where +
                                ": \"size\" must be [width, height] in pixels, got " +
                                describeJson(size));
            }
            if (entry.contains("pixelsPerUnit") &&
                !readPositiveNumber(entry["pixelsPerUnit"], sprite.pixelsPerUnit)) {
                return failWith(file + ": " + where +
                                ": \"pixelsPerUnit\" must be a number > 0, got " +
                                describeJson(entry["pixelsPerUnit"]));
            }
            // Without this key the sprite keeps its default pivot. Only the count and type are
            // checked, so fractions outside 0..1, such as [-0.5, 2], are accepted.
            if (entry.contains("pivot")) {
                const nlohmann::json& pivot = entry["pivot"];
                if (!pivot.is_array() || pivot.size() != 2 || !pivot[0].is_number() ||
                    !pivot[1].is_number()) {
                    return failWith(file + ": " + where +
                                    ": \"pivot\" must be [x, y] fractions of the picture, got " +
                                    describeJson(pivot));
                }
                sprite.pivot = {pivot[0].get<float>(), pivot[1].get<float>()};
            }
            sprites.emplace(name, std::move(sprite));
        }
    }
    return true;
}

// Works in two passes: the first reads each file and registers its template by name, the second
// validates the registered ones. A bad file is reported and skipped so that the remaining files
// still load.
void ContentLibrary::readTemplates() {
    const std::filesystem::path folder = dir_ / "templates";
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return;  // no shared templates
    std::vector<std::filesystem::path> files;
    for (const auto& item : std::filesystem::directory_iterator(folder, ec)) {
        if (item.path().extension() == ".json") files.push_back(item.path());
    }
    // Directory order is unspecified. Sorting fixes which file wins a duplicate name: if a.json
    // and b.json both define "Door", a.json's is kept and b.json is reported.
    std::sort(files.begin(), files.end());
    std::vector<Template*> read;
    for (const auto& path : files) {
        const std::string file = label("templates/" + path.filename().string());
        std::string text, error;
        nlohmann::json j;
        if (!ContentLoader::readText(path, text)) {
            fail(file + ": cannot read the template");
            continue;
        }
        if (!ContentLoader::parseJson(text, file, j, error)) {
            fail(error);
            continue;
        }
        auto tmpl = ContentLoader::readTemplate(j, file, error);
        if (tmpl == nullptr) {
            fail(error);
            continue;
        }
        if (auto it = templates_.find(tmpl->name()); it != templates_.end()) {
            fail(file + ": template " + quoted(tmpl->name()) + " is also defined in " +
                 it->second->file());
            continue;
        }
        // The raw pointer is taken before ownership moves into templates_. The template itself
        // does not move, so the pointer stays valid for the second pass, which runs in file order.
        read.push_back(tmpl.get());
        templates_.emplace(tmpl->name(), std::move(tmpl));
    }
    // Values are read once every name is known: templates refer to one another.
    for (Template* tmpl : read) {
        std::string error;
        // A bad template stays listed (others may already point at it); the library is not ok.
        if (!ContentLoader::validateTemplate(*tmpl, this, error)) fail(error);
    }
}

// Position in the build list counted from 0, or -1 when the scene is not listed.
int ContentLibrary::buildIndex(std::string_view scene) const {
    auto it = std::find(buildList_.begin(), buildList_.end(), scene);
    return it != buildList_.end() ? static_cast<int>(it - buildList_.begin()) : -1;
}

// Returns a kept scene without looking at its file again. Failures are not remembered, so a later
// call tries the file afresh. `error` may be null and is written only on failure.
const SceneData* ContentLibrary::scene(std::string_view name, std::string* error) {
    if (auto it = scenes_.find(name); it != scenes_.end()) return it->second.get();
    auto report = [&](std::string message) -> const SceneData* {
        if (error != nullptr) *error = std::move(message);
        return nullptr;
    };
    const std::string sceneName(name);
    // Checked before the name becomes part of a path. The scene does not have to be in the build
    // list.
    if (!isPlainName(name)) return report("no scene named " + quoted(sceneName));
    const std::filesystem::path path = dir_ / "scenes" / (sceneName + ".json");
    const std::string file = label("scenes/" + sceneName + ".json");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        return report("no scene named " + quoted(sceneName) + " (" + file + " does not exist)");
    }
    std::string text, message;
    nlohmann::json j;
    if (!ContentLoader::readText(path, text)) return report(file + ": cannot read the scene");
    if (!ContentLoader::parseJson(text, file, j, message)) return report(message);
    auto data = ContentLoader::readScene(j, sceneName, file, this, message);
    if (data == nullptr) return report(message);
    // Taken before the move empties `data`; the scene stays at the same address once the map owns
    // it.
    const SceneData* out = data.get();
    scenes_.emplace(sceneName, std::move(data));
    return out;
}

// A scene's own templates hide shared ones of the same name: if both define "Door", passing that
// scene as `scope` finds its own, and passing null finds the shared one.
const Template* ContentLibrary::findTemplate(std::string_view name, const SceneData* scope) const {
    if (scope != nullptr) {
        if (auto it = scope->templates.find(name); it != scope->templates.end()) {
            return it->second.get();
        }
    }
    auto it = templates_.find(name);
    return it != templates_.end() ? it->second.get() : nullptr;
}

// The pointer refers to the entry inside the std::map, where adding other entries does not move
// it.
const AudioClip* ContentLibrary::findClip(std::string_view name) const {
    auto it = clips_.find(name);
    return it != clips_.end() ? &it->second : nullptr;
}

const Sprite* ContentLibrary::findSprite(std::string_view name) const {
    auto it = sprites_.find(name);
    return it != sprites_.end() ? &it->second : nullptr;
}

// Lists shared templates only, including any that were registered but failed validation; those
// local to a scene are left out.
std::vector<std::string> ContentLibrary::templateNames() const {
    std::vector<std::string> names;
    for (const auto& [name, tmpl] : templates_) names.push_back(name);
    return names;
}

// The result is not added to the kept scenes, so parsing the same text twice gives two separate
// objects. `error` is left alone on success.
std::unique_ptr<SceneData> ContentLibrary::parseScene(std::string_view json, std::string name,
                                                      std::string file, std::string* error,
                                                      const ContentLibrary* library) {
    std::string message;
    nlohmann::json j;
    std::unique_ptr<SceneData> data;
    if (ContentLoader::parseJson(json, file, j, message)) {
        data = ContentLoader::readScene(j, std::move(name), file, library, message);
    }
    if (data == nullptr && error != nullptr) *error = message;
    return data;
}

std::shared_ptr<const SceneData> ContentLibrary::parseSharedScene(std::string_view json,
                                                                  std::string name,
                                                                  std::string file,
                                                                  std::string* error,
                                                                  const ContentLibrary* library) {
    // The unique_ptr converts to a shared_ptr on return, and a failed parse gives an empty one.
    return parseScene(json, std::move(name), std::move(file), error, library);
}

std::unique_ptr<SceneData> ContentLibrary::loadSceneFile(const std::filesystem::path& path,
                                                         std::string* error,
                                                         const ContentLibrary* library) {
    std::string text;
    if (!ContentLoader::readText(path, text)) {
        if (error != nullptr) *error = path.string() + ": cannot read the scene";
        return nullptr;
    }
    // The scene is named after the file without its extension, so "levels/Cave.json" gives "Cave".
    // Messages show the path as passed in, not the library's folder label.
    return parseScene(text, path.stem().string(), path.string(), error, library);
}

std::unique_ptr<Template> ContentLibrary::parseTemplate(std::string_view json, std::string file,
                                                        std::string* error,
                                                        const ContentLibrary* library) {
    std::string message;
    nlohmann::json j;
    std::unique_ptr<Template> tmpl;
    if (ContentLoader::parseJson(json, file, j, message)) {
        tmpl = ContentLoader::readTemplate(j, file, message);
        // Unlike readTemplates, which keeps a registered template that fails validation, this
        // drops it: the caller gets a validated template or null.
        if (tmpl != nullptr && !ContentLoader::validateTemplate(*tmpl, library, message)) {
            tmpl.reset();
        }
    }
    if (tmpl == nullptr && error != nullptr) *error = message;
    return tmpl;
}

// Handles only the read failure itself; parseTemplate reports the rest, with the full path as the
// file name in messages.
std::unique_ptr<Template> ContentLibrary::loadTemplateFile(const std::filesystem::path& path,
                                                           std::string* error,
                                                           const ContentLibrary* library) {
    std::string text;
    if (!ContentLoader::readText(path, text)) {
        if (error != nullptr) *error = path.string() + ": cannot read the template";
        return nullptr;
    }
    return parseTemplate(text, path.string(), error, library);
}

}  // namespace engine::content
