#pragma once
// What the libcurl back-end is made with: the limits every request keeps and the picture decoder
// of requests that ask for one. Its own header so that the game binary, which loads the back-end
// as a module (platform/curl_loader), links no libcurl.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/web_requests.h"

namespace platform_curl {

struct CurlLimits {
    double connectTimeoutSeconds = 15.0;
    // A transfer slower than this many bytes a second for lowSpeedSeconds is given up.
    long lowSpeedBytesPerSecond = 32;
    double lowSpeedSeconds = 30.0;
    double timeoutSeconds = 300.0;  // whole transfer; a request's own timeoutSeconds wins
    std::uint64_t maxResponseBytes = 64ull * 1024 * 1024;
    long maxRedirects = 5;
    std::string caBundle;  // CA certificates file; empty: the system's store
    // False: http and https requests fail with "offline" without any connection being made;
    // file URLs are still read.
    bool networkAllowed = true;
};

// Decodes a picture for requests that ask for one; called on the worker thread. False with
// `error` set when the bytes are not a picture it takes.
using ImageDecoder = std::function<bool(const std::vector<std::uint8_t>& bytes,
                                        engine::WebImage& out, std::string& error)>;

}  // namespace platform_curl
