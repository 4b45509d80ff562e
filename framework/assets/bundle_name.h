#pragma once
// Names from outside the game (bundle names, paths inside an archive) never choose where a
// file is written: they are checked here before they are joined to a folder.
#include <string>
#include <string_view>

namespace NorrikPlugin::Assets {

// A bundle name is one plain file name: not empty, no "/" or "\", no "..", no control
// character, and not starting with "." (the folder's temporary files do).
bool isSafeBundleName(std::string_view name);

// A path inside a bundle archive: relative, "/"-separated parts that are not empty, "." or
// "..", no "\", ":" or control character.
bool isSafeArchivePath(std::string_view path);

// `uri` followed by `name`, with every byte outside the URL's unreserved characters
// percent-encoded.
std::string bundleUrl(std::string_view uri, std::string_view name);

// `text` for a log line: control characters and bytes above 0x7e as \xNN.
std::string printable(std::string_view text);

}  // namespace NorrikPlugin::Assets
