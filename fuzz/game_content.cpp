/*
 * Loads the shipped content on the first call and returns that same read-only library from then
 * on; the process aborts if the library reports a problem.
 */
#include "fuzz/game_content.h"

#include <cstdlib>
#include <memory>

#include "app/game_components.h"
#include "engine/content/library.h"
#include "engine/content/registry.h"

#ifndef TK_FUZZ_CONTENT_DIR
#error "TK_FUZZ_CONTENT_DIR names the shipped content folder"
#endif

namespace fuzz {

const engine::content::ContentLibrary& gameContent() {
    static const std::unique_ptr<engine::content::ContentLibrary> library = [] {
        // Must stay ahead of the library, which is built with these components registered.
        registerGameComponents(engine::content::ComponentRegistry::global());
        auto lib = std::make_unique<engine::content::ContentLibrary>(TK_FUZZ_CONTENT_DIR);
        // Fuzzing against broken shipped content would hide every finding behind its error.
        if (!lib->ok()) std::abort();
        return lib;
    }();
    return *library;
}

}  // namespace fuzz
