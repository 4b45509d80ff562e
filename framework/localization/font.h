#pragma once
// A font resource named by a localisation table: a font file of the content folder.
#include <filesystem>
#include <string>

namespace NorrikPlugin::Localization::CSV {

struct Font {
    std::string name;            // the resource name the table gives
    std::filesystem::path file;  // the font file it was found as
};

}  // namespace NorrikPlugin::Localization::CSV
