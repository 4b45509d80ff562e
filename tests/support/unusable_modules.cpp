/*
 * Pairs each bad module location with the text a loader's log line must contain, having first
 * written the one bad file that has to exist.
 */
#include "tests/support/unusable_modules.h"

#include <fstream>

namespace tk_test {

std::vector<UnusableModule> unusableModules(const std::filesystem::path& dir,
                                            const std::string& fileName,
                                            const std::filesystem::path& otherModule,
                                            const std::string& entry) {
    const auto notAModule = dir / fileName;
    // The temporary stream closes with this statement, so the text is on disk before any loader
    // opens it.
    std::ofstream(notAModule) << "not a shared library";
    return {
        {"nowhere", {}, "(not found)"},
        {"missing", {dir / "none" / fileName}, "(not found)"},
        {"not a module", {notAModule}, notAModule.string()},
        {"another module", {otherModule}, "has no " + entry},
    };
}

}  // namespace tk_test
