/*
 * Decides what a link is by taking it apart rather than by searching its text. linkHost extracts a
 * normalised host, and the web, store and placeholder tests build on it, so they agree on what the
 * host is. A link without a host fails all three.
 */
#include "framework/moreapps/link_rules.h"

#include <algorithm>
#include <cctype>

namespace NorrikPlugin::MoreApps {
namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Only the text is lower-cased, so the prefix must be passed in lower case.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && lower(text.substr(0, prefix.size())) == prefix;
}

}  // namespace

std::optional<std::string> linkHost(std::string_view url) {
    const auto scheme = url.find("://");
    if (scheme == std::string_view::npos || scheme == 0) return std::nullopt;
    std::string_view rest = url.substr(scheme + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    // The authority's user part ends at its last "@".
    if (const auto at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
    // A bracketed IPv6 address contains colons itself, so it is cut at the bracket: "[::1]:8080"
    // gives "[::1]".
    if (!rest.empty() && rest.front() == '[') {
        const auto close = rest.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        rest = rest.substr(0, close + 1);
    } else {
        rest = rest.substr(0, rest.find(':'));
    }
    while (!rest.empty() && rest.back() == '.') rest.remove_suffix(1);  // "host." is "host"
    if (rest.empty()) return std::nullopt;
    return lower(rest);
}

bool isWebLink(std::string_view url) {
    if (url.size() > kMaxLinkLength) return false;
    if (!startsWithNoCase(url, "http://") && !startsWithNoCase(url, "https://")) return false;
    for (const char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return false;
    }
    return linkHost(url).has_value();
}

bool isStoreLink(std::string_view url, const std::vector<std::string>& storeHosts) {
    const auto host = linkHost(url);
    if (!host) return false;
    for (const std::string& configured : storeHosts) {
        const std::string store = lower(configured);
        if (store.empty()) continue;
        if (*host == store) return true;
        // The match must start at a label boundary. For the store "store.example" (13 characters),
        // "x.store.example" (15) has a dot at index 15 - 13 - 1 = 1 and matches; "mystore.example"
        // has "y" there and does not.
        if (host->size() > store.size() + 1 && host->ends_with(store) &&
            (*host)[host->size() - store.size() - 1] == '.') {
            return true;
        }
    }
    return false;
}

std::string withoutBucketLabel(std::string url, std::string_view bucketLabel) {
    if (bucketLabel.empty()) return url;
    const std::string needle = std::string(bucketLabel) + ".";
    // The search resumes at the cut, where the following text has moved up, so back-to-back
    // occurrences go too.
    for (auto at = url.find(needle); at != std::string::npos; at = url.find(needle, at)) {
        url.erase(at, needle.size());
    }
    return url;
}

bool isPlaceholderHost(std::string_view baseUrl) {
    const auto host = linkHost(baseUrl);
    if (!host) return false;
    // The leading dot keeps a host such as "myexample" from counting.
    return *host == "example" || host->ends_with(".example");
}

}  // namespace NorrikPlugin::MoreApps
