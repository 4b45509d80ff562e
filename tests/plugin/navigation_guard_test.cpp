// The rules of every web view of ours for one navigation.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/plugin/navigation_guard.h"

namespace {

using platform_plugin::NavigationGuard;

// Each row gives the address, what the game answers and what decide() must return. The game's
// answer replaces the address, as in the row where /a becomes /b. The scheme may be in either case
// but needs "//" after the colon, and an empty optional means the navigation is not followed.
TEST(NavigationGuard, FollowsOnlyHttpAddressesTheGameAllows) {
    struct Case {
        const char* url;
        std::optional<std::string> answer;
        std::optional<std::string> followed;
    };
    const Case cases[] = {
        {"http://127.0.0.1/a", "http://127.0.0.1/a", "http://127.0.0.1/a"},
        {"https://127.0.0.1/a", "https://127.0.0.1/a", "https://127.0.0.1/a"},
        {"HTTPS://127.0.0.1/a", "HTTPS://127.0.0.1/a", "HTTPS://127.0.0.1/a"},
        {"http://127.0.0.1/a", std::nullopt, std::nullopt},
        {"http://127.0.0.1/a", "http://127.0.0.1/b", "http://127.0.0.1/b"},
        {"market://details?id=x", "market://details?id=x", std::nullopt},
        {"javascript:alert(1)", "javascript:alert(1)", std::nullopt},
        {"file:///etc/passwd", "file:///etc/passwd", std::nullopt},
        {"http:no-slashes", "http:no-slashes", std::nullopt},
        {"", "", std::nullopt},
    };
    for (const Case& c : cases) {
        // A guard remembers the addresses of its chain, so a new one keeps each row independent of
        // the rows before it.
        NavigationGuard guard;
        std::vector<std::string> asked;
        const auto got = guard.decide(c.url, true, [&](const std::string& u) {
            asked.push_back(u);
            return c.answer;
        });
        EXPECT_EQ(got, c.followed) << c.url;
        // Exactly one question with the unchanged address, even for market: or an empty string:
        // the scheme is judged after the game has answered, not before.
        EXPECT_EQ(asked, std::vector<std::string>{c.url}) << "the game is asked first";
    }
}

TEST(NavigationGuard, StopsAPageThatKeepsNavigatingByItself) {
    const auto allow = [](const std::string& u) { return std::optional<std::string>(u); };
    {
        // The chain here is a, b. Going back to a is refused although only two hops were made, and
        // the same address passes once the flag says the user tapped.
        NavigationGuard guard;
        EXPECT_TRUE(guard.decide("http://h/a", false, allow));
        EXPECT_TRUE(guard.decide("http://h/b", false, allow));
        EXPECT_FALSE(guard.decide("http://h/a", false, allow)) << "back to an address of the chain";
        EXPECT_TRUE(guard.decide("http://h/a", true, allow)) << "a tap starts a new chain";
    }
    {
        NavigationGuard guard;
        // Every address is different, so the loop rule can't apply and only the number of hops can
        // stop the page. Exactly kMaxAutomaticHops pass and the next one is refused.
        for (std::size_t k = 0; k < NavigationGuard::kMaxAutomaticHops; ++k) {
            EXPECT_TRUE(guard.decide("http://h/" + std::to_string(k), false, allow)) << k;
        }
        EXPECT_FALSE(guard.decide("http://h/one-more", false, allow)) << "too many hops";
        // reset() forgets the chain, so the very address just refused is followed, still without a
        // tap.
        guard.reset();
        EXPECT_TRUE(guard.decide("http://h/one-more", false, allow)) << "a new page from the game";
    }
}

}  // namespace
