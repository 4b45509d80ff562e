/*
 * Keeps an owned copy of every URL, repeats and empty ones included, in call order.
 */
#include "engine/platform/null_url_opener.h"

#include "engine/log.h"

namespace engine {

bool NullUrlOpener::openUrl(std::string_view url) {
    opened_.emplace_back(url);
    Log::debug("not opening " + std::string(url) + ": no URL opener on this platform");
    return false;
}

}  // namespace engine
