/*
 * Decides whether a web view follows a navigation, given the chain of addresses allowed so far.
 * The game's answer, its scheme and the chain are checked in that order, and an address joins the
 * chain only after passing all three.
 */
#include "platform/plugin/navigation_guard.h"

#include <algorithm>
#include <cctype>

#include "engine/log.h"

namespace platform_plugin {

bool NavigationGuard::followableScheme(const std::string& url) {
    const std::size_t colon = url.find(':');
    if (colon == std::string::npos) return false;
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return (scheme == "http" || scheme == "https") && url.compare(colon, 3, "://") == 0;
}

std::optional<std::string> NavigationGuard::decide(const std::string& url, bool byUser,
                                                   const Navigate& navigate) {
    if (byUser) chain_.clear();
    std::optional<std::string> target = navigate ? navigate(url) : std::nullopt;
    if (!target) {
        engine::Log::debug("web view: " + url + " not followed (the game declined it)");
        return std::nullopt;
    }
    if (!followableScheme(*target)) {
        engine::Log::warning("web view: " + *target + " not followed (not an http address)");
        return std::nullopt;
    }
    // The chain's first address counts too: after a tapped link is followed, seven more different
    // addresses pass and the next is refused.
    if (std::find(chain_.begin(), chain_.end(), *target) != chain_.end() ||
        chain_.size() >= kMaxAutomaticHops) {
        engine::Log::warning("web view: " + *target +
                             " not followed (the page navigates in a loop)");
        return std::nullopt;
    }
    chain_.push_back(*target);
    return target;
}

}  // namespace platform_plugin
