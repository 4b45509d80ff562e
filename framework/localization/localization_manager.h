#pragma once
// Localised texts, fonts and sprites by key, from one CSV table of the content folder (the
// table's format: localization_data.h). The table is read once, at construction, for the
// device's language with English as the fallback; every lookup takes a default that is
// returned whenever the table has no usable entry, so the game works unchanged without one.
//
// A table resource name is a path inside the content folder without the ".csv" extension, e.g.
// "Localization/NorrikTexts"; fonts are "fonts/<name>.ttf" (or ".otf") there and sprites are
// the content's sprites. An empty name reads no table.
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets.h"
#include "framework/localization/font.h"
#include "framework/localization/localization_data.h"

namespace engine {
class Engine;
}

namespace NorrikPlugin::Localization::CSV {

class LocalizationManager {
  public:
    // Reads the table `tableName` (NorrikPluginConfig::LOCALIZATION_FILE for the framework's
    // manager) for the engine's device language. Never throws: a bad table is logged and
    // leaves the manager not ready.
    LocalizationManager(engine::Engine& engine, std::string_view tableName);
    // A table given as text (tests, fuzzing); `resources` finds its fonts and sprites.
    LocalizationManager(std::string_view tableText, std::string_view deviceLanguage,
                        const Resources& resources);

    std::string GetText(std::string_view id, std::string defValue) const;
    std::shared_ptr<const Font> GetFont(std::string_view id,
                                        std::shared_ptr<const Font> defValue) const;
    const engine::Sprite* GetSprite(std::string_view id, const engine::Sprite* defValue) const;

    bool isReady() const { return isReady_; }

    // Splits a table into its lines, reads the device language's block and the English one;
    // throws TableError.
    void LoadData(std::string_view text, std::string_view deviceLanguage,
                  const Resources& resources);

  private:
    template <typename T>
    const T* lookup(std::string_view column, std::string_view id) const;
    void readGuarded(std::string_view text, std::string_view deviceLanguage,
                     const Resources& resources);

    // The device language's block; defLocalizationData_ points at it when that is English.
    std::shared_ptr<LocalizationData> localizationData_2_;
    std::shared_ptr<LocalizationData> defLocalizationData_;
    bool isReady_ = false;
};

}  // namespace NorrikPlugin::Localization::CSV
