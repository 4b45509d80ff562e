#pragma once
// The contract of the libcurl web-request module (platform/curl, libtk_curl_web.so beside the
// game binary): it exports one function that makes its back-end (deleted by the caller).
#include "engine/platform/web_requests.h"
#include "platform/curl_loader/curl_limits.h"

#define TK_CURL_MODULE_FILE "libtk_curl_web.so"
#define TK_CURL_MODULE_ENTRY "tk_curl_make_web_requests"

extern "C" engine::WebRequests* tk_curl_make_web_requests(const platform_curl::CurlLimits& limits,
                                                          platform_curl::ImageDecoder decoder);
using TkCurlMakeWebRequests = engine::WebRequests* (*)(const platform_curl::CurlLimits&,
                                                       platform_curl::ImageDecoder);
