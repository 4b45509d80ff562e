#pragma once
// Web-request limits short enough for tests against the loopback fault server: a stall or a
// trickle gives up within seconds, an oversized body at 256 KiB.
#include "platform/curl/curl_web_requests.h"

namespace tk_test {

inline platform_curl::CurlLimits quickCurlLimits() {
    platform_curl::CurlLimits limits;
    limits.connectTimeoutSeconds = 5.0;
    limits.lowSpeedBytesPerSecond = 1000;
    limits.lowSpeedSeconds = 1.0;
    limits.timeoutSeconds = 4.0;
    limits.maxResponseBytes = 256 * 1024;
    limits.maxRedirects = 3;
    return limits;
}

}  // namespace tk_test
