/*
 * Loads a localisation table and answers text, font and sprite lookups from it. One constructor
 * finds the table and its resources in the content folder, the other is handed them; both go
 * through readGuarded, which catches failures and logs them. LoadData reads two blocks, the device
 * language's and the English one, and a lookup tries them in that order before the caller's
 * default is returned.
 */
#include "framework/localization/localization_manager.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/asset_files.h"
#include "engine/content/library.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/device_facts.h"
#include "engine/platform/platform.h"

namespace NorrikPlugin::Localization::CSV {
namespace {

// A resource name stays inside the content folder: relative, no "..", no control characters.
bool isResourceName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos) {
        return false;
    }
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7f) return false;
    }
    // Subfolders are allowed: "ui/main" passes, while "ui//main" fails on its empty part.
    for (std::string_view part : splitCells(name, '/')) {
        if (part.empty() || part == "." || part == "..") return false;
    }
    return true;
}

bool readFile(const std::filesystem::path& path, std::string& out) {
    // Binary mode keeps the bytes as they are on platforms that translate line ends.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    // An empty file still counts as read. Its text splits into a single line, so LocalizationData
    // then rejects it for having no kinds line.
    out = s.str();
    return true;
}

Resources contentResources(engine::Engine& engine) {
    Resources r;
    const std::filesystem::path contentDir = engine.config().contentDir;
    // The folder is captured by value, so the function does not depend on this scope's variables
    // once it is returned.
    r.font = [contentDir](const std::string& name) -> std::shared_ptr<const Font> {
        if (!isResourceName(name) || contentDir.empty()) return nullptr;
        // The order decides when both files exist: the .ttf is taken.
        for (const char* ext : {".ttf", ".otf"}) {
            std::filesystem::path file =
                engine::resolveContentFile(contentDir, "fonts/" + name + ext);
            std::error_code ec;
            // The error_code overload reports a missing or unreadable path as false where the
            // other would throw.
            if (std::filesystem::is_regular_file(file, ec)) {
                return std::make_shared<const Font>(Font{name, std::move(file)});
            }
        }
        return nullptr;
    };
    engine::content::ContentLibrary* library = engine.content();
    r.sprite = [library](const std::string& name) -> const engine::Sprite* {
        return library != nullptr ? library->findSprite(name) : nullptr;
    };
    return r;
}

}  // namespace

LocalizationManager::LocalizationManager(engine::Engine& engine, std::string_view tableName) {
    // An empty name means no table is wanted, so unlike the cases below it is not logged. After
    // any of these early returns the lookups give the caller's defaults.
    if (tableName.empty()) return;
    const std::string name(tableName);
    if (!isResourceName(tableName) || engine.config().contentDir.empty()) {
        engine::Log::debug("LocalizationManager: no table resource \"" + name + "\"");
        return;
    }
    const std::filesystem::path file =
        engine::resolveContentFile(engine.config().contentDir, name + ".csv");
    std::string text;
    if (!readFile(file, text)) {
        engine::Log::debug("LocalizationManager: no table resource \"" + name + "\" (" +
                           file.string() + ")");
        return;
    }
    readGuarded(text, engine.platform().device->systemLanguage(), contentResources(engine));
}

LocalizationManager::LocalizationManager(std::string_view tableText,
                                         std::string_view deviceLanguage,
                                         const Resources& resources) {
    readGuarded(tableText, deviceLanguage, resources);
}

void LocalizationManager::readGuarded(std::string_view text, std::string_view deviceLanguage,
                                      const Resources& resources) {
    try {
        LoadData(text, deviceLanguage, resources);
        // Set only after both blocks were read, since lookup relies on this flag.
        isReady_ = true;
    } catch (const std::exception& e) {
        // A partly read table is never used.
        localizationData_2_.reset();
        // The first block can already be set when the second throws. With one kind and the header
        // "key,German,English", the line "a,Hallo" has the two cells German needs but not the
        // three English needs.
        defLocalizationData_.reset();
        engine::Log::debug(std::string("LocalizationManager: the table is not used: ") + e.what());
    }
}

void LocalizationManager::LoadData(std::string_view text, std::string_view deviceLanguage,
                                   const Resources& resources) {
    // The lines are views into `text` and are used only during this call; the blocks copy the
    // cells they keep.
    const std::vector<std::string_view> lines = splitCells(text, '\n');
    localizationData_2_ = std::make_shared<LocalizationData>(lines, deviceLanguage, resources);
    // The comparison is exact. For "English" both pointers share one block; any other spelling
    // costs a second read of the table but gives the same answers.
    defLocalizationData_ = deviceLanguage == "English"
                               ? localizationData_2_
                               : std::make_shared<LocalizationData>(lines, "English", resources);
}

// Returns a pointer into one of the blocks, or nullptr when neither has a value of type T under
// that kind and id.
template <typename T>
const T* LocalizationManager::lookup(std::string_view column, std::string_view id) const {
    if (!isReady_) return nullptr;
    for (const auto* block : {localizationData_2_.get(), defLocalizationData_.get()}) {
        if (block == nullptr) continue;
        if (const Value* v = block->find(column, id)) {
            // A font or sprite that was not found is stored as monostate, so get_if fails and the
            // search moves on to the English block, just as it does for a key with an empty cell.
            if (const T* typed = std::get_if<T>(v)) return typed;
        }
    }
    return nullptr;
}

std::string LocalizationManager::GetText(std::string_view id, std::string defValue) const {
    // The kind is matched by exact spelling: a table whose kinds line says "text" gives only
    // defaults here.
    const std::string* text = lookup<std::string>("Text", id);
    return text != nullptr ? *text : defValue;
}

// The result shares ownership, so a font stays valid after the manager is gone.
std::shared_ptr<const Font> LocalizationManager::GetFont(
    std::string_view id, std::shared_ptr<const Font> defValue) const {
    const auto* font = lookup<std::shared_ptr<const Font>>("Font", id);
    return font != nullptr ? *font : defValue;
}

// The pointer does not own the sprite, so whoever holds the sprites must outlive its use. A stored
// sprite is never null, so null can only come from `defValue`.
const engine::Sprite* LocalizationManager::GetSprite(std::string_view id,
                                                     const engine::Sprite* defValue) const {
    const auto* sprite = lookup<const engine::Sprite*>("Sprite", id);
    return sprite != nullptr ? *sprite : defValue;
}

}  // namespace NorrikPlugin::Localization::CSV
