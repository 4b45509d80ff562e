#pragma once
// The rules every web view of ours applies to a navigation: the game's redirect function is
// asked first and a null answer is not followed; an answer that is not an http or https address
// is not followed; a page that keeps navigating by itself (redirects, scripts) is stopped after
// a few hops or when it comes back to an address of the same chain. A navigation the user made
// (a tapped link) or a new load from the game starts a new chain. Used on one thread at a time.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/plugin/plugin_backend.h"

namespace platform_plugin {

class NavigationGuard {
  public:
    static constexpr std::size_t kMaxAutomaticHops = 8;

    // Forgets the chain: the game loads a new page.
    void reset() { chain_.clear(); }

    // The address to load for a navigation to `url`, or nothing (with a log line saying why).
    std::optional<std::string> decide(const std::string& url, bool byUser,
                                      const Navigate& navigate);

    // http and https only.
    static bool followableScheme(const std::string& url);

  private:
    std::vector<std::string> chain_;  // addresses loaded since the chain began
};

}  // namespace platform_plugin
