#pragma once
// Rules for the links a cross-promotion feed hands us: which may be fetched or opened at all,
// which lead to an app store, and the host a link names.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace NorrikPlugin::MoreApps {

// Longest link taken from a feed; longer ones are refused.
inline constexpr std::size_t kMaxLinkLength = 2048;

// An http or https link of at most kMaxLinkLength characters, with a host, and without
// spaces or control characters.
bool isWebLink(std::string_view url);

// The host of a link with a scheme ("scheme://[user@]host[:port]..."), lower-cased; nothing
// when the link has no "://" or no host.
std::optional<std::string> linkHost(std::string_view url);

// True when the link's host is one of `storeHosts` or lies below one ("x.store.example" for
// "store.example"); compared exactly, case-insensitive, never as a substring of the link.
bool isStoreLink(std::string_view url, const std::vector<std::string>& storeHosts);

// `url` with every occurrence of `bucketLabel` + "." removed; unchanged for an empty label.
std::string withoutBucketLabel(std::string url, std::string_view bucketLabel);

// A host under the reserved ".example" domain is a placeholder: no server answers there, so
// nothing is sent to it.
bool isPlaceholderHost(std::string_view baseUrl);

}  // namespace NorrikPlugin::MoreApps
