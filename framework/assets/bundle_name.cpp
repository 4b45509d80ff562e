/*
 * Byte-wise string helpers: two decide whether an outside name is acceptable as a file name or an
 * archive path, and two rewrite bytes as hex for a URL or a log line. None of them decodes UTF-8
 * or touches the file system.
 */
#include "framework/assets/bundle_name.h"

namespace NorrikPlugin::Assets {
namespace {

bool isControl(unsigned char c) {
    return c < 0x20 || c == 0x7f;
}

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

constexpr char kHex[] = "0123456789ABCDEF";

}  // namespace

bool isSafeBundleName(std::string_view name) {
    if (name.empty() || name.front() == '.') return false;
    if (name.find("..") != std::string_view::npos) return false;
    for (unsigned char c : name) {
        if (c == '/' || c == '\\' || isControl(c)) return false;
    }
    return true;
}

bool isSafeArchivePath(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    for (unsigned char c : path) {
        if (c == '\\' || c == ':' || isControl(c)) return false;
    }
    std::size_t start = 0;
    // `<=` lets the loop see the empty part after a trailing slash: for "a/" the second pass
    // starts at 2, the length, finds an empty part and refuses the path.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

std::string bundleUrl(std::string_view uri, std::string_view name) {
    std::string url(uri);
    for (unsigned char c : name) {
        if (isUnreserved(c)) {
            url += static_cast<char>(c);
        } else {
            url += '%';
            // The unsigned type keeps both indexes within 0 to 15 for bytes above 0x7f: a space
            // (0x20) gives "%20" and byte 0xC3 gives "%C3".
            url += kHex[c >> 4];
            url += kHex[c & 0xf];
        }
    }
    return url;
}

std::string printable(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
        if (isControl(c) || c > 0x7e) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace NorrikPlugin::Assets
