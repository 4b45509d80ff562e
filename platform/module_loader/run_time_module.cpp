/*
 * Lists the places a module may be in and opens the first one that works. Candidates are tried in
 * the order given, and a failure moves on to the next.
 */
#include "platform/module_loader/run_time_module.h"

#include <dlfcn.h>

#include <system_error>

#ifndef TK_MODULE_DIR
#define TK_MODULE_DIR ""
#endif

namespace platform_modules {

std::vector<std::filesystem::path> moduleFiles(const std::string& fileName) {
    std::vector<std::filesystem::path> out;
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) out.push_back(exe.parent_path() / fileName);
    if (*TK_MODULE_DIR != '\0') out.push_back(std::filesystem::path(TK_MODULE_DIR) / fileName);
    return out;
}

bool openModule(const std::vector<std::filesystem::path>& files, const char* entry,
                const std::function<bool(void* symbol)>& use, std::string& why) {
    why = "not found";
    for (const std::filesystem::path& file : files) {
        std::error_code ec;
        // A missing file leaves why alone, so the load error of an earlier file survives.
        if (!std::filesystem::exists(file, ec)) continue;
        // RTLD_NOW resolves the module's functions here, so an unresolved one fails this load
        // instead of a later call.
        void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            const char* error = dlerror();
            why = error != nullptr ? error : "cannot be loaded";
            continue;
        }
        void* symbol = dlsym(handle, entry);
        if (symbol != nullptr && use(symbol)) return true;
        why = file.string() + " has no " + entry;
    }
    return false;
}

}  // namespace platform_modules
